// The converter and time base dialogs, and the list of time bases.
#include "components/dialogs_analog.h"

#include "components/dialogs_property.h"
#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The table is declared with TimebaseCount entries, so the combo box and TimebaseSeconds index the
// same list. Entry 0 is listed as "Maximum" rather than captioned from its value.
constexpr double TimebaseValues[TimebaseCount] = {-1.0, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                                  0.1,  0.2,   0.5,   1,     2,    5,    10,
                                                  30,   60,    120,   300,   600,  1200, 1800};

class TWandler_Dlg final : public TPropertyDialog {
public:
  TWandler_Dlg() : TPropertyDialog("Wandler_Dlg", Tr("Wandler", "Converter"), 31000) {
    // The spin edit limits the resolution to 2 through 16 bits.
    AusgangsAnz = AddSpinEdit(AddGroup("GroupBox1", Tr("Wandler-Auflösung in Bit", "Resolution [bits]")),
                              "AusgangsAnz", 2, 16);
    QGroupBox* range = AddGroup("GroupBox2", Tr("Analogwerte", "Range"));
    auto* grid = new QGridLayout(range);
    Min = AddEdit(range, grid, 0, "Min", Tr("Minimaler Analogwert:", "Minimum"));
    Max = AddEdit(range, grid, 1, "Max", Tr("Maximaler Analogwert:", "Maximum"));
    AddButtons();
  }

  // A range that no conversion can use is refused here, where it was typed.
  void done(int result) override {
    // The test is written as a negated "greater than", so equal values are refused too, for
    // example Min 5 and Max 5. Returning before the base done keeps the dialog open with focus on
    // Max.
    if (result == mrOk && !(StrToFloatPoint(Max->text()) > StrToFloatPoint(Min->text()))) {
      MessageDlg(Tr("Der maximale Analogwert muss größer als der minimale sein.",
                    "The maximum must be greater than the minimum."),
                 windowTitle(), TMsgIcon::Error);
      Max->setFocus();
      return;
    }
    TPropertyDialog::done(result);
  }

  TCtlSpinEdit* AusgangsAnz;
  QLineEdit* Min;
  QLineEdit* Max;

private:
  QLineEdit* AddEdit(QGroupBox* group, QGridLayout* grid, int row, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, group);
    // Each label is named after its edit, for example "LabelMin" for "Min".
    label->setObjectName(QStringLiteral("Label%1").arg(QLatin1String(name)));
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QLatin1String(name));
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
  }
};

class TTimebaseDlg final : public TPropertyDialog {
public:
  explicit TTimebaseDlg(int helpTopic)
      : TPropertyDialog("TimebaseDlg", Tr("Zeitbasis", "Timebase"), helpTopic) {
    CB_Timebase = new QComboBox(AddGroup("GroupBox1", Tr("Zeitbasis", "Timebase")));
    CB_Timebase->setObjectName(QStringLiteral("CB_Timebase"));
    (new QVBoxLayout(CB_Timebase->parentWidget()))->addWidget(CB_Timebase);
    CB_Timebase->addItem(QStringLiteral("Maximum"));
    // The loop starts at 1 because item 0 is added above as "Maximum". This keeps each combo index
    // equal to its table index.
    for (int i = 1; i < TimebaseCount; ++i)
      CB_Timebase->addItem(Caption(TimebaseValues[i]));
    AddButtons();
  }
  QComboBox* CB_Timebase;

private:
  static QString Caption(double seconds) {
    // Values under a second are shown in rounded milliseconds: 0.005 becomes "5 ms" and 0.5
    // becomes "500 ms".
    if (seconds < 1) return QStringLiteral("%1 ms").arg(int(seconds * 1000 + 0.5));
    if (seconds < 60) {
      // From 1 to 59 seconds the whole seconds are shown, with the singular only for 1: "1 Second"
      // but "30 Seconds".
      const int n = int(seconds);
      return QString::number(n) + QLatin1Char(' ') +
             (n == 1 ? Tr("Sekunde", "Second") : Tr("Sekunden", "Seconds"));
    }
    // From 60 seconds up, whole minutes are shown: 60 gives "1 Minute" and 1800 gives "30
    // Minutes".
    const int n = int(seconds / 60);
    return QString::number(n) + QLatin1Char(' ') +
           (n == 1 ? Tr("Minute", "Minute") : Tr("Minuten", "Minutes"));
  }
};

} // namespace

// An out-of-range index takes the nearest entry: 25 gives the last, 1800 seconds, and -3 gives
// entry 0.
double TimebaseSeconds(int index) { return TimebaseValues[std::clamp(index, 0, TimebaseCount - 1)]; }

bool EditConverter(int& bits, Extended& min, Extended& max) {
  TWandler_Dlg dialog;
  // The dialog opens showing the caller's present values.
  dialog.AusgangsAnz->SetValue(bits);
  dialog.Min->setText(FloatToStrPoint(min));
  dialog.Max->setText(FloatToStrPoint(max));
  if (ShowModal(dialog) != mrOk) return false;
  const Extended newMin = StrToFloatPoint(dialog.Min->text()), newMax = StrToFloatPoint(dialog.Max->text());
  // The dialog refuses such a range; a modal run answered from outside may not.
  if (!(newMax > newMin)) return false;
  bits = dialog.AusgangsAnz->CheckValue(dialog.AusgangsAnz->Value());
  min = newMin;
  // All three values are written only after every check has passed, so a cancel or a refused range
  // leaves the caller's values untouched.
  max = newMax;
  return true;
}

// An index that only a damaged file can hold shows the nearest item.
bool EditTimebase(int& index, int helpTopic) {
  TTimebaseDlg dialog(helpTopic);
  dialog.CB_Timebase->setCurrentIndex(std::clamp(index, 0, TimebaseCount - 1));
  if (ShowModal(dialog) != mrOk) return false;
  // The combo index is stored as is, since it equals the table index used by TimebaseSeconds.
  index = dialog.CB_Timebase->currentIndex();
  return true;
}
