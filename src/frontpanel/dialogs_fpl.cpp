// Front-panel properties dialog.
#include "frontpanel/dialogs_fpl.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "frontpanel/fp_colors.h"
#include "frontpanel/fp_pictures.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {
// The help context that the title bar's help button opens through ShowHelp in event.
constexpr int HelpContext = 5400;
} // namespace

// Builds two groups, the panel's own properties and the run-time options, with the OK and Cancel
// row last. Every widget starts empty and gets the record's values only in CopyIn. The help button
// in the title bar exists only when RuntimeMode is off.
TFplDlg::TFplDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FplDlg"));
  setWindowTitle(Tr("Eigenschaften Frontplatte", "Properties: Front panel"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, !RuntimeMode);
  auto* layout = new QVBoxLayout(this);
  // Makes a check box owned by the dialog and gives it an object name so it can be found by name.
  // It adds the box to the given layout, so the order of the calls is the order on screen.
  auto box = [this](QLayout* to, const char* name, const QString& text) {
    auto* b = new QCheckBox(text, this);
    b->setObjectName(QLatin1String(name));
    to->addWidget(b);
    return b;
  };
  auto* properties = new QGroupBox(Tr("Eigenschaften", "Properties"), this);
  auto* p = new QVBoxLayout(properties);
  cb_AutoSave = box(p, "cb_AutoSave", Tr("Letzte Einstellung &merken", "&Remember last setting"));
  cb_ToolTitel = box(p, "cb_ToolTitel", Tr("Kleine &Titelzeile", "Small c&aption"));
  cb_Hint = box(p, "cb_Hint", Tr("&Hinweistexte anzeigen", "Show &hints"));
  // A fixed-size button with no text, whose background ShowColor paints with color_, so the whole
  // face is the colour swatch.
  ColorShape = new QPushButton(properties);
  ColorShape->setObjectName(QStringLiteral("ColorShape"));
  ColorShape->setFixedSize(48, 20);
  // color_ and the swatch change only when the picker reports a choice; a cancelled picker leaves
  // both as they were.
  connect(ColorShape, &QPushButton::clicked, this, [this] {
    if (PickElementColor(color_, this)) ShowColor();
  });
  auto* iconRow = new QHBoxLayout;
  iconRow->addWidget(ColorShape);
  SpeedButton1 = new QPushButton(QStringLiteral("&Icon..."), properties);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  // The file dialog opens at the current icon file. An empty result, as from Cancel, keeps the
  // icon; any other name goes through SetIconFile, which checks the file and updates the preview.
  connect(SpeedButton1, &QPushButton::clicked, this, [this] {
    TFileDialogRequest request;
    request.Title = QStringLiteral("Icons");
    request.Filter = QStringLiteral("Icons (*.ico *.ICO)");
    request.DefaultExt = QStringLiteral("ICO");
    request.FileName = iconFile_;
    const QString file = OpenFileDialog(request);
    if (!file.isEmpty()) SetIconFile(file);
  });
  iconRow->addWidget(SpeedButton1);
  Image1 = new QLabel(properties);
  Image1->setObjectName(QStringLiteral("Image1"));
  // 32 by 32, the same size SetIconFile asks of the icon's pixmap.
  Image1->setFixedSize(32, 32);
  iconRow->addWidget(Image1);
  iconRow->addStretch(1);
  p->addLayout(iconRow);
  layout->addWidget(properties);
  auto* runtime = new QGroupBox(Tr("Verfügbare Optionen während der Simulation", "Run-time options"), this);
  auto* r = new QVBoxLayout(runtime);
  cb_Open = box(r, "cb_Open", Tr("Einstellungen &laden", "&Load setting"));
  cb_Save = box(r, "cb_Save", Tr("Einstellungen &speichern", "&Save setting"));
  // CopyIn disables this box in the run look, so it keeps the value the record gave it.
  cb_Setup =
      box(r, "cb_Setup",
          Tr("Diesen &Dialog zur Laufzeit verfügbar machen", "This &dialogue available during run-time"));
  cb_HintBtn = box(r, "cb_HintBtn", Tr("Hinweis&texte ein-/ausschaltbar", "Hints o&n/off"));
  cb_Print = box(r, "cb_Print", Tr("Frontplatte &drucken", "&Print front panel"));
  cb_Copy = box(r, "cb_Copy", Tr("Frontplatte in &Zwischenablage", "Cop&y front panel to clipboard"));
  auto* help = new QHBoxLayout;
  cb_Help = box(help, "cb_Help", Tr("Hilfedokument an&zeigen:", "Show h&elp document"));
  HelpFileEdit = new QLineEdit(this);
  HelpFileEdit->setObjectName(QStringLiteral("HelpFileEdit"));
  // Only typing by the user checks cb_Help. textEdited is not emitted by setText, so filling the
  // edit in CopyIn or from the browse button does not trigger this.
  connect(HelpFileEdit, &QLineEdit::textEdited, cb_Help, [this] { cb_Help->setChecked(true); });
  help->addWidget(HelpFileEdit);
  HelpFileButton = new QPushButton(QStringLiteral("..."), this);
  HelpFileButton->setObjectName(QStringLiteral("HelpFileButton"));
  HelpFileButton->setFixedWidth(28);
  // A cancelled dialog returns an empty name and changes nothing. A chosen file fills the edit and
  // then checks cb_Help itself, because setText does not emit textEdited.
  connect(HelpFileButton, &QPushButton::clicked, this, [this] {
    TFileDialogRequest request;
    request.FileName = HelpFileEdit->text();
    // Each entry between ";;" is one filter choice in the dialog, and the last one matches any
    // file.
    request.Filter =
        Tr("Hilfedateien (*.HLP *.CHM);;Textdateien (*.TXT *.RTF);;Word-Dokumente (*.DOC *.WRI);;"
           "HTML-Dokumente (*.HTM);;Acrobat-Dateien (*.PDF);;Alle Dateien (*)",
           "Help files (*.HLP *.CHM);;Text files (*.TXT *.RTF);;Word documents (*.DOC *.WRI);;"
           "HTML files (*.HTM);;Acrobat files (*.PDF);;All files (*)");
    const QString file = OpenFileDialog(request);
    if (file.isEmpty()) return;
    HelpFileEdit->setText(file);
    cb_Help->setChecked(true);
  });
  help->addWidget(HelpFileButton);
  r->addLayout(help);
  cb_HW = box(r, "cb_HW", Tr("Hardware &konfigurieren", "Hardware c&onfiguration"));
  cb_skalierbar = box(r, "cb_skalierbar", Tr("Frontplattengr&össe einstellbar", "Front panel s&izeable"));
  // Each run-time option shows the picture of the button it offers.
  const std::pair<QCheckBox*, QStyle::StandardPixmap> pictures[] = {
      {cb_Open, QStyle::SP_DialogOpenButton},
      {cb_Save, QStyle::SP_DialogSaveButton},
      {cb_Setup, QStyle::SP_FileDialogDetailedView},
      {cb_HintBtn, QStyle::SP_MessageBoxInformation},
      {cb_Print, QStyle::SP_FileIcon},
      {cb_Copy, QStyle::SP_FileDialogNewFolder},
      {cb_Help, QStyle::SP_DialogHelpButton},
      {cb_HW, QStyle::SP_DriveHDIcon}};
  // Structured bindings over the table; each box takes the standard icon of the current style.
  for (const auto& [option, picture] : pictures)
    option->setIcon(style()->standardIcon(picture));
  layout->addWidget(runtime);
  layout->addLayout(MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel")).Row);
}

// An empty name, or a path that is missing or is a directory, leaves iconFile_ empty and shows the
// application's window icon. An existing file is read through ReadPictureFile, and its pixmap is
// scaled to the 32-pixel label.
void TFplDlg::SetIconFile(const QString& file) {
  // A missing file shows the application's icon and is forgotten.
  const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
  iconFile_ = exists ? file : QString();
  const QIcon icon = exists ? QIcon(QPixmap::fromImage(ReadPictureFile(file))) : QApplication::windowIcon();
  Image1->setPixmap(icon.pixmap(32, 32));
}

bool TFplDlg::event(QEvent* event) {
  // The title bar's help button opens the dialog's help instead of the what's-this mode.
  if (event->type() == QEvent::EnterWhatsThisMode) {
    // Leaving the mode at once stops the what's-this cursor from staying on. Returning true keeps
    // QDialog from also handling the event.
    QWhatsThis::leaveWhatsThisMode();
    ShowHelp(HelpContext);
    return true;
  }
  return QDialog::event(event);
}

void TFplDlg::ShowColor() {
  // ToQColor turns the panel colour into a QColor, and its name becomes the style-sheet
  // background.
  ColorShape->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color_).name()));
}

