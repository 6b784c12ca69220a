// The compiler dialog. The compile itself is the main window's; the dialog
// shows its log line by line while it runs.
#include "app/dialogs_compiler.h"

#include "controls/ctlbrowse.h"
#include "core/sprachen.h"
#include "platform/files.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QWhatsThis>

namespace {
// Help topic that event() opens when the title bar's help button is pressed.
constexpr int HelpContext = 45000;
}

TCompiler::TCompiler(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Compiler"));
  setWindowTitle(QStringLiteral("Compiler"));
  // The context help button makes Qt send EnterWhatsThisMode, which event() turns into opening the
  // help topic instead.
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  auto* intro =
      new QLabel(Tr("Der Compiler macht aus Ihrem Projekt ein eigenständiges Programm, das auch ohne "
                    "Tessovar lauffähig ist...",
                    "The compiler creates an executable file from your project, that can be run "
                    "without having Tessovar installed."),
                 this);
  intro->setWordWrap(true);
  auto* pathLabel =
      new QLabel(Tr("Das Projekt wird in diesen Ordner compiliert. Der Ordner wird ggf. anglegt.",
                    "The project is compiled to this directory. The directory will be created, "
                    "if necessary."),
                 this);
  pathLabel->setWordWrap(true);
  CompilePath = new QLineEdit(this);
  CompilePath->setObjectName(QStringLiteral("CompilePath"));
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("..."));
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  auto* nameLabel = new QLabel(
      Tr("Name der ausführbaren Datei: (ohne Endung)", "Name of executable file. (without extension)"), this);
  FileEdit = new QLineEdit(this);
  FileEdit->setObjectName(QStringLiteral("FileEdit"));
  auto* statusLabel = new QLabel(QStringLiteral("Status:"), this);
  StatusLines = new QListWidget(this);
  StatusLines->setObjectName(QStringLiteral("StatusLines"));
  StatusLines->setMinimumSize(460, 160);
  CompileBtn = new QPushButton(Tr("&Compilieren", "C&ompile"), this);
  CompileBtn->setObjectName(QStringLiteral("CompileBtn"));
  CompileBtn->setDefault(true);
  // OnCompile may be unset, and then a click does nothing. The compile runs inside this handler,
  // so the event loop stays blocked until it returns.
  connect(CompileBtn, &QPushButton::clicked, this, [this] {
    if (OnCompile) OnCompile();
  });
  CancelBtn = new QPushButton(Tr("&Schliessen", "&Close"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::close);

  auto* grid = new QGridLayout(this);
  grid->addWidget(intro, 0, 0, 1, 3);
  grid->addWidget(pathLabel, 1, 0, 1, 3);
  grid->addWidget(CompilePath, 2, 0, 1, 2);
  grid->addWidget(SpeedButton1, 2, 2);
  grid->addWidget(nameLabel, 3, 0, 1, 3);
  grid->addWidget(FileEdit, 4, 0, 1, 2);
  grid->addWidget(statusLabel, 5, 0, 1, 3);
  grid->addWidget(StatusLines, 6, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CompileBtn);
  buttons->addWidget(CancelBtn);
  grid->addLayout(buttons, 7, 0, 1, 3);
  grid->setColumnStretch(0, 1);
}

// Appends one log line and scrolls so the newest line stays visible. The direct repaint is needed
// because no queued update would be painted before the compile handler returns.
void TCompiler::AddLine(const QString& text) {
  StatusLines->addItem(text);
  StatusLines->scrollToBottom();
  // The log grows while the compile runs in this handler.
  StatusLines->repaint();
}

// Appends to the last line, so the copier's Begin and Complete calls pair up. For example, Begin
// "…/comp.mod ... " and then Complete "OK" give the single line "…/comp.mod ... OK". With an empty
// list the text becomes a line of its own.
void TCompiler::CompleteLine(const QString& text) {
  if (StatusLines->count() == 0) return AddLine(text);
  QListWidgetItem* last = StatusLines->item(StatusLines->count() - 1);
  last->setText(last->text() + text);
  StatusLines->repaint();
}

// The log's texts in display order, one string per list item.
QStringList TCompiler::Lines() const {
  QStringList lines;
  for (int i = 0; i < StatusLines->count(); ++i)
    lines << StatusLines->item(i)->text();
  return lines;
}

// The browser starts at the current path. The chosen folder then gets FolderName and a slash
// appended. For example, "/home/u" with FolderName "compilation_demo" gives
// "/home/u/compilation_demo/".
void TCompiler::SpeedButton1Click() {
  TCtlBrowseDlg browse(this);
  browse.SetSelectedFolder(CompilePath->text());
  if (!browse.Execute()) return;
  CompilePath->setText(WithSlash(browse.SelectedFolder()) + FolderName + QLatin1Char('/'));
}

bool TCompiler::event(QEvent* event) {
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QWhatsThis::leaveWhatsThisMode();
    ShowHelp(HelpContext);
    return true;
  }
  return QDialog::event(event);
}

// Each opening of the dialog starts with an empty log.
void TCompiler::showEvent(QShowEvent* event) {
  StatusLines->clear();
  QDialog::showEvent(event);
}
