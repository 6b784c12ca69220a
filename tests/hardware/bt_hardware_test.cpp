// The hardware component: type names, pins from the device, the step, and the
// component record with the device inside.
#include "hardware_fixture.h"

#include "core/registry.h"
#include "hardware/serialinterface.h"

#include <string_view>

namespace {

// Each test first registers the core classes, the hardware classes and TTestDevice, so that the
// components and devices below can be found and created by class name.
class HardwareComponent : public ApplicationTest {
protected:
  void SetUp() override { RegisterHardwareForTests(); }

  // Gives a component holding a TTestDevice, which has inputs I0 and I1, outputs A, B and C, help
  // context 4711, a 15-character prefix and a 50-character label.
  static std::unique_ptr<TBTHardware> WithTestDevice() {
    auto hw = std::make_unique<TBTHardware>();
    hw->SetDevice(std::make_unique<TTestDevice>());
    return hw;
  }
};

} // namespace

// The name lookup maps a component type to its device class, with any letter case. An unknown type
// gives an empty class name, and CreateHardware then returns nullptr. A component created from its
// type name alone holds no device yet, but it still reports HasDevice and HasDialog and keeps its
// own help context.
TEST_F(HardwareComponent, TypeNamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(HardwareClassByName(QStringLiteral("tbtlpt")), QStringLiteral("TLPTInterface"));
  EXPECT_EQ(HardwareClassByName(QStringLiteral("TBTLPT")), QStringLiteral("TLPTInterface"));
  EXPECT_EQ(HardwareClassByName(QStringLiteral("TBTHardware")), QStringLiteral("TIOInterface"));
  EXPECT_EQ(HardwareClassByName(QStringLiteral("TBTIntelligentExtension")),
            QStringLiteral("TFT_IntelligentExtension"));
  EXPECT_TRUE(HardwareClassByName(QStringLiteral("TBTAnd")).isEmpty());
  EXPECT_EQ(CreateHardware(QStringLiteral("TBTAnd")), nullptr);
  auto bare = CreateHardware(QStringLiteral("tbthardware"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Device(), nullptr);
  EXPECT_EQ(bare->HelpContext, 35500);
  EXPECT_TRUE(bare->HasDevice && bare->HasDialog);
}

// The component copies the device's pins with the outputs in reverse order, so device output C
// becomes output 0 and A becomes output 2. The device's prefix "PREFIX-TOO-LONG" is cut to its
// first 10 characters. The 50-character label is cut to 40. The help context is taken from the
// device.
TEST_F(HardwareComponent, PinsComeFromTheDeviceWithOutputsReversed) {
  auto hw = WithTestDevice();
  EXPECT_EQ(hw->InputCount, 2);
  ASSERT_EQ(hw->OutputCount, 3);
  EXPECT_EQ(hw->Outputs[0].Name, QStringLiteral("C"));
  EXPECT_EQ(hw->Outputs[2].Name, QStringLiteral("A"));
  EXPECT_EQ(hw->Inputs[1].Name, QStringLiteral("I1"));
  EXPECT_EQ(hw->DesignatorPrefix, QStringLiteral("PREFIX-TOO"));
  EXPECT_EQ(hw->Beschriftung.size(), 40);
  EXPECT_EQ(hw->HelpContext, 4711);
}

// The device group Ports[0] holds A, B and C in that order, so C at Pins[2] arrives in output cell
// 0 and A arrives in cell 2. One Calculate passes the input levels to the device, runs its step
// once and reads the outputs back.
TEST_F(HardwareComponent, StepHandsInputLevelsInAndReadingsOut) {
  auto hw = WithTestDevice();
  auto& device = static_cast<TTestDevice&>(*hw->Device());
  DrivenInputs inputs;
  inputs.Apply(*hw, "-x");
  device.Ports[0]->Pins[2]->Value = 9.0L; // "C"
  device.Ports[0]->Pins[0]->Value = 1.0L; // "A"
  hw->Calculate();
  EXPECT_EQ(device.Ports[1]->Pins[0]->Value, 5.0L) << "an open input";
  EXPECT_EQ(device.Ports[1]->Pins[1]->Value, 0.0L) << "an open inverted input";
  EXPECT_EQ(device.steps, 1);
  EXPECT_EQ(hw->OutputCells[0], 9.0L);
  EXPECT_EQ(hw->OutputCells[2], 1.0L);
}

// After SetStepCallback, each of the device's two groups has an OnWait that runs the callback.
// Calling each of them once therefore counts two steps.
TEST_F(HardwareComponent, WaitCallbackReachesEveryGroup) {
  auto hw = WithTestDevice();
  int steps = 0;
  hw->SetStepCallback([&] { ++steps; });
  for (const auto& port : hw->Device()->Ports) {
    ASSERT_TRUE(port->OnWait);
    port->OnWait();
  }
  EXPECT_EQ(steps, 2);
}

// The address is set and AddressChanged passes it on to the groups before RebuildPinList. The
// round trip must then keep the inversion flags, the pin text, the pin maximum and the group
// address. It must also save to exactly the same bytes a second time.
TEST_F(HardwareComponent, RecordRoundTripKeepsPinsInversionAndBytes) {
  TPlatine board;
  auto hw = WithTestDevice();
  hw->InputInverted[1] = 1;
  hw->OutputInverted[0] = 1;
  hw->Device()->Ports[0]->Pins[1]->LongName = QStringLiteral("user text");
  hw->Device()->Ports[0]->Pins[1]->Maximum = 20.0L;
  hw->Device()->Address = 0x300;
  hw->Device()->AddressChanged();
  RebuildPinList(*hw->Device()); // as the settings dialog's OK does
  board.AddObject(std::move(hw));
  const QByteArray first = SaveBoard(board);

  TPlatine reopened;
  LoadBoard(reopened, first);
  TBTHardware* loaded = nullptr;
  for (const auto& object : reopened.Objects)
    if (auto* hw = dynamic_cast<TBTHardware*>(object.get())) loaded = hw;
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->Device(), nullptr);
  EXPECT_STREQ(loaded->Device()->ClassName(), "TTestDevice");
  EXPECT_EQ(loaded->InputInverted[1], 1);
  EXPECT_EQ(loaded->OutputInverted[0], 1);
  EXPECT_EQ(loaded->Device()->GetOutputName(1), QStringLiteral("user text"));
  EXPECT_EQ(loaded->Device()->Pins[3]->Maximum, 20.0L);
  EXPECT_EQ(loaded->Device()->Ports[1]->Address, 0x300);
  EXPECT_EQ(SaveBoard(reopened), first);
}

