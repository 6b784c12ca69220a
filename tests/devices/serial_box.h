// Shared by the Hygrotec and fischertechnik tests: the box's end of the line as
// COM3, a clock the test moves by hand, the messages the program tells, and
// the hardware component started on that line.
#pragma once

#include "devices/registration.h"
#include "fake_clock.h"
#include "hardware/hardware_fixture.h"
#include "hardware/serialinterface.h"
#include "meter_fixture.h"

class SerialBoxTest : public ApplicationTest {
protected:
  SerialBoxTest() {
    RegisterHardwareForTests();
    RegisterDeviceClasses();
    saved_ = SetMessageDlgHandler([this](const TMessageRequest& request) {
      messages << request.Text;
      return 1;
    });
  }
  ~SerialBoxTest() override {
    SetMessageDlgHandler(saved_);
    ClearComPorts();
  }

  // A component of the hardware type, started on the box's line.
  static std::unique_ptr<TBTHardware> Start(const char* type) {
    auto hw = CreateHardware(QLatin1String(type));
    SetComPort(Serial(*hw), MeterCom);
    hw->Reset();
    EXPECT_TRUE(GetComm(Serial(*hw))->IsOpen()) << type;
    return hw;
  }
  static TSerialInterface& Serial(TBTHardware& hw) { return static_cast<TSerialInterface&>(*hw.Device()); }
  static TPin& PinOf(TBTHardware& hw, int group, int pin) { return *hw.Device()->Ports[group]->Pins[pin]; }
  // Until the port's event thread took in `count` bytes.
  static void Arrived(TBTHardware& hw, int count) {
    const auto comm = GetComm(Serial(hw));
    ASSERT_TRUE(WaitFor([&] { return comm->Received() >= count; })) << comm->Received() << " of " << count;
  }
  // The saved board of the component, and the same board reopened and saved again.
  static std::pair<QByteArray, QByteArray> SaveTwice(std::unique_ptr<TBTHardware> hw) {
    TPlatine board;
    board.AddObject(std::move(hw));
    const QByteArray first = SaveBoard(board);
    TPlatine reopened;
    LoadBoard(reopened, first);
    return {first, SaveBoard(reopened)};
  }

  // A record in which any one group of the type lacks a pin is refused, and nothing is read.
  static void ExpectEachShortGroupRefused(const char* type) {
    const int groups = int(CreateHardware(QLatin1String(type))->Device()->Ports.size());
    for (int g = 0; g < groups; ++g) {
      auto hw = CreateHardware(QLatin1String(type));
      TIOPort& group = *hw->Device()->Ports[g];
      const int needed = group.PinCount();
      const QString message = QStringLiteral("%1: group \"%2\" holds %3 pins, the device has %4")
                                  .arg(QLatin1String(hw->Device()->ClassName()), group.Name)
                                  .arg(needed - 1)
                                  .arg(needed);
      group.Pins.pop_back();
      TPlatine board;
      board.AddObject(std::move(hw));
      TPlatine reopened;
      const QString told = MessageOf<EStreamError>([&] { LoadBoard(reopened, SaveBoard(board)); });
      EXPECT_TRUE(told.contains(message)) << told.toStdString();
      EXPECT_EQ(reopened.Count(), 0);
    }
  }

  FakeClock clock;
  MeterLine line;
  QStringList messages;

private:
  TMessageDlgFn saved_;
};
