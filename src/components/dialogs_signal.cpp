// The dialogs of the formula, averager, correction table and random generator.
#include "components/dialogs_signal.h"

#include "components/bt_averaging.h"
#include "components/formula.h"
#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A fixed-size dialog with OK (result 1) and Cancel (result 2, also Escape and
// the close box) under its fields; F1 opens the help topic.
class TSignalDialog : public QDialog {
public:
  // Keeps the help topic in a member for keyPressEvent and installs the fixed-size vertical layout
  // that Fields hands to subclasses.
  TSignalDialog(const char* name, const QString& caption, int helpTopic) : helpTopic_(helpTopic) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    layout_ = new QVBoxLayout(this);
    layout_->setSizeConstraint(QLayout::SetFixedSize);
  }
  // Escape and the close box end with the Cancel button's result, mrCancel, instead of QDialog's
  // Rejected.
  void reject() override { done(mrCancel); }

protected:
  // Subclasses add their fields here first; AddButtons appends the OK/Cancel row below whatever is
  // already in the layout, so it is called last.
  QVBoxLayout* Fields() { return layout_; }
  void AddButtons() {
    const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
    buttons.Ok->setObjectName(QStringLiteral("OKBtn"));
    buttons.Cancel->setObjectName(QStringLiteral("CancelBtn"));
    layout_->addLayout(buttons.Row);
  }
  // F1 always opens helpTopic_, with no test for 0; every other key keeps QDialog's handling.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::HelpContents)) {
      ShowHelp(helpTopic_);
      return;
    }
    QDialog::keyPressEvent(event);
  }

private:
  int helpTopic_;
  QVBoxLayout* layout_;
};

// A note that wraps within its maximum width also where its column is wider:
// the layout asks for its height at the column's width.
class TNote final : public QLabel {
public:
  using QLabel::QLabel;
  // A note with maximum width 220 in a 300-pixel column reports the height of its text wrapped at
  // 220, so the layout gives it enough rows.
  int heightForWidth(int width) const override {
    return QLabel::heightForWidth(std::min(width, maximumWidth()));
  }
};

// Returns the same pointer with its own type, so construction, naming and assignment fit in one
// expression.
template <class T> T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

TCtlSpinEdit* SpinEdit(QWidget* parent, const char* name, int min, int max) {
  auto* spin = Named(new TCtlSpinEdit(parent), name);
  spin->SetMaxValue(max);
  spin->SetMinValue(min);
  return spin;
}

// The group is parented to `parent` and appended to `layout`; the caller gives it its own inner
// layout.
QGroupBox* Group(QVBoxLayout* layout, QWidget* parent, const char* name, const QString& title) {
  auto* group = Named(new QGroupBox(title, parent), name);
  layout->addWidget(group);
  return group;
}

class TFormelDlg final : public TSignalDialog {
public:
  // OnChange is set only after FormelBox exists, so no change of the spin edit can reach
  // ShowVariables while FormelBox is unset.
  TFormelDlg() : TSignalDialog("FormelDlg", Tr("Formeleingabe", "Formula"), 18500) {
    QGroupBox* inputs = Group(Fields(), this, "GroupBox1", Tr("Eingänge", "Inputs"));
    EingangsAnz = SpinEdit(inputs, "EingangsAnz", 1, 16);
    EingangsAnz->SetValue(1);
    (new QVBoxLayout(inputs))->addWidget(EingangsAnz);
    FormelBox = Group(Fields(), this, "FormelBox", FormulaBoxCaption(1));
    Formel = Named(new QLineEdit(FormelBox), "Formel");
    Formel->setMinimumWidth(360);
    (new QVBoxLayout(FormelBox))->addWidget(Formel);
    AddButtons();
    EingangsAnz->OnChange = [this](QWidget*) { ShowVariables(); };
  }

  // With 3 inputs the caption ends "E0 ... E2", the variables the formula may use.
  void ShowVariables() { FormelBox->setTitle(FormulaBoxCaption(Inputs())); }
  // The spin edit's checked value, not the raw Value, so the check, the caption and the caller all
  // see the same count.
  int Inputs() const { return EingangsAnz->CheckValue(EingangsAnz->Value()); }
  // Upper case with decimal commas made points: "sin(e0)*0,5" becomes "SIN(E0)*0.5", the text both
  // the check and the stored formula use.
  QString StoredFormula() const {
    return Formel->text().toUpper().replace(QLatin1Char(','), QLatin1Char('.'));
  }

