// The main window's start, its settings in "KESTRA.INI", the project name in the
// caption, and closing.
#include "app/mainwindow.h"

#include "app/boardview.h"
#include "app/dialogs_info.h"
#include "app/dialogs_label.h"
#include "app/dialogs_makro.h"
#include "app/dialogs_page.h"
#include "app/dialogs_progress.h"
#include "app/registration.h"
#include "components/dialogs_shared.h"
#include "controls/ctlhitimer.h"
#include "controls/ctlspinedit.h"
#include "controls/ctltimerpool.h"
#include "controls/hintbox.h"
#include "controls/windowplace.h"
#include "core/btpin.h"
#include "core/frontlink.h"
#include "core/globals.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/segment.h"
#include "core/sprachen.h"
#include "core/text.h"
#include "devices/u12control.h"
#include "devices/universallibrary.h"
#include "frontpanel/bt_fpactivate.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/frontplatte.h"
#include "hardware/cate.h"
#include "hardware/hardwaredlg.h"
#include "hardware/lptfile.h"
#include "hardware/portio.h"
#include "hardware/serialinterface.h"
#include "hardware/usb.h"
#include "platform/compositorsize.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/modalfront.h"
#include "platform/shell.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Options = QStringLiteral("OPTIONS");
const QString MainWindow = QStringLiteral("HAUPTFENSTER");
const QString Directories = QStringLiteral("DIRECTORIES");

// The message of a failure that a timer handed over.
QString ErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return Tr("Unbekannter Fehler", "Unknown error");
  }
}

// The window as it is first shown: a good part of the primary screen, centred.
QRect DefaultGeometry() {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize size = QSize(1000, 700).boundedTo(screen.size() * 9 / 10);
  return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen);
}

// Every picture of an icon file, read as a regular file only: a FIFO or a device
// of that name would hold the start in open(). Null when there is none to be had.
QIcon ReadIcon(const QString& path) {
  QIcon icon;
  if (path.isEmpty()) return icon;
  QByteArray bytes;
  try {
    bytes = ReadFileContents(path);
  } catch (const EStreamError&) {
    return icon;
  }
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  do {
    const QImage picture = reader.read();
    if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
  } while (reader.jumpToNextImage());
  return icon;
}

} // namespace

void ReadLocalSettings(const TIniFile& ini) {
  LoadComDevicePaths(ini);
  LoadLptDevicePaths(ini);
  LoadPortAllowList(ini);
  LoadEzUsbIds(ini);
  LoadU12LibraryPath(ini);
  LoadUniversalLibraryPath(ini);
}

TEditorSettings ReadEditorSettings(const TIniFile& ini, const QRect& window) {
  TEditorSettings s;
  s.Grid = ini.ReadBool(Options, QStringLiteral("RASTER"), false);
  s.TextOnly = ini.ReadBool(Options, QStringLiteral("TextOnly"), false);
  s.ComponentHints = ini.ReadBool(Options, QStringLiteral("COMPONENTHINT"), true);
  s.ShowHint = ini.ReadBool(Options, QStringLiteral("HINT"), true);
  s.PanelMaximised = ini.ReadBool(Options, QStringLiteral("FPMAX"), false);
  s.Panel = QRect(ClampPosition(ini.ReadInteger(Options, QStringLiteral("FPX"), 60)),
                  ClampPosition(ini.ReadInteger(Options, QStringLiteral("FPY"), 60)),
                  std::max(60, ClampExtent(ini.ReadInteger(Options, QStringLiteral("FPW"), 220))),
                  std::max(40, ClampExtent(ini.ReadInteger(Options, QStringLiteral("FPH"), 180))));
  s.Maximised = ini.ReadBool(MainWindow, QStringLiteral("MAX"), true);
  s.Window = QRect(ClampPosition(ini.ReadInteger(MainWindow, QStringLiteral("X"), window.x())),
                   ClampPosition(ini.ReadInteger(MainWindow, QStringLiteral("Y"), window.y())),
                   ClampExtent(ini.ReadInteger(MainWindow, QStringLiteral("W"), window.width())),
                   ClampExtent(ini.ReadInteger(MainWindow, QStringLiteral("H"), window.height())));
  return s;
}

