// The dialogs are made for each edit and freed when it closes; none keeps
// anything from an earlier use.
#include "components/dialogs_outside.h"

#include "controls/ctlbrowse.h"
#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Closed by OK (result 1) or Cancel (result 2; also Escape and the close box);
// a help topic opens on F1, the Linux place of the title-bar help button.
class TOutsideDialog : public QDialog {
public:
  // All widgets are stacked in one vertical layout in the order Add is called; AddButtons is
  // called last.
  TOutsideDialog(const char* name, const QString& caption, int helpTopic) : helpTopic_(helpTopic) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    layout_ = new QVBoxLayout(this);
  }
  void reject() override { done(mrCancel); }

protected:
  void Add(QWidget* widget) { layout_->addWidget(widget); }
  // An `extra` row, such as a browse button, goes directly above the OK/Cancel row.
  void AddButtons(QHBoxLayout* extra = nullptr) {
    const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
    buttons.Ok->setObjectName(QStringLiteral("OKBtn"));
    buttons.Cancel->setObjectName(QStringLiteral("CancelBtn"));
    if (extra) layout_->addLayout(extra);
    layout_->addLayout(buttons.Row);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // A help topic of 0 means no help, and the key then goes on to QDialog.
    if (helpTopic_ != 0 && event->matches(QKeySequence::HelpContents)) {
      ShowHelp(helpTopic_);
      return;
    }
    QDialog::keyPressEvent(event);
  }

private:
  int helpTopic_;
  QVBoxLayout* layout_;
};

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

