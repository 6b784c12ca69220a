// Shared by the plug-in card tests: the register model as the port backend, a
// card on a hardware component driven level by level, and its dialog answered
// by the test.
#pragma once

#include "devices/registration.h"
#include "hardware/hardware_fixture.h"
#include "hardware/portio.h"
#include "platform/dialogs.h"
#include "scripted_ports.h"

#include <QDialog>
#include <string>
#include <vector>

class CardTest : public ApplicationTest {
protected:
  void SetUp() override {
    RegisterHardwareForTests();
    RegisterDeviceClasses();
  }
  void TearDown() override {
    SetShowModalHandler({});
    ResetPortAccess();
  }

  // A component of the type with its card at `base`, not yet started.
  static std::unique_ptr<TBTHardware> Card(const char* type, uint16_t base) {
    auto hw = std::make_unique<TBTHardware>(QLatin1String(type));
    hw->Device()->Address = base;
    hw->Device()->AddressChanged();
    return hw;
  }

  // One step with the component inputs at '1' 5.0, '0' 0.0 or 'h' exactly 2.5, in order.
  void Step(TBTHardware& hw, const std::string& levels = {}) {
    cells_.assign(size_t(hw.InputCount), 0.0L);
    for (size_t i = 0; i < cells_.size(); ++i) {
      const char level = i < levels.size() ? levels[i] : '0';
      cells_[i] = level == '1' ? 5.0L : level == 'h' ? 2.5L : 0.0L;
      hw.InputCells[i] = &cells_[i];
    }
    hw.Calculate();
  }

  // Device output j in the device's own (flat) order.
  static Extended Out(TBTHardware& hw, int j) { return hw.Device()->GetOutputValue(j); }

  // Opens the component's dialog; `answer` plays the user and returns the result.
  template <class Dialog> static void Edit(TBTHardware& hw, std::function<int(Dialog&)> answer) {
    SetShowModalHandler([answer](QDialog& dialog) {
      auto* form = dynamic_cast<Dialog*>(&dialog);
      EXPECT_TRUE(form) << "another dialog";
      if (!form) return int(QDialog::Rejected);
      const int result = answer(*form);
      if (result == QDialog::Accepted) form->accept();
      return result;
    });
    hw.EditProperties();
    SetShowModalHandler({});
  }

  ScriptedPorts ports;

private:
  std::vector<Extended> cells_;
};
