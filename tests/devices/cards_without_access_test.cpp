// Cards and converters whose ports the system would not open (no root, no
// CAP_SYS_RAWIO): their steps do not wait for hardware they cannot drive.
#include "port_devices.h"

namespace {

class CardsWithoutAccess : public PortDeviceTest {
protected:
  CardsWithoutAccess() {
    saved_ = SetMessageDlgHandler([](const TMessageRequest&) { return 1; });
  }
  ~CardsWithoutAccess() override {
    SetMessageDlgHandler(saved_);
    ResetPortAccess();
  }

  SteppingClock clock{0.000001}; // a microsecond per reading: a wait costs many readings

private:
  TMessageDlgFn saved_;
};

} // namespace

// Each of these waits inside its step; with access the clock shows it, without
// access ten steps pass in less than the shortest of those waits.
TEST_F(CardsWithoutAccess, TheirStepsWaitForNothing) {
  struct Case {
    const char* type;
    uint16_t base;
  };
  const Case cases[] = {{"TBTADA8", 0x300},         {"TBTADA16_2", 0x300},
                        {"TBTELV_Analyzer", 0x378}, {"TBTWatchdogRelaiskarte", 0x300},
                        {"TBTPCI_Analog", 0xE000},  {"TBTADS12", 0x3F8}};
  constexpr int64_t ShortestWait = 1000; // 0.1 ms in counts of the clock
  for (const Case& c : cases)
    for (const bool access : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.type << (access ? " with access" : " without access"));
      ResetPortAccess();
      ports.Refusal = access ? QString() : QStringLiteral("Operation not permitted");
      auto [hw, device] = MakeHardware<TIOInterface>(c.type);
      device->Address = c.base;
      device->AddressChanged();
      hw->Reset();
      clock.Advance(0.01); // the relay card pulses only 5 ms after its start
      const int64_t start = clock.now;
      for (int step = 0; step < 10; ++step)
        device->MachEsJetzt();
      if (access)
        EXPECT_GE(clock.now - start, ShortestWait);
      else
        EXPECT_LT(clock.now - start, ShortestWait) << "waited for a card it cannot reach";
      hw->SimStop();
    }
}