bool IsEditorFileName(const QString& fileName) {
  const QString name = fileName.toLower();
  return name == QLatin1String("tessovar30") || name == QLatin1String("tessovar30.exe");
}

TForm1::TForm1(const TStartOptions& options) : options_(options) {
  setObjectName(QStringLiteral("Form1"));
  ScreenDrawing = 1;
  const QFileInfo program(options_.ProgramFile);
  ProgramDir = WithSlash(program.absolutePath());
  Language = uint8_t(ReadLanguage());
  RuntimeMode = !IsEditorFileName(program.fileName());
  if (RuntimeMode) {
    const QIcon icon = ReadIcon(FindFile(QStringLiteral("ICON.ICO"), {QDir::currentPath()}));
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
  }

  if (!RuntimeMode && options_.Splash) {
    auto* splash = new TInfoDlg(this);
    const QString title = FindFile(QStringLiteral("TITEL.BMP"), {ProgramDir});
    splash->LoadTitle(title.isEmpty() ? QStringLiteral(":/TITEL.BMP") : title);
    splash->SetSplashLayout();
    splash->show();
    QCoreApplication::processEvents();
    // Shown while the start goes on, at least as long as the title deserves.
    QTimer::singleShot(1200, splash, &QObject::deleteLater);
  }

  settingsPath_ = SettingsPath(ProgramDir, QStringLiteral("KESTRA.INI"));
  settings_ = std::make_unique<TIniFile>(settingsPath_);
  RegisterStreamClasses();
  RegisterCursors();
  InstallDialogs();
  // Dialogs opened while no window of the program is active belong to the editor.
  SetMainWindow(this);
  // Qt's own dialogs, whatever platform theme the desktop loads: GNOME's offers
  // GTK's choosers, which belong to no window of the program, and one click on
  // the editor put them behind it for good. A dialog takes its kind as it is made.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  KeepModalInFront();
  KeepCompositorToldOfSizes();
  // A device's wait and the run's preparation let events in, but not the user's:
  // those come in where the run loop lets them in, and at the run's start between
  // the devices' exchanges. Under X, Qt sets the keys and clicks it meets
  // meanwhile aside, the window manager's close requests too, and its glib event
  // source looks at them again only once it has been woken, else not before the
  // X server sends something new: the wake lets the next full pass take them.
  CoreHooks().ProcessMessages = [] {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QAbstractEventDispatcher::instance()->wakeUp();
  };
  CoreHooks().AfterDeviceWait = [this] { return TakeInputAtStart(); };
  SetHiTimerExceptionHandler([this](TCtlHiTimer*, std::exception_ptr error) {
    // The first failure ends the run and is shown once it has ended.
    if (runError_.isEmpty()) runError_ = ErrorText(error);
    SB_StopClick();
  });
  // A control timer that fails (a button's leave check, a spin repeat) would fail
  // again on every tick, so only its first failure is shown.
  SetCtlTimerPoolExceptionHandler([this](TCtlTimerPool*, std::exception_ptr error) {
    if (poolErrorShown_) return;
    poolErrorShown_ = true;
    ShowError(QStringLiteral("Tessovar"), ErrorText(error));
  });

  CtlHiTimer1 = new TCtlHiTimer(this);
  CtlHiTimer1->SetUseThread(false);
  CtlHiTimer1->SetInterval(50);
  CtlHiTimer1->SetOnTimer([this](TCtlHiTimer*) { CtlHiTimer1Timer(); });

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tabSet_ = new QTabBar(central);
  tabSet_->setObjectName(QStringLiteral("TabSet"));
  tabSet_->setShape(QTabBar::RoundedSouth);
  tabSet_->setExpanding(false);
  boards_ = new QStackedWidget(central);
  boards_->setObjectName(QStringLiteral("PlatineScrollbox"));
  layout->addWidget(boards_, 1);
  layout->addWidget(tabSet_);
  setCentralWidget(central);
  Status = new QLabel(this);
  Status->setObjectName(QStringLiteral("Status"));
  Status->setMinimumWidth(120);
  statusBar()->addWidget(Status);
  SetStatusHandler([this](const QString& text) { statusBar()->showMessage(text, 5000); });

  CreateActions();
  CreateMenus();
  CreateFrontPanel();
  CreateToolBars();
  CreateRunPanel();
  InstallRoot(CreateBoard());
  connect(tabSet_, &QTabBar::currentChanged, this, [this](int tab) {
    if (tab >= 0) ShowCircuit(tab);
  });

  SetProjectFileName({});
  SimRunning = false;
  history_.Load(*settings_);
  UpdateHistoryMenu();
  StandardBtn->setChecked(true);
  SB_Stop->setChecked(true);
  ProjectDir = ProgramDir;
  // A driver state left behind by an earlier run is replaced.
  RemovePortDriver();
  InstallPortDriver();
  ClearComPorts();
  UpdateEditActions();
  hintBox_ = new THintBox(this);
  hintBox_->setObjectName(QStringLiteral("HintBox"));
  progress_ = new TProgressForm(this);
  CoreHooks().Progress = progress_;
  // What a board tells the window: its hover hint, and a pin stub whose selection needs a repaint.
  CoreHooks().ShowHint = [this](const QString& text) { WMShowHint(text); };
  CoreHooks().StubSelected = [this](TSegment& stub) {
    if (!open_.empty()) CurrentView().RepaintObject(stub);
  };
  // A stop component asks the front panel to close: in the editor's run look that
  // stops the run, in a compiled program it ends the program.
  CoreHooks().StopRequested = [this] { frontPlatte_->close(); };
  qApp->installEventFilter(this);
}

