// Shared by the tests of the port cards: the hardware and device classes
// registered, a scripted register model per test, and the board round trip of
// a hardware component.
#pragma once

#include "devices/registration.h"
#include "hardware/hardware_fixture.h"
#include "hardware/portio.h"
#include "platform/dialogs.h"
#include "scripted_ports.h"

class PortDeviceTest : public ApplicationTest {
protected:
  void SetUp() override {
    RegisterHardwareForTests();
    RegisterDeviceClasses();
  }
  void TearDown() override { SetShowModalHandler({}); }

  ScriptedPorts ports;
};

// The component of a hardware type with its device, as the palette makes it.
template <class Device> std::pair<std::unique_ptr<TBTHardware>, Device*> MakeHardware(const char* typeName) {
  auto hw = CreateHardware(QLatin1String(typeName));
  auto* device = hw ? dynamic_cast<Device*>(hw->Device()) : nullptr;
  EXPECT_NE(device, nullptr) << typeName;
  return {std::move(hw), device};
}

// The board holding only the component, as saved.
inline QByteArray BoardWith(std::unique_ptr<TBTHardware> hw) {
  TPlatine board;
  board.AddObject(std::move(hw));
  return SaveBoard(board);
}

// Why reading the board is refused; empty when it reads.
inline QString Refusal(const QByteArray& bytes) {
  TPlatine board;
  try {
    LoadBoard(board, bytes);
  } catch (const EStreamError& e) {
    EXPECT_EQ(board.Count(), 0);
    return e.Message();
  }
  return {};
}

// The device of the first hardware component on the board.
template <class Device> Device* DeviceOn(TPlatine& board) {
  for (const auto& object : board.Objects)
    if (auto* hw = dynamic_cast<TBTHardware*>(object.get())) return dynamic_cast<Device*>(hw->Device());
  ADD_FAILURE() << "no hardware component";
  return nullptr;
}
