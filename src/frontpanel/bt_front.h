// Circuit components that own a front-panel element: the common base, the
// switch and push-button components and the LED components.
#pragma once

#include "components/bt_pattern.h"
#include "frontpanel/fp_element.h"

class TSchalter;
class TPLED;

class TBTFront : public TBTTyped {
public:
  QString GetInfoText() const override;
  // Called once the element is created and set, to connect what the element
  // calls back.
  virtual void ElementBound() {}

protected:
  TBTFront(const TTypeInfo& info, const char* elementClass);
  // Pins, captions and the element class; called from the constructor of the
  // class that names the pins.
  void Describe();
  TFP_Element* FrontElement() const { return static_cast<TFP_Element*>(Element); }

private:
  const char* elementClass_;
};

// Drives outputs from a switch element; the push-button types set the
// element's push-button behaviour when it is bound.
class TBTSwitchBase : public TBTFront {
public:
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override;
  // Push buttons: the element is on only while held.
  bool IsPushButton() const { return pushButton_; }
  void ElementBound() override;

protected:
  TBTSwitchBase(const TTypeInfo& info, bool pushButton);
  // The element's state; off while no element is bound.
  bool State() const;

private:
  bool pushButton_;
  int8_t drawn_ = -1; // the state the symbol shows
};

// Logic switch and push button: 5.0 or 0.0 on the output when the state changed.
class TBTLogicSwitch : public TBTSwitchBase {
public:
  void Calculate() override;
  void Reset() override;

protected:
  using TBTSwitchBase::TBTSwitchBase;

private:
  int8_t last_ = -1;
};

class TBTSchalter final : public TBTLogicSwitch {
public:
  TBTSchalter();
};

class TBTTaster final : public TBTLogicSwitch {
public:
  TBTTaster();
};

// "E1" on the output when on, "E0" when off.
class TBTSelectSwitch : public TBTSwitchBase {
public:
  void Calculate() override;

protected:
  using TBTSwitchBase::TBTSwitchBase;
};

class TBTAnalogSchalter final : public TBTSelectSwitch {
public:
  TBTAnalogSchalter();
};

class TBTAnalogTaster final : public TBTSelectSwitch {
public:
  TBTAnalogTaster();
};

// The input on "A1" when on, on "A0" when off; the other output 0.0.
class TBTChangeoverSwitch : public TBTSwitchBase {
public:
  void Calculate() override;

protected:
  using TBTSwitchBase::TBTSwitchBase;
};

class TBTAnalogSchalter2 final : public TBTChangeoverSwitch {
public:
  TBTAnalogSchalter2();
};

class TBTAnalogTaster2 final : public TBTChangeoverSwitch {
public:
  TBTAnalogTaster2();
};

// The LEDs: a dark red lamp in the symbol; the element changes only when the
// state the inputs give changes.
class TBTLedBase : public TBTFront {
public:
  void Paint(TCanvas& canvas) override;

protected:
  using TBTFront::TBTFront;
  int8_t last_ = -1;
};

class TBTLed final : public TBTLedBase {
public:
  TBTLed();
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;
};

class TBTDuoLED final : public TBTLedBase {
public:
  TBTDuoLED();
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;
};

void RegisterFrontComponentClasses();
