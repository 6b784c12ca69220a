// What the LED bar and the light bar share: level zones and their colours, the
// level of a value in a range, the shown position following the level, and the
// pages of their property dialogs.
#pragma once

#include "frontpanel/fp_dlgparts.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/fp_settle.h"
#include "platform/color.h"
#include "platform/pascal.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class TReader;
class TWriter;

enum class TModus : uint8_t { Balken, Punkt };
enum class TOrientation : uint8_t { LBoben, LBunten, LBrechts, LBlinks };

inline bool IsVertical(TOrientation o) { return o == TOrientation::LBoben || o == TOrientation::LBunten; }

// Four colours by level: the base colour up to threshold 1, then colours 1..3.
struct TBarZones {
  std::array<TColor, 4> Colours{0x00FFFF, 0x0080FF, 0x0000FF, 0x00FF80}; // colour 1, 2, 3, base
  std::array<int, 3> Thresholds{40, 60, 80};                             // percent

  TColor Base() const { return Colours[3]; }
  // The colour of the level level100 / scale percent; `strictly` puts a level
  // equal to a threshold into the zone below it. Whole numbers throughout.
  TColor ColourOf(int64_t level100, int64_t scale, bool strictly) const;
  void Write(TWriter& writer) const;
  // Thresholds outside 0..100 are taken to the nearest end.
  void Read(TReader& reader);
};

// The level in whole percent 0..100 of a value in the range von..bis, taken
// over the range's magnitude: round((value - von) / |bis - von| * 100). Equal
// limits (or limits that are no numbers) give 100 above von and 0 otherwise.
int BarLevel(Extended value, double von, double bis);

// A bar element: the step's value taken to a level of its range, and the
// position shown following the level's target position, at once where the
// delay that way is 0, else by ticks of the rise and the fall timer.
class TBarElement : public TFP_Element, public TSettling {
public:
  explicit TBarElement(QWidget* parent);

  TOrientation LEDOrientation() const { return orientation_; }
  TModus LEDModus() const { return modus_; }
  void SetLEDModus(TModus m);
  int LEDAttack() const { return attack_; }
  void SetLEDAttack(int ms);
  int LEDDecay() const { return decay_; }
  void SetLEDDecay(int ms);
  double Von() const { return von_; }
  double Bis() const { return bis_; }
  void SetRange(double von, double bis);
  const TBarZones& Zones() const { return zones_; }
  virtual void SetZones(const TBarZones& zones);

  // The step's setter: stores the value; the bar follows before the next paint.
  // Kept as a double: storing an 80-bit value costs the step several times more.
  void SetWert(double v) {
    wert_ = v;
    MarkUnsettled();
  }
  double Wert() const { return wert_; }
  int LEDProzent() const { return prozent_; }
  virtual void SetLEDProzent(int p) = 0;
  // The bar empty at once: the idle look of a start.
  virtual void Empty();
  // One tick of the rise and of the fall timer.
  void RiseTick();
  void FallTick();
  int LastPage = 2; // of the dialog

protected:
  // Position a shows a lower level than position b.
  virtual bool Below(int a, int b) const = 0;
  // Shows the bar at the shown position.
  virtual void ShowShown() = 0;
  // A new target position; what is shown jumps there where no delay holds it.
  void Follow(int target);
  void Settle() override;

  int prozent_ = 0;
  TModus modus_ = TModus::Balken;
  int attack_ = 0, decay_ = 50;
  TOrientation orientation_ = TOrientation::LBoben;
  double von_ = 0.0, bis_ = 100.0;
  double wert_ = 0.0;
  int shown_ = 0, target_ = 0;
  TBarZones zones_;

private:
  // A tenth of the distance left, at least one position.
  void MoveShown();
  void RunTimers();

  QTimer rise_, fall_;
};

// The pages both bar dialogs have: colours and thresholds, style and slowness,
// range; the caller adds its own controls and places the direction choice.
class TBarDialog : public QDialog {
protected:
  // `pointText` names the dot style ("Leucht&punkt", "Leucht&zeiger").
  TBarDialog(const QString& title, const char* pointText, const char* pointTextEn, QWidget* parent);
  // Adds the range page and the common tail; call after the caller's pages.
  void Finish();
  // The four directions, for the caller to place on its page.
  QGroupBox* DirectionBox(QWidget* parent);
  // Shows what every bar has, runs the dialog until the range is two numbers
  // and on OK takes it over; the direction is left to the caller, which sets
  // it among its own settings.
  bool Run(TBarElement& element);
  TOrientation Direction() const;
  QVBoxLayout& StylePage() const { return *styleLayout_; }

public:
  QTabWidget* Pages;
  QScrollBar* Schwelle[3];
  QLabel* Proz[3];
  QRadioButton *RB_Balken, *RB_Punkt;
  QSpinBox *Attack, *Decay;
  QLineEdit *E_Von, *E_Bis;
  QRadioButton* RB_Richtung[4];
  std::unique_ptr<TElementDlgParts> Common;

private:
  void ShowThresholds();
  // False (with a message) when a range limit is not a number.
  bool TakeRange(double& von, double& bis) const;
  TBarZones zones_;
  QWidget* strip_;
  QVBoxLayout* styleLayout_;
};
