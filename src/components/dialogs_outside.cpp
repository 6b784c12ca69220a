// The dialogs are made for each edit and freed when it closes; none keeps
// anything from an earlier use.
#include "components/dialogs_outside.h"

#include "components/dialogs_property.h"

#include "controls/ctlbrowse.h"
#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

class TOpenfileDlg final : public TPropertyDialog {
public:
  TOpenfileDlg() : TPropertyDialog("OpenfileDlg", Tr("Datei öffnen", "Open file"), 0) {
    Add(NamedLabel("Label1", Tr("Datei:", "File:"), this));
    FileEdit = new TCtlFileOpenEdit(this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileEdit->SetFilter(Tr("Alle Dateien|*.*", "All files|*.*"));
    Add(FileEdit);
    AddButtons("OKBtn", "CancelBtn");
  }
  TCtlFileOpenEdit* FileEdit;
};

// The file lies in the project folder; the component keeps the name only.
class TDateiDlg final : public TPropertyDialog {
public:
  TDateiDlg() : TPropertyDialog("DateiDlg", Tr("Ausgabedatei", "Output file"), 0) {
    Add(NamedLabel("Label1", Tr("Dateiname (im Projektordner):", "Filename (project folder):"), this));
    FileEdit = new TCtlFileSaveEdit(this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileEdit->SetFilter(Tr("Alle Dateien|*.*", "All files|*.*"));
    Add(FileEdit);
    AddButtons("OKBtn", "CancelBtn");
  }
  TCtlFileSaveEdit* FileEdit;
};

class TEXEDlg final : public TPropertyDialog {
public:
  TEXEDlg() : TPropertyDialog("EXEDlg", Tr("Ausführen", "Execute file"), 18555) {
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
    AddButtons("OKBtn", "CancelBtn", row);
  }
  void Browse() {
    TFileDialogRequest request;
    request.Filter = CtlQtFileFilter(Tr("Programmdateien|*", "Programs|*"));
    const QString file = OpenFileDialog(request);
    if (file.isEmpty()) return;
    Befehl->setText(file.contains(QLatin1Char(' ')) ? QLatin1Char('"') + file + QLatin1Char('"') : file);
  }
  QLineEdit* Befehl;
};

class TSendMessageDlg final : public TPropertyDialog {
public:
  TSendMessageDlg() : TPropertyDialog("SendMessageDlg", QStringLiteral("Melvantra 2.0 - message"), 18565) {
    SE_Funktion = AddSpinEdit(AddGroup("GroupBox1", Tr("Funktion (wParam)", "Function (wParam)")),
                              "SE_Funktion", 0, 65535);
    AddButtons("OKBtn", "CancelBtn");
  }
  TCtlSpinEdit* SE_Funktion;
};

class TDLLDlg final : public TPropertyDialog {
public:
  TDLLDlg(const std::function<TUserLibraryInfo(const QString&)>& inspect,
          const std::function<void(const QString&)>& configure)
      : TPropertyDialog("DLLDlg", Tr("DLL-Import", "DLL import"), 18515), inspect_(inspect) {
    QGroupBox* fileGroup = AddGroup("GroupBox1", Tr("DLL-Datei", "DLL file"));
    PathLabel = NamedLabel("PathLabel", {}, fileGroup);
    PathLabel->setWordWrap(true);
    (new QVBoxLayout(fileGroup))->addWidget(PathLabel);
    QGroupBox* listGroup = AddGroup("GroupBox2", Tr("Importierte Funktionen", "Imported functions"));
    Memo = new QPlainTextEdit(listGroup);
    Memo->setObjectName(QStringLiteral("Memo1"));
    Memo->setReadOnly(true);
    (new QVBoxLayout(listGroup))->addWidget(Memo);

    auto* row = new QHBoxLayout;
    auto* import = new QPushButton(Tr("&DLL importieren...", "&Import DLL..."), this);
    import->setObjectName(QStringLiteral("ImportBtn"));
    DlgBtn = new QPushButton(Tr("&Einstellungen...", "&Configure..."), this);
    DlgBtn->setObjectName(QStringLiteral("DlgBtn"));
    DlgBtn->setEnabled(false);
    row->addWidget(import);
    row->addWidget(DlgBtn);
    row->addStretch();
    connect(import, &QPushButton::clicked, this, [this] { Browse(); });
    connect(DlgBtn, &QPushButton::clicked, this, [this, configure] { configure(Path); });
    AddButtons("OKBtn", "CancelBtn", row);
  }

  void ImportDLL() {
    const TUserLibraryInfo info = inspect_(Path);
    QString label = Path.isEmpty() ? Tr("Keine DLL-Datei geladen.", "No DLL file loaded.") : Path;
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
  dialog.FileEdit->SetInitialDir(QFileInfo(ToLinuxPath(fileName)).absolutePath());
  if (ShowModal(dialog) != mrOk) return false;
  fileName = dialog.FileEdit->GetText();
  return true;
}

bool EditWriteFile(QString& fileName, const QString& folder) {
  TDateiDlg dialog;
  dialog.FileEdit->SetText(fileName);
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
  number = uint16_t(dialog.SE_Funktion->CheckValue(dialog.SE_Funktion->Value()));
  return true;
}

bool EditUserLibrary(QString& path, const std::function<TUserLibraryInfo(const QString&)>& inspect,
                     const std::function<void(const QString&)>& configure) {
  TDLLDlg dialog(inspect, configure);
  dialog.Path = path;
  dialog.ImportDLL();
  if (ShowModal(dialog) != mrOk) return false;
  path = dialog.Path;
  return true;
}