class TOpenfileDlg final : public TOutsideDialog {
public:
  // Topic 0: this dialog has no help on F1.
  TOpenfileDlg() : TOutsideDialog("OpenfileDlg", Tr("Datei öffnen", "Open file"), 0) {
    Add(NamedLabel("Label1", Tr("Datei:", "File:"), this));
    FileEdit = new TCtlFileOpenEdit(this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileEdit->SetFilter(Tr("Alle Dateien|*.*", "All files|*.*"));
    Add(FileEdit);
    AddButtons();
  }
  TCtlFileOpenEdit* FileEdit;
};

// The file lies in the project folder; the component keeps the name only.
class TDateiDlg final : public TOutsideDialog {
public:
  TDateiDlg() : TOutsideDialog("DateiDlg", Tr("Ausgabedatei", "Output file"), 0) {
    Add(NamedLabel("Label1", Tr("Dateiname (im Projektordner):", "Filename (project folder):"), this));
    FileEdit = new TCtlFileSaveEdit(this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileEdit->SetFilter(Tr("Alle Dateien|*.*", "All files|*.*"));
    Add(FileEdit);
    AddButtons();
  }
  TCtlFileSaveEdit* FileEdit;
};

class TEXEDlg final : public TOutsideDialog {
public:
  TEXEDlg() : TOutsideDialog("EXEDlg", Tr("Ausführen", "Execute file"), 18555) {
    Add(NamedLabel("Label1", Tr("Befehlszeile:", "Enter the file to be opened or executed..."), this));
    Befehl = new QLineEdit(this);
    Befehl->setObjectName(QStringLiteral("Befehl"));
    Add(Befehl);
    auto* row = new QHBoxLayout;
    auto* browse = new QPushButton(Tr("&Durchsuchen...", "&Browse..."), this);
    browse->setObjectName(QStringLiteral("BrowseBtn"));
    row->addWidget(browse);
    row->addStretch();
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    AddButtons(row);
  }
  void Browse() {
    TFileDialogRequest request;
    request.Filter = CtlQtFileFilter(Tr("Programmdateien|*", "Programs|*"));
    const QString file = OpenFileDialog(request);
    if (file.isEmpty()) return;
    // A path with a space is put in quotes so it stays one word of the command line: /opt/my tool
    // becomes "/opt/my tool". The chosen file replaces the whole line.
    Befehl->setText(file.contains(QLatin1Char(' ')) ? QLatin1Char('"') + file + QLatin1Char('"') : file);
  }
  QLineEdit* Befehl;
};

class TSendMessageDlg final : public TOutsideDialog {
public:
  TSendMessageDlg() : TOutsideDialog("SendMessageDlg", QStringLiteral("Melvantra 2.0 - message"), 18565) {
    auto* group = new QGroupBox(Tr("Funktion (wParam)", "Function (wParam)"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    SE_Funktion = new TCtlSpinEdit(group);
    SE_Funktion->setObjectName(QStringLiteral("SE_Funktion"));
    SE_Funktion->SetMinValue(0);
    // The limits 0..65535 match the uint16_t that EditFunctionNumber reads back.
    SE_Funktion->SetMaxValue(65535);
    (new QVBoxLayout(group))->addWidget(SE_Funktion);
    Add(group);
    AddButtons();
  }
  TCtlSpinEdit* SE_Funktion;
};

class TDLLDlg final : public TOutsideDialog {
public:
  TDLLDlg(const std::function<TUserLibraryInfo(const QString&)>& inspect,
          const std::function<void(const QString&)>& configure)
      : TOutsideDialog("DLLDlg", Tr("DLL-Import", "DLL import"), 18515), inspect_(inspect) {
    auto* fileGroup = new QGroupBox(Tr("DLL-Datei", "DLL file"), this);
    fileGroup->setObjectName(QStringLiteral("GroupBox1"));
    PathLabel = NamedLabel("PathLabel", {}, fileGroup);
    PathLabel->setWordWrap(true);
    (new QVBoxLayout(fileGroup))->addWidget(PathLabel);
    Add(fileGroup);
    auto* listGroup = new QGroupBox(Tr("Importierte Funktionen", "Imported functions"), this);
    listGroup->setObjectName(QStringLiteral("GroupBox2"));
    Memo = new QPlainTextEdit(listGroup);
    Memo->setObjectName(QStringLiteral("Memo1"));
    Memo->setReadOnly(true);
    (new QVBoxLayout(listGroup))->addWidget(Memo);
    Add(listGroup);

    auto* row = new QHBoxLayout;
    auto* import = new QPushButton(Tr("&DLL importieren...", "&Import DLL..."), this);
    import->setObjectName(QStringLiteral("ImportBtn"));
    DlgBtn = new QPushButton(Tr("&Einstellungen...", "&Configure..."), this);
    DlgBtn->setObjectName(QStringLiteral("DlgBtn"));
    // Disabled until ImportDLL finds that the library can be configured.
    DlgBtn->setEnabled(false);
    row->addWidget(import);
    row->addWidget(DlgBtn);
    row->addStretch();
    connect(import, &QPushButton::clicked, this, [this] { Browse(); });
    // The settings always refer to the Path at the time of the click, so a newly browsed library
    // is the one configured.
    connect(DlgBtn, &QPushButton::clicked, this, [this, configure] { configure(Path); });
    AddButtons(row);
  }

  void ImportDLL() {
    // inspect is also called for an empty Path; its Error, Exports and CanConfigure decide the
    // label, the list and the settings button.
    const TUserLibraryInfo info = inspect_(Path);
    QString label = Path.isEmpty() ? Tr("Keine DLL-Datei geladen.", "No DLL file loaded.") : Path;
    // An error goes on a second line under the path, so both are shown in the wrapping label.
    if (!info.Error.isEmpty()) label += QLatin1Char('\n') + info.Error;
    PathLabel->setText(label);
    Memo->setPlainText(info.Exports.isEmpty() ? Tr("Keine Funktionen importiert.", "No functions imported.")
                                              : info.Exports);
    DlgBtn->setEnabled(info.CanConfigure);
  }

  // Linux libraries are shared objects; the dialog asks for them as such.
  void Browse() {
    TFileDialogRequest request;
    request.Filter = CtlQtFileFilter(Tr("Bibliotheken (*.so)|*.so", "Shared libraries (*.so)|*.so"));
    request.InitialDir = QFileInfo(Path).absolutePath();
    const QString file = OpenFileDialog(request);
    // Cancelling the file dialog keeps the library that was there.
    if (file.isEmpty()) return;
    Path = file;
    ImportDLL();
  }

  QString Path;
  QLabel* PathLabel;
  QPlainTextEdit* Memo;
  QPushButton* DlgBtn;

private:
  std::function<TUserLibraryInfo(const QString&)> inspect_;
};

} // namespace

bool EditReadFile(QString& fileName) {
  TOpenfileDlg dialog;
  dialog.FileEdit->SetText(fileName);
  // The start folder of the browse dialog is the folder of the current name after ToLinuxPath; the
  // edit shows the name as stored.
  dialog.FileEdit->SetInitialDir(QFileInfo(ToLinuxPath(fileName)).absolutePath());
  if (ShowModal(dialog) != mrOk) return false;
  fileName = dialog.FileEdit->GetText();
  return true;
}

bool EditWriteFile(QString& fileName, const QString& folder) {
  TDateiDlg dialog;
  dialog.FileEdit->SetText(fileName);
  // The browse dialog starts in the given folder, while the edit keeps the bare name.
  dialog.FileEdit->SetInitialDir(folder);
  if (ShowModal(dialog) != mrOk) return false;
  fileName = dialog.FileEdit->GetText();
  return true;
}

bool EditCommandLine(QString& commandLine) {
  TEXEDlg dialog;
  dialog.Befehl->setText(commandLine);
  if (ShowModal(dialog) != mrOk) return false;
  commandLine = dialog.Befehl->text();
  return true;
}

bool EditFunctionNumber(uint16_t& number) {
  TSendMessageDlg dialog;
  dialog.SE_Funktion->SetValue(number);
  if (ShowModal(dialog) != mrOk) return false;
  // The spin value is brought within 0..65535 before the cast, so it fits uint16_t.
  number = uint16_t(dialog.SE_Funktion->CheckValue(dialog.SE_Funktion->Value()));
  return true;
}

bool EditUserLibrary(QString& path, const std::function<TUserLibraryInfo(const QString&)>& inspect,
                     const std::function<void(const QString&)>& configure) {
  TDLLDlg dialog(inspect, configure);
  dialog.Path = path;
  // Called once before the dialog opens, so the label, the list and the settings button show the
  // current library.
  dialog.ImportDLL();
  if (ShowModal(dialog) != mrOk) return false;
  // On Cancel `path` stays as it was, even when a library was browsed and inspected in the dialog.
  path = dialog.Path;
  return true;
}