  // OK closes only on a formula the evaluator can take.
  void done(int result) override {
    // Every close passes through done; on OK a non-empty message from CheckFormula is shown and
    // the dialog stays open with focus on the formula, while Cancel closes unchecked.
    if (result == mrOk) {
      const QString problem = CheckFormula(StoredFormula(), Inputs());
      if (!problem.isEmpty()) {
        MessageDlg(problem, windowTitle(), TMsgIcon::Warning);
        Formel->setFocus();
        return;
      }
    }
    TSignalDialog::done(result);
  }

  TCtlSpinEdit* EingangsAnz;
  QGroupBox* FormelBox;
  QLineEdit* Formel;
};

// Language 1 gives the English list, any other value the German one; both have 14 entries in the
// same order, so a stored index means the same interval in either language.
QStringList IntervalTexts() {
  if (Language == 1)
    return {"0.1 Second", "0.2 Second", "0.5 Second", "1 Second",  "2 Seconds",  "5 Seconds",  "10 Seconds",
            "30 Seconds", "1 Minute",   "2 Minutes",  "5 Minutes", "10 Minutes", "20 Minutes", "30 Minutes"};
  return {"0.1 Sekunden", "0.2 Sekunden", "0.5 Sekunden", "1 Sekunde", "2 Sekunden",
          "5 Sekunden",   "10 Sekunden",  "30 Sekunden",  "1 Minute",  "2 Minuten",
          "5 Minuten",    "10 Minuten",   "20 Minuten",   "30 Minuten"};
}

class TMittelwertDlg final : public TSignalDialog {
public:
  TMittelwertDlg() : TSignalDialog("MittelwertDlg", Tr("Mittelwert", "Mean value"), 18435) {
    Fields()->addWidget(Named(new QLabel(Tr("Messrate:", "Samples per Second"), this), "Label1"));
    CB_Timebase = Named(new QComboBox(this), "CB_Timebase");
    CB_Timebase->addItems(IntervalTexts());
    Fields()->addWidget(CB_Timebase);
    Fields()->addWidget(Named(new QLabel(Tr("Anzahl der Messwerte zur Bildung des Mittelwertes:",
                                            "Number of samples\nfor mean value"),
                                         this),
                              "Label2"));
    // The sample limits come from the averager component, so the dialog offers exactly its range.
    SE_Anzahl = SpinEdit(this, "SE_Anzahl", TBTMittelwert::MinSamples, TBTMittelwert::MaxSamples);
    Fields()->addWidget(SE_Anzahl);
    AddButtons();
  }
  QComboBox* CB_Timebase;
  TCtlSpinEdit* SE_Anzahl;
};