// Each pair links a check box to its record field, so a new option needs one pair here and one in
// CopyOut. The two tables do not list quite the same fields: ShowHint is handled separately in
// CopyOut.
void TFplDlg::CopyIn(const TFrontPanelRecord& o, bool runLook) {
  const std::pair<QCheckBox*, bool> boxes[] = {{cb_Open, o.cb_Open},
                                               {cb_Save, o.cb_Save},
                                               {cb_Setup, o.cb_Setup},
                                               {cb_Help, o.cb_Help},
                                               {cb_HW, o.cb_HW},
                                               {cb_ToolTitel, o.cb_ToolTitel},
                                               {cb_skalierbar, o.cb_skalierbar},
                                               {cb_AutoSave, o.cb_AutoSave},
                                               {cb_HintBtn, o.cb_HintBtn},
                                               {cb_Print, o.cb_Print},
                                               {cb_Copy, o.cb_Copy},
                                               {cb_Hint, o.ShowHint}};
  for (const auto& [box, on] : boxes)
    box->setChecked(on);
  // Only enabling depends on runLook; the checked state was already set from the record above, so
  // CopyOut writes it back unchanged.
  cb_Setup->setEnabled(!runLook);
  HelpFileEdit->setText(o.HelpFile);
  // A record naming a missing icon file is dropped here, so IconFile() can be empty even when the
  // record had a name.
  SetIconFile(o.IconFile);
  // color_ is set before ShowColor, which paints from it.
  color_ = o.Color;
  ShowColor();
}

// o.IconFile is not set here; the chosen icon is available through IconFile().
void TFplDlg::CopyOut(TFrontPanelRecord& o) const {
  o.Color = color_;
  o.ShowHint = cb_Hint->isChecked();
  const std::pair<bool*, QCheckBox*> boxes[] = {{&o.cb_Open, cb_Open},
                                                {&o.cb_Save, cb_Save},
                                                {&o.cb_Setup, cb_Setup},
                                                {&o.cb_Help, cb_Help},
                                                {&o.cb_HW, cb_HW},
                                                {&o.cb_ToolTitel, cb_ToolTitel},
                                                {&o.cb_skalierbar, cb_skalierbar},
                                                {&o.cb_AutoSave, cb_AutoSave},
                                                {&o.cb_HintBtn, cb_HintBtn},
                                                {&o.cb_Print, cb_Print},
                                                {&o.cb_Copy, cb_Copy}};
  for (const auto& [option, box] : boxes)
    *option = box->isChecked();
  // The help file is taken as typed, even when cb_Help is cleared.
  o.HelpFile = HelpFileEdit->text();
}