// The dialogs that board objects open through the core's hooks, and the forms
// that several component types share, made once at start.
void TForm1::InstallDialogs() {
  auto* labelDlg = new TLabel_Dlg(this);
  SetEditLabelDialog([labelDlg](QString& text, TFont& font) { return labelDlg->Execute(text, font); });
  SetEditMacroDialog(EditMacroDesignation);
  SetEditPageDialog([this](int& page) {
    TNummer_Dlg dialog(this);
    dialog.NREdit->SetValue(page);
    if (ShowModal(dialog) != mrOk) return false;
    page = dialog.NREdit->Value();
    return true;
  });
  SetEditPinDialog(EditMacroPinName);
  CreateSharedDialogs();
}

TForm1::~TForm1() {
  qApp->removeEventFilter(this);
  SetStatusHandler(nullptr);
  CoreHooks().ShowHint = nullptr;
  CoreHooks().StubSelected = nullptr;
  CoreHooks().StopRequested = nullptr;
  SetEditLabelDialog(nullptr);
  SetEditMacroDialog(nullptr);
  SetEditPageDialog(nullptr);
  SetEditPinDialog(nullptr);
  FreeSharedDialogs();
  SetHiTimerExceptionHandler(nullptr);
  SetCtlTimerPoolExceptionHandler(nullptr);
  CoreHooks().ProcessMessages = nullptr;
  CoreHooks().AfterDeviceWait = nullptr;
  CoreHooks().Progress = nullptr;
  if (SimRunning) {
    SimRunning = false;
    root_->StopSimulation();
  }
  // Views go before their boards; the boards' removal events then find no tabs.
  while (open_.size() > 1)
    RemoveTab(int(open_.size()) - 1);
  delete open_[0];
  open_.clear();
  root_.reset();
}

bool TForm1::ShowAndStart() {
  macroFolder_ = settings_->ReadString(Directories, QStringLiteral("MACROS"), StartMacroFolder(ProgramDir));
  ProjectDir = WithSlash(settings_->ReadString(Directories, QStringLiteral("PROJECTS"), ProjectDir));
  ReadLocalSettings(*settings_);
  if (RuntimeMode) return FormShowRuntime();
  FormShowEditor();
  return true;
}