TEST_F(HardwareComponent, BadDeviceRecordsAreRefusedAndNothingStays) {
  TPlatine board;
  board.AddObject(WithTestDevice());
  const QByteArray good = SaveBoard(board);

  QByteArray unknownClass = good;
  // "TTestDevice" is 11 characters long. It is replaced by a name of the same length, so only the
  // class name in the record changes and the record length stays the same.
  const int at = unknownClass.indexOf("TTestDevice");
  unknownClass.replace(at, 11, "TNoSuchDevX");
  TPlatine first;
  // Loading must throw an EStreamError that names the unknown class, and no component may remain
  // on the board.
  const auto e1 = Thrown<EStreamError>([&] { LoadBoard(first, unknownClass); });
  ASSERT_TRUE(e1);
  EXPECT_TRUE(e1->Message().contains(QStringLiteral("TNoSuchDevX"))) << e1->what();
  EXPECT_EQ(first.Count(), 0);
}

namespace {
// A device of one digital group; devices on a COM port build theirs from these.
template <class Group> class TOneGroupDevice final : public TIOInterface {
public:
  // Builds a device with a single group of the given type and its flat pin list. Every
  // instantiation reports the same class name, "TOneGroupDevice".
  TOneGroupDevice() {
    Ports.push_back(std::make_unique<Group>());
    RebuildPinList(*this);
  }
  const char* ClassName() const override { return "TOneGroupDevice"; }
};
} // namespace

// The saved group holds one extra pin on top of the eight of a TDInPort. Loading compares the
// record's pin count with the group the device builds, so it must refuse with "holds 9 pins, the
// device has 8" and leave the board empty.
TEST_F(HardwareComponent, GroupsThatDontMatchTheDeviceLayoutAreRefused) {
  RegisterDeviceClass<TOneGroupDevice<TDInPort>>();
  auto hw = std::make_unique<TBTHardware>();
  auto device = std::make_unique<TOneGroupDevice<TDInPort>>();
  AddPin(*device->Ports[0], QStringLiteral("extra"), QStringLiteral("X"), 0.0L, 5.0L, false);
  hw->SetDevice(std::move(device));
  TPlatine board;
  board.AddObject(std::move(hw));
  TPlatine reopened;
  const auto e = Thrown<EStreamError>([&] { LoadBoard(reopened, SaveBoard(board)); });
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->Message().contains(QStringLiteral("holds 9 pins, the device has 8"))) << e->what();
  EXPECT_EQ(reopened.Count(), 0);
}

// For each device class and group, the last pin is removed before saving, so the record holds one
// pin less than the device builds. For example, a group of 8 must fail with "holds 7 pins, the
// device has 8", and nothing may be loaded.
TEST_F(HardwareComponent, GroupsWhoseStepIndexesTheirPinsRefuseAShorterRecord) {
  struct Case {
    const char* deviceClass;
    int group;
  };
  const Case cases[] = {{"TJoystick", 0}, {"TJoystick", 1},     {"TSerialDOut", 0}, {"TSerialDIn", 0},
                        {"TCOM_D", 1},    {"TLPTInterface", 1}, {"TrPort", 0},      {"TComByteEmpfangen", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviceClass);
    const std::string_view name = c.deviceClass;
    // The serial groups are not devices by themselves. Each is wrapped in a one-group device and
    // registered just before it is created under "TOneGroupDevice".
    if (name == "TSerialDOut") RegisterDeviceClass<TOneGroupDevice<TSerialDOutPort>>();
    if (name == "TSerialDIn") RegisterDeviceClass<TOneGroupDevice<TSerialDInPort>>();
    auto device = CreateDevice(name.starts_with("TSerialD") ? QStringLiteral("TOneGroupDevice")
                                                            : QLatin1String(c.deviceClass));
    ASSERT_TRUE(device);
    // The class name, the needed count and the group name are read before a pin is removed and
    // before the device is moved into the component.
    const QString className = QLatin1String(device->ClassName());
    TIOPort& group = *device->Ports[c.group];
    const int needed = group.PinCount();
    const QString groupName = group.Name;
    group.Pins.pop_back();
    RebuildPinList(*device);
    auto hw = std::make_unique<TBTHardware>();
    hw->SetDevice(std::move(device));
    TPlatine board;
    board.AddObject(std::move(hw));
    TPlatine reopened;
    const auto e = Thrown<EStreamError>([&] { LoadBoard(reopened, SaveBoard(board)); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->Message().contains(QStringLiteral("%1: group \"%2\" holds %3 pins, the device has %4")
                                          .arg(className, groupName)
                                          .arg(needed - 1)
                                          .arg(needed)))
        << e->what();
    EXPECT_EQ(reopened.Count(), 0);
  }
}