class TKorrekturtabelleDlg final : public TSignalDialog {
public:
  // Holds a reference to the caller's table and changes it directly on each button press; closing
  // with Cancel leaves those changes in place.
  explicit TKorrekturtabelleDlg(TKorrekturwerte& table)
      : TSignalDialog("KorrekturtabelleDlg", Tr("Korrekturtabelle", "Table of correction"), 18410),
        table_(table) {
    auto* row = new QHBoxLayout;
    Fields()->addLayout(row);
    // Rows are filled only by Refresh; cells are read-only and a click selects a whole row.
    Grid = Named(new QTableWidget(0, 2, this), "Grid");
    Grid->setHorizontalHeaderLabels({Tr("Eingang", "Input"), Tr("Ausgang", "Output")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setMinimumSize(260, 240);
    row->addWidget(Grid);

    auto* side = new QVBoxLayout;
    row->addLayout(side);
    auto* box = Named(new QGroupBox(Tr("Korrekturwert", "Correction value"), this), "GroupBox1");
    side->addWidget(box);
    auto* grid = new QGridLayout(box);
    E_Edit = Named(new QLineEdit(QStringLiteral("0"), box), "E_Edit");
    A_Edit = Named(new QLineEdit(QStringLiteral("0"), box), "A_Edit");
    grid->addWidget(Named(new QLabel(Tr("Eingang", "Input"), box), "Label1"), 0, 0);
    grid->addWidget(E_Edit, 0, 1);
    grid->addWidget(Named(new QLabel(Tr("Ausgang", "Output"), box), "Label2"), 1, 0);
    grid->addWidget(A_Edit, 1, 1);
    AddBtn = Button(side, "AddBtn", Tr("<<< &Hinzufügen", "<<< &Add"), [this] { Add(); });
    ChangeBtn = Button(side, "ChangeBtn", Tr("<<< Ä&ndern", "<<< Cha&nge"), [this] { Change(); });
    DeleteBtn = Button(side, "DeleteBtn", Tr("&Löschen", "&Delete"), [this] { Delete(); });
    DeleteAllBtn = Button(side, "DeleteAllBtn", Tr("All&es löschen", "C&lear"), [this] { Clear(); });
    auto* note = Named(new TNote(Tr("Ausgangswerte zwischen, unter und über den Eingangswerte werden linear "
                                    "interpoliert. Dazu sind mindestens zwei Wertepaare erforderlich.",
                                    "Output values between, below and above the input values are linear "
                                    "interpolated. Therefore at least two points are required."),
                                 this),
                       "Note");
    note->setWordWrap(true);
    note->setMaximumWidth(220);
    side->addWidget(note);
    side->addStretch();
    AddButtons();

    // Typing an input value moves the selection to the row RowFor picks; typing an output value
    // only re-evaluates the buttons; a click copies that row into the edits.
    connect(E_Edit, &QLineEdit::textEdited, this, [this] { SelectRow(RowFor(Value(E_Edit))); });
    connect(A_Edit, &QLineEdit::textEdited, this, [this] { UpdateButtons(); });
    connect(Grid, &QTableWidget::cellClicked, this, [this](int r) { TakeRow(r); });
    // Fills the grid from the table, selects a row for the edit's initial 0 and sets the button
    // states.
    Refresh();
  }

  QTableWidget* Grid;
  QLineEdit *E_Edit, *A_Edit;
  QPushButton *AddBtn, *ChangeBtn, *DeleteBtn, *DeleteAllBtn;

private:
  template <class Fn>
  QPushButton* Button(QVBoxLayout* side, const char* name, const QString& text, Fn action) {
    auto* button = Named(new QPushButton(text, this), name);
    side->addWidget(button);
    connect(button, &QPushButton::clicked, this, action);
    return button;
  }

  static Extended Value(const QLineEdit* edit) { return StrToFloatPoint(edit->text()); }
  int Selected() const { return Grid->currentRow(); }

  // The first pair whose x is at least `x`; the last pair when there is none.
  int RowFor(Extended x) const {
    // Example: with X values 1, 5, 9, x = 6 gives row 2 and x = 10 gives the last row, 2; an empty
    // table gives -1.
    const int count = int(table_.Items.size());
    for (int r = 0; r < count; ++r)
      if (table_.Items[size_t(r)].X >= x) return r;
    return count - 1;
  }

  void SelectRow(int r) {
    Grid->setCurrentCell(r, 0);
    UpdateButtons();
  }

  // The edits receive the cell texts as Refresh wrote them, in the locale's number format.
  void TakeRow(int r) {
    if (r < 0 || r >= Grid->rowCount()) return;
    E_Edit->setText(Grid->item(r, 0)->text());
    A_Edit->setText(Grid->item(r, 1)->text());
    UpdateButtons();
  }

  // Rebuilds all rows from the table with 15 significant digits, reselects the row matching the
  // input edit and selects its text so the next keystroke replaces it.
  void Refresh() {
    const QLocale locale;
    Grid->setRowCount(int(table_.Items.size()));
    for (int r = 0; r < Grid->rowCount(); ++r) {
      const TKorrekturwert& pair = table_.Items[size_t(r)];
      Grid->setItem(r, 0, new QTableWidgetItem(locale.toString(double(pair.X), 'g', 15)));
      Grid->setItem(r, 1, new QTableWidgetItem(locale.toString(double(pair.Y), 'g', 15)));
    }
    SelectRow(RowFor(Value(E_Edit)));
    E_Edit->setFocus();
    E_Edit->selectAll();
  }

  // Delete and Clear need more than two pairs. Add needs an input value unlike the selected row's
  // X; Change needs a selected row and any difference. Example: row (1, 2) selected with edits 1
  // and 3 leaves Add off and Change on.
  void UpdateButtons() {
    const bool many = table_.Items.size() > 2;
    DeleteBtn->setEnabled(many);
    DeleteAllBtn->setEnabled(many);
    const int r = Selected();
    const bool row = r >= 0 && r < int(table_.Items.size());
    const bool xDiffers = !row || Value(E_Edit) != table_.Items[size_t(r)].X;
    const bool yDiffers = !row || Value(A_Edit) != table_.Items[size_t(r)].Y;
    AddBtn->setEnabled(xDiffers);
    ChangeBtn->setEnabled(row && (xDiffers || yDiffers));
  }

  void Add() {
    table_.Insert(Value(E_Edit), Value(A_Edit));
    Refresh();
  }

  // Sort runs after the overwrite because a changed X can move the pair to another place.
  void Change() {
    const int r = Selected();
    if (r < 0 || r >= int(table_.Items.size())) return;
    table_.Items[size_t(r)] = {Value(E_Edit), Value(A_Edit)};
    table_.Sort();
    Refresh();
  }

  // Repeats the button's rule of more than two pairs, so the call does nothing when the rule
  // fails.
  void Delete() {
    const int r = Selected();
    if (table_.Items.size() <= 2 || r < 0 || r >= int(table_.Items.size())) return;
    table_.Items.erase(table_.Items.begin() + r);
    Refresh();
  }

  // Only a Yes answer empties the table, by replacing it with a default-constructed one.
  void Clear() {
    if (MessageDlg(Tr("Liste mit Korrekturwerten komplett löschen?", "Clear list of correction values?"),
                   windowTitle(), TMsgIcon::Question, TMsgButtons::YesNo) != mrYes)
      return;
    table_ = TKorrekturwerte();
    Refresh();
  }

  // Must outlive the dialog; every edit writes through it.
  TKorrekturwerte& table_;
};

class TRandomDlg final : public TSignalDialog {
public:
  // Both bounds range over -999999..999999; the two radio buttons share one box, so checking one
  // unchecks the other.
  TRandomDlg() : TSignalDialog("RandomDlg", Tr("Zufallsgenerator", "Random"), 18545) {
    QGroupBox* box = Group(Fields(), this, "GroupBox1", Tr("Einstellungen", "Output"));
    auto* grid = new QGridLayout(box);
    SE_Von = SpinEdit(box, "SE_Von", -999999, 999999);
    SE_Bis = SpinEdit(box, "SE_Bis", -999999, 999999);
    RB_Digital = Named(new QRadioButton(Tr("&Digitaler Ausgang (binär)", "Digital output (High/Low)"), box),
                       "RB_Digital");
    RB_Analog = Named(new QRadioButton(Tr("&Analoger Ausgang (Fließkomma)", "Analogue output (float)"), box),
                      "RB_Analog");
    grid->addWidget(
        Named(new QLabel(Tr("Der Zufallswert soll schwanken von:", "Range from:"), box), "Label1"), 0, 0);
    grid->addWidget(SE_Von, 0, 1);
    grid->addWidget(Named(new QLabel(Tr("bis:", "to:"), box), "Label2"), 1, 0);
    grid->addWidget(SE_Bis, 1, 1);
    grid->addWidget(RB_Digital, 2, 0, 1, 2);
    grid->addWidget(RB_Analog, 3, 0, 1, 2);
    AddButtons();
  }
  TCtlSpinEdit *SE_Von, *SE_Bis;
  QRadioButton *RB_Digital, *RB_Analog;
};

} // namespace

// The highest index is inputs - 1: one input gives "E0 ... E0", 16 give "E0 ... E15".
QString FormulaBoxCaption(int inputs) {
  return Tr("Formel  (Variablen E0 ... E", "Formula  (Variables E0 ... E") + QString::number(inputs - 1) +
         QLatin1Char(')');
}

// A fresh dialog per call; ShowVariables runs after SetValue so the caption matches the given
// count, and on OK the formula returned has already passed done's check.
bool EditFormula(int& inputs, QString& formula) {
  TFormelDlg dialog;
  dialog.EingangsAnz->SetValue(inputs);
  dialog.Formel->setText(formula);
  dialog.ShowVariables();
  if (ShowModal(dialog) != mrOk) return false;
  inputs = dialog.Inputs();
  formula = dialog.StoredFormula();
  return true;
}

bool EditMeanValue(int& intervalIndex, int& samples) {
  TMittelwertDlg dialog;
  dialog.CB_Timebase->setCurrentIndex(intervalIndex);
  dialog.SE_Anzahl->SetValue(samples);
  if (ShowModal(dialog) != mrOk) return false;
  intervalIndex = dialog.CB_Timebase->currentIndex();
  // The checked value, so a count typed out of range still comes back within the averager's
  // limits.
  samples = dialog.SE_Anzahl->CheckValue(dialog.SE_Anzahl->Value());
  return true;
}

// The result tells only whether OK was pressed; the table has been edited in place either way.
bool EditCorrectionTable(TKorrekturwerte& table) {
  TKorrekturtabelleDlg dialog(table);
  return ShowModal(dialog) == mrOk;
}

bool EditRandom(bool& digital, int& from, int& to) {
  TRandomDlg dialog;
  dialog.SE_Von->SetValue(from);
  dialog.SE_Bis->SetValue(to);
  (digital ? dialog.RB_Digital : dialog.RB_Analog)->setChecked(true);
  if (ShowModal(dialog) != mrOk) return false;
  digital = dialog.RB_Digital->isChecked();
  from = dialog.SE_Von->CheckValue(dialog.SE_Von->Value());
  to = dialog.SE_Bis->CheckValue(dialog.SE_Bis->Value());
  return true;
}
