// The spin-edit dialogs of the time components, described by a table row each:
// form, caption, help topic and the group box with its spin edit per number.
#include "components/dialogs_clocks.h"

#include "components/dialogs_property.h"
#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QGroupBox>
#include <span>

namespace {

// One row of a spin-edit dialog: the group box with its German and English titles, the spin edit's
// name, its limits and the unit label after it.
struct TSpinField {
  const char* Group;
  const char* TitleDe;
  const char* TitleEn;
  const char* Spin;
  int Min, Max;
  const char* Unit; // nullptr: no unit label
};

// The dialog itself: object name, caption in both languages and the help topic that F1 opens.
struct TSpinForm {
  const char* Name;
  const char* CaptionDe;
  const char* CaptionEn;
  int HelpTopic;
};

class TSpinFieldsDlg final : public TPropertyDialog {
public:
  TSpinFieldsDlg(const TSpinForm& form, std::span<const TSpinField> fields)
      : TPropertyDialog(form.Name, Tr(form.CaptionDe, form.CaptionEn), form.HelpTopic) {
    // The spin edits are kept in table order, so Spins[k] belongs to fields[k] and to values[k] in
    // Edit.
    for (const TSpinField& f : fields)
      Spins.push_back(AddSpinEdit(AddGroup(f.Group, Tr(f.TitleDe, f.TitleEn)), f.Spin, f.Min, f.Max,
                                  f.Unit ? QString::fromUtf8(f.Unit) : QString()));
    AddButtons();
  }
  std::vector<TCtlSpinEdit*> Spins;
};

// `values` must not be longer than `fields`, since each value is written to and read from the spin
// edit of the same index. On Cancel no value is touched.
bool Edit(const TSpinForm& form, std::span<const TSpinField> fields, std::span<int* const> values) {
  TSpinFieldsDlg dialog(form, fields);
  for (size_t k = 0; k < values.size(); ++k)
    dialog.Spins[k]->SetValue(*values[k]);
  if (ShowModal(dialog) != mrOk) return false;
  // Within the limits even when the dialog was answered without the field being left.
  for (size_t k = 0; k < values.size(); ++k)
    *values[k] = dialog.Spins[k]->CheckValue(dialog.Spins[k]->Value());
  return true;
}

// Each number is counted in the unit shown after its spin edit; here 5 in the spin edit stands for
// 5 * 100 ms = 500 ms.
constexpr TSpinForm TaktForm{"Takt_Dlg", "Taktgeber", "Pulse generator", 18270};
constexpr TSpinField TaktFields[] = {
    {"GroupBox1", "Periodendauer", "Interval", "TaktFaktor", 1, 9999, "* 100 ms"}};
constexpr TSpinForm HiTaktForm{"HiTaktDlg", "Taktgeber", "Pulse generator", 18275};
constexpr TSpinField HiTaktFields[] = {{"GroupBox1", "Frequenz", "Frequency", "SE_Frequenz", 1, 1000, "Hz"}};
constexpr TSpinForm MonoForm{"Mono_Dlg", "Monoflop", "Monoflop", 18280};
constexpr TSpinField MonoFields[] = {
    {"GroupBox1", "Zeitkonstante", "Time", "Zeitkonstante", 1, 9999, "* 50 ms"}};
constexpr TSpinForm DelayForm{"OnOffDelay_Dlg", "Schaltverzögerung", "Switch delay", 18295};
// The only form with two fields; both delays start at 0, so a delay may be switched off, while the
// other forms start at 1.
constexpr TSpinField DelayFields[] = {
    {"GroupBox1", "Einschaltverzögerung", "On delay", "OnDelay", 0, 9999, "* 50 ms"},
    {"GroupBox2", "Ausschaltverzögerung", "Off delay", "OffDelay", 0, 9999, "* 50 ms"}};
constexpr TSpinForm VerzForm{"VerzDlg", "Verzögerung", "Delay", 18535};
constexpr TSpinField VerzFields[] = {
    {"GroupBox1", "Systemtakte", "System clocks", "VerzTakte", 1, 10, nullptr}};

} // namespace

bool EditClockPeriod(int& n) {
  int* const values[] = {&n};
  return Edit(TaktForm, TaktFields, values);
}

bool EditClockFrequency(int& f) {
  int* const values[] = {&f};
  return Edit(HiTaktForm, HiTaktFields, values);
}

bool EditPulseLength(int& n) {
  int* const values[] = {&n};
  return Edit(MonoForm, MonoFields, values);
}

bool EditSwitchDelays(int& onDelay, int& offDelay) {
  // The order of the pointers follows DelayFields: the on delay goes to GroupBox1, the off delay
  // to GroupBox2.
  int* const values[] = {&onDelay, &offDelay};
  return Edit(DelayForm, DelayFields, values);
}

bool EditStepDelay(int& n) {
  int* const values[] = {&n};
  return Edit(VerzForm, VerzFields, values);
}