void TForm1::FormShowEditor() {
  setGeometry(DefaultGeometry());
  const TEditorSettings stored = ReadEditorSettings(*settings_, StoredBounds(*this));
  root_->ShowGrid = stored.Grid;
  Raster->setChecked(stored.Grid);
  textOnly_ = stored.TextOnly;
  CreateLibraryPanel();
  HintBtn->setChecked(stored.ComponentHints);
  ComponentHints = stored.ComponentHints;
  showHint_ = stored.ShowHint;
  Hinweistexte->setChecked(showHint_);
  // A maximised window is placed first: restored, it goes back there.
  PlaceByFrame(*frontPlatte_, stored.Panel);
  if (stored.PanelMaximised) frontPlatte_->showMaximized();
  if (stored.Maximised && !ScreenPositionsKnown()) {
    // A compositor may keep the size of the first picture as the maximised one,
    // and Qt may draw that picture before the compositor's maximised size arrives,
    // at the size the window had: it has the screen's, and the stored one when
    // restored.
    resize(screen()->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);
    PlaceByFrame(*this, stored.Window);
    show();
  } else {
    PlaceByFrame(*this, stored.Window);
    if (stored.Maximised)
      showMaximized();
    else
      show();
  }

  // A name with blanks arrives split into several arguments; an empty one ends it.
  QString project;
  for (const QString& word : options_.Arguments) {
    if (word.isEmpty()) break;
    project += project.isEmpty() ? word : QLatin1Char(' ') + word;
  }
  if (!project.isEmpty()) {
    OpenProject(project);
    ShowFrontPanel();
    frontPlatte_->RootDesign().ShowActivePanel();
  }
}

bool TForm1::FormShowRuntime() {
  const QString path = FindFile(QStringLiteral("comp.mod"), {ProgramDir});
  QString error = Tr("Die Datei \"comp.mod\" fehlt.", "The file \"comp.mod\" is missing.");
  if (!path.isEmpty()) {
    compiling_ = true;
    error = LoadProject(path);
    compiling_ = false;
  }
  if (!error.isEmpty()) {
    MessageDlg(Tr("Das Programm kann nicht starten.\r", "The program can't start.\r") + error,
               QStringLiteral("Tessovar"), TMsgIcon::Error);
    return false;
  }
  if (const QString hardware = FindFile(QStringLiteral("HARDWARE.INI"), {ProgramDir}); !hardware.isEmpty())
    LoadHardwareIni(*root_, hardware);
  if (!frontPanel_.Title.isEmpty()) setWindowTitle(frontPanel_.Title);
  // The editor is never shown, not even off screen, where a window manager may
  // move it back into sight: the front panel is the program's window, and
  // closing it closes the editor and so ends the program.
  SetMainWindow(frontPlatte_);
  FrontPanelStartRequest();
  return true;
}

void TForm1::TellSettingsError(const EStreamError& e) {
  if (settingsErrorTold_) return;
  settingsErrorTold_ = true;
  ShowError(QStringLiteral("Tessovar"), e.Message());
}

void TForm1::WriteSettings() {
  TIniFile& ini = *settings_;
  ini.WriteBool(Options, QStringLiteral("RASTER"), root_->ShowGrid);
  ini.WriteBool(Options, QStringLiteral("TextOnly"), textOnly_);
  ini.WriteBool(Options, QStringLiteral("HINT"), showHint_);
  ini.WriteBool(Options, QStringLiteral("COMPONENTHINT"), HintBtn->isChecked());
  ini.WriteBool(Options, QStringLiteral("FPMAX"), frontPlatte_->isMaximized());
  const QRect panel = StoredBounds(*frontPlatte_);
  ini.WriteInteger(Options, QStringLiteral("FPX"), panel.x());
  ini.WriteInteger(Options, QStringLiteral("FPY"), panel.y());
  ini.WriteInteger(Options, QStringLiteral("FPW"), panel.width());
  ini.WriteInteger(Options, QStringLiteral("FPH"), panel.height());
  ini.WriteBool(MainWindow, QStringLiteral("MAX"), isMaximized());
  const QRect g = StoredBounds(*this);
  ini.WriteInteger(MainWindow, QStringLiteral("X"), g.x());
  ini.WriteInteger(MainWindow, QStringLiteral("Y"), g.y());
  ini.WriteInteger(MainWindow, QStringLiteral("W"), g.width());
  ini.WriteInteger(MainWindow, QStringLiteral("H"), g.height());
  ini.WriteString(Directories, QStringLiteral("MACROS"), macroFolder_);
  ini.WriteString(Directories, QStringLiteral("PROJECTS"), ProjectDir);
  ini.UpdateFile();
}

void TForm1::SetProjectFileName(const QString& fileName) {
  projectFile_ = fileName;
  frontPlatte_->ProjectFileName = fileName;
  QString caption = QStringLiteral("Tessovar Kestra 3.0");
  // Linux names keep their case: another case names another file.
  if (!fileName.isEmpty()) caption += QStringLiteral(" - [") + fileName + QLatin1Char(']');
  setWindowTitle(caption);
}

void TForm1::WMShowHint(const QString& text) {
  if (text.isEmpty()) {
    hintBox_->hide();
    return;
  }
  hintBox_->ShowAt(text, mapFromGlobal(QCursor::pos()));
}

void TForm1::AppIdle() {
  hintBox_->hide();
  if (!open_.empty()) CurrentView().HideRubberBand();
}

void TForm1::FitFormsToScreen() {
  // The whole desktop, so that a window on a second screen stays where it is.
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  int place = 50;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
    if (w->x() > desktop.right() + 1 || w->y() > desktop.bottom() + 1) {
      w->move(place, place);
      place += 20;
    }
  }
}

void TForm1::ShowError(const QString& caption, const QString& text) {
  MessageDlg(text, caption, TMsgIcon::Error);
}

int TForm1::SaveQuestion() {
  // Logos, texts and frames on the panel are work too, with or without a circuit.
  if (RuntimeMode || (root_->Count() == 0 && frontPlatte_->RootDesign().Elements().empty())) return mrNo;
  return MessageDlg(Tr("Möchten Sie die aktuelle Schaltung speichern?", "Save changes?"),
                    QStringLiteral("Tessovar"), TMsgIcon::Question, TMsgButtons::YesNoCancel);
}

bool TForm1::AskSaveChanges() {
  const int answer = SaveQuestion();
  if (answer == mrYes) return Speichern1Click();
  return answer == mrNo;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (inRun_) {
    // Asked while the run goes on, so that Cancel keeps it; the save follows its end.
    if (!closeAfterRun_) {
      const int answer = SaveQuestion();
      if (answer == mrCancel) {
        event->ignore();
        return;
      }
      saveOnClose_ = answer == mrYes;
      closeAfterRun_ = true;
    }
    // The run ends after its current step; the window closes from the event loop then.
    SB_StopClick();
    event->ignore();
    return;
  }
  const bool answered = closeAnswered_;
  closeAnswered_ = false;
  if (answered ? saveOnClose_ && !Speichern1Click() : !AskSaveChanges()) {
    event->ignore();
    return;
  }
  try {
    if (RuntimeMode) {
      SaveHardwareIni(*root_, ProgramDir + QStringLiteral("HARDWARE.INI"));
    }
    if (RuntimeMode && frontPanel_.cb_Setup) {
      compiling_ = true;
      SaveProjectFile(ProgramDir + QStringLiteral("comp.mod"), *root_, frontPlatte_->Record(), true,
                      &frontPlatte_->RootDesign());
      compiling_ = false;
    }
    if (!RuntimeMode) {
      SaveDefaultSettings();
      NewProject();
      try {
        WriteSettings();
      } catch (const EStreamError& e) {
        TellSettingsError(e);
      }
    }
  } catch (const EStreamError& e) {
    compiling_ = false;
    ShowError(QStringLiteral("Tessovar"), e.Message());
  }
  RemovePortDriver();
  ClearComPorts();
  event->accept();
  // A compiled program's only window is its front panel: with it gone the program
  // ends. The editor's window was never shown, so its closing can't end it.
  if (RuntimeMode) {
    frontPlatte_->hide();
    QCoreApplication::quit();
  }
}
