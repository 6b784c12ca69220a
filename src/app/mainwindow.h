// The main window: the shell of the editor and of compiled programs. It owns the
// boards and their tabs, the settings, the menus and tool buttons, and the run
// loop that steps the circuit with its 50 ms tick.
#pragma once

#include "app/projectfile.h"
#include "app/recentfiles.h"
#include "platform/stream.h"

#include <QMainWindow>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QKeyEvent;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;
class THintBox;
class TProgressForm;
class TCtlHiTimer;
class TDesign;
class TFrontplatte;
class TIniFile;
class TIOBauteil;
class TMakro;
class TPlatine;
class TPlatineView;
class TPrintDlg;
class TSList;
class TReader;

// The editor is the program file named "tessovar30" (or "tessovar30.exe", in any
// letter case); every other name runs a compiled program.
bool IsEditorFileName(const QString& fileName);
// The step rate as the status line shows it: " Hz" below 10000, else kHz with one decimal.
QString RateText(int32_t steps);

// The settings of this machine, never of a project, that both starts take from
// the settings file: where the COM and LPT ports lead, the ports opened without
// asking, the USB ids of the development board and the vendor libraries.
void ReadLocalSettings(const TIniFile& ini);

// What the editor's start takes from its settings file for its windows and tools,
// each bound kept within what a window can be: a damaged file may hold any number.
struct TEditorSettings {
  bool Grid = false, TextOnly = false, ComponentHints = true, ShowHint = true;
  bool PanelMaximised = false;
  // Each the frame's top-left corner and the inner area's size.
  QRect Panel;
  bool Maximised = true;
  QRect Window;
};
// `window` gives each bound of the main window that the file lacks.
TEditorSettings ReadEditorSettings(const TIniFile& ini, const QRect& window);

// Asks once for the port ranges of every device of the circuit, listing them, and
// opens those allowed: called before the devices start.
void OpenPortsOfCircuit(const TPlatine& root);

struct TStartOptions {
  QString ProgramFile;   // path of the running program file
  QStringList Arguments; // command-line arguments after the program name
  bool Splash = true;    // the editor shows its title picture while it starts
};

class TForm1 final : public QMainWindow {
public:
  explicit TForm1(const TStartOptions& options);
  ~TForm1() override;

  // Shows the window and finishes the start: settings and the project named on the
  // command line in the editor; "comp.mod" and the run in a compiled program.
  // False when a compiled program can't start (the caller ends with an error).
  bool ShowAndStart();

  // The run loop: returns when the run ends. A request while running is ignored.
  void StartSimulation();
  // F9 and the start button: the run starts from the event loop, not inside a handler.
  void FrontPanelStartRequest();
  // Stop button, Esc and closing: only asks the loop to end after the current step.
  void SB_StopClick();
  void FrontPanelStopRequest() { SB_StopClick(); }
  // The front panel's hardware button: devices stop, are set up, and reopen while the run goes on.
  void FrontPanelHardware();
  // One 50 ms tick of the timer.
  void CtlHiTimer1Timer();

  // Files. Each reports its failure in a message box and returns false.
  bool OpenProject(const QString& fileName);
  bool SaveProject(const QString& fileName);
  void NewProject();
  bool AskSaveChanges();
  // The save question's answer (mrYes, mrNo, mrCancel); mrNo when there is nothing to ask.
  int SaveQuestion();
  const QString& ProjectFileName() const { return projectFile_; }

  TPlatine& RootBoard() const { return *root_; }
  TPlatine& CurrentBoard() const;
  TPlatineView& CurrentView() const { return *open_[current_]; }
  int OpenBoardCount() const { return int(open_.size()); }
  QTabBar& TabSet() const { return *tabSet_; }
  QString StatusText() const;
  const QString& SettingsFile() const { return settingsPath_; }
  const QString& MacroFolder() const { return macroFolder_; }

  // Boards, tabs and macros.
  void OpenMacroBoard(TMakro& macro);
  void ShowCircuit(int tab);
  void Makrofensterschliessen1Click();
  void naechstes1Click();

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void InstallDialogs();
  // A key that reached the panel after a click into the editor, handed to the
  // editor as its window would have taken it: its shortcut, else its focus.
  void HandKeyToEditor(const QKeyEvent& event);
  // The last click was into the editor, and the panel has not been activated since.
  bool keysToEditor_ = false;
  // Start-up and settings (mainwindow.cpp).
  void FormShowEditor();
  bool FormShowRuntime();
  void WriteSettings();
  // A settings file that can't be written is told once a session, not at every project opened.
  void TellSettingsError(const EStreamError& e);
  void SetProjectFileName(const QString& fileName);
  // Reads a project into a new board that replaces the root only on success;
  // returns the error text, empty on success.
  QString LoadProject(const QString& fileName);
  void ShowError(const QString& caption, const QString& text);

  // Menus, tool buttons and commands (mainwindow_commands.cpp).
  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  QAction* NewAction(const char* name, const QString& text, const QKeySequence& key = {});
  void UpdateHistoryMenu();
  void UpdateFileMenu();
  void UpdateEditMenu();
  void UpdateWindowMenu();
  void SpeedBtnClick(int tag);
  void SB_TextClick();
  void SyncToolButtons();
  void SB_RasterClick();
  void SB_Hilo1Click();
  void SB_StatusClick();
  void HintBtnClick();
  void HinweistexteClick();
  void EnableEditor(bool lock);
  void UpdateEditActions();
  void CopySelection();
  void Cut();
  void Paste();
  void Duplicate();
  void SelectAll();
  void DeleteSelected();
  void BringToFront();
  void SendToBack();
  void ShowComponentMenu(QPoint global);
  void UpdateComponentMenu();
  // The hover hint that a board asks for; an empty text hides it.
  void WMShowHint(const QString& text);
  // The cursor has left the board area: the board's hint and rubber band go.
  void AppIdle();
  // Windows that lie beyond the screen come back onto it, each 20 pixels below and right of the last.
  void FitFormsToScreen();
  void DateiNeuBtnClick();
  void ffnen2Click();
  bool Speichern1Click();
  bool Speichernals1Click();
  void Beispiele1Click();
  void HistoryClick(int number);
  void MakroSpeichern1Click();
  void Makroimportieren1Click();
  void Bearbeiten2Click();

  // Run loop (mainwindow_run.cpp).
  // Lets the user's input in between the devices' exchanges at the run's start;
  // false once that called the run off.
  bool TakeInputAtStart();
  void FinishRun();
  // The run panel's speed buttons, each showing, pressing and triggering its action.
  void CreateRunPanel();
  // A mouse move over the start button starts an armed run.
  void SB_StartMouseMove();

  // Boards and their events (mainwindow_boards.cpp).
  std::unique_ptr<TPlatine> CreateBoard();
  TPlatineView* AddView(TPlatine& board, const QString& caption);
  void RemoveTab(int tab);
  void InstallRoot(std::unique_ptr<TPlatine> board);
  void ComponentAdded(TPlatine& board, TIOBauteil& component, int fileVersion, TReader& reader);
  void ComponentDeleted(TPlatine& board, TIOBauteil& component);
  // The front panel (mainwindow_front.cpp).
  void CreateFrontPanel();
  void ShowFrontPanel();
  // The designer of the board being edited: the root's or a macro's.
  TDesign& CurrentDesign() const;
  // The front panel's settings file beside the open project.
  void SaveDefaultSettings();
  void FrontPanelRunLook(bool run);
  // In front of the (maximised) main window, not activated: the keys of the main window keep working.
  void ShowFrontPanelForRun();
  // The element of a component placed or read, then its record when one follows.
  void AddFrontElement(TPlatine& board, TIOBauteil& component, int fileVersion, TReader& reader);
  void WriteFrontElement(TIOBauteil& component, TWriter& writer);
  void RemoveFrontElement(TIOBauteil& component);
  void ReadMacroCallback(TPlatine& board, TMakro& macro, TReader& reader, int fileVersion);
  void MacroCaptionChanged(TMakro& macro);
  void BindMacro(TMakro& macro);

  TStartOptions options_;
  std::unique_ptr<TIniFile> settings_;
  QString settingsPath_;
  TRecentFiles history_;
  std::unique_ptr<TPlatine> root_;
  std::vector<TPlatineView*> open_; // open boards, root first; tab i shows open_[i]
  int current_ = 0;
  TMemoryStream clipboard_;
  TFrontPanelRecord frontPanel_;
  TFrontplatte* frontPlatte_ = nullptr;
  QString projectFile_;
  QString macroFolder_;
  bool compiling_ = false; // "comp.mod" is read or written
  bool settingsErrorTold_ = false;
  bool loadingProject_ = false; // its window record decides the pages, once it is read
  // The macro whose inner board is being read: its pins, inversions included, are
  // read already, so its macro pins must not resize it one by one.
  TMakro* readingMacro_ = nullptr;
  // Settings kept for the palette and the front panel, written back as read.
  bool textOnly_ = false;
  bool showHint_ = true;

  // Run state.
  TCtlHiTimer* CtlHiTimer1 = nullptr;
  bool inRun_ = false;       // from the start of a run until its teardown is done
  bool startArmed_ = false;  // SB_Start clicked; the next mouse move over it starts
  bool startQueued_ = false; // a start waits in the event queue; a stop cancels it
  bool settingUp_ = false;   // the circuit and its devices are prepared for the run
  bool calledOff_ = false;   // a stop or a close came meanwhile: the run does not begin
  bool closeAfterRun_ = false;
  // The close that follows a run was answered before it: save first (Yes) or not (No).
  bool closeAnswered_ = false;
  bool saveOnClose_ = false;
  int tickCounter_ = 0;
  int64_t nextTick_ = 0;  // clock count of the next 50 ms tick
  QString runError_;      // the first failure of a run, shown after it ended
  int componentHelp_ = 0; // help context of the component the context menu names
  // A failing control timer is reported once.
  bool poolErrorShown_ = false;

  // Widgets and commands.
  QTabBar* tabSet_ = nullptr;
  QStackedWidget* boards_ = nullptr;
  QLabel* Status = nullptr;
  THintBox* hintBox_ = nullptr;
  TProgressForm* progress_ = nullptr;
  QMenu* Datei1 = nullptr;
  QMenu* Bearbeiten1 = nullptr;
  QMenu* Option = nullptr;
  QMenu* Fenster1 = nullptr;
  QMenu* Hilfe1 = nullptr;
  QMenu* BauteilMenu = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QAction *DateiNeuBtn = nullptr, *ffnen2 = nullptr, *Speichern1 = nullptr, *Speichernals1 = nullptr,
          *Beispiele1 = nullptr, *Makroimportieren1 = nullptr, *MakroSpeichern1 = nullptr,
          *Beenden1 = nullptr;
  QAction* History[TRecentFiles::Count] = {};
  QAction* HistorySeparator = nullptr;
  QAction *Ausschneiden1 = nullptr, *Kopieren1 = nullptr, *Einfgen1 = nullptr, *Duplizieren1 = nullptr,
          *Allesauswhlen1 = nullptr, *Lschen1 = nullptr, *Nachvornesetzen1 = nullptr,
          *Nachhintensetzen1 = nullptr;
  QAction *Hilfe2 = nullptr, *Ausschneiden2 = nullptr, *Kopieren = nullptr, *Einfgen = nullptr,
          *Duplizieren = nullptr, *Lschen2 = nullptr, *NachVorn = nullptr, *NachHinten = nullptr,
          *Bearbeiten2 = nullptr;
  QAction *Raster = nullptr, *Hinweistexte = nullptr;
  QAction* Hardwareverbindungen1 = nullptr;
  QAction *naechstes1 = nullptr, *Makrofensterschliessen1 = nullptr;
  QAction *Index = nullptr, *Info = nullptr, *Homepage = nullptr;
  QAction *ZoomPlus = nullptr, *ZoomMinus = nullptr, *ZoomPage = nullptr, *ZoomObjects = nullptr,
          *ZoomMarked = nullptr, *TextBtn = nullptr;
  QAction *SB_Start = nullptr, *SB_Stop = nullptr, *SB_HILO = nullptr, *SB_Status = nullptr,
          *HintBtn = nullptr;
  QAction *StandardBtn = nullptr, *LineBtn = nullptr, *ZoomBtn = nullptr;
  QAction *StartKey = nullptr, *StopKey = nullptr;
  QAction *SB_Front = nullptr, *FPAnzeigen = nullptr;
  QMenu* Frontplatte1 = nullptr;
  QActionGroup* modeGroup_ = nullptr;

  // ---- Board editor commands (mainwindow_commands.cpp) ----
  void MirrorSelected();
  void EditSelected();
  // The copied selection on the system clipboard: its picture and its circuit stream.
  void PublishClipboard();
  QAction *Tauschen = nullptr, *Eigenschaften = nullptr;

  // ---- Library panel (mainwindow_library.cpp) ----
public:
  class TLibraryPanel& LibraryPanel() const {
    return *P_Bibo;
  }
  // A prototype picked in the palette (its one-object circuit stream) or a macro
  // file of the macro page follows the mouse on the current board until dropped.
  void InsertFromLibrary(TStream& pick);
  void InsertMacroFromLibrary(const QString& macroFile);

private:
  void CreateLibraryPanel();
  // Lets a circuit body or a macro file follow the mouse on the current board.
  void Place(TStream& pick, bool fromPalette);
  void PlaceMacroFile(const QString& macroFile, bool fromPalette);
  TLibraryPanel* P_Bibo = nullptr;

  // ---- Parts list and printing (mainwindow_print.cpp) ----
public:
  // Builds the parts list of the current board and shows it.
  void SB_SListClick();
  // The print preview of the current board.
  void Drucken1Click();
  TSList* PartsListWindow() const { return SList; }

private:
  void CreatePrintActions();
  QAction *Drucken1 = nullptr, *Stueckliste = nullptr;
  TSList* SList = nullptr;
  TPrintDlg* PrintDlg = nullptr;

  // ---- Compiler (mainwindow_compile.cpp) ----
public:
  // Proposes the target folder and program name and shows the compiler dialog.
  void CompilierenClick();
  class TCompiler& CompilerDialog() const {
    return *Compiler;
  }
  // Checks or makes the target folder, then compiles into it.
  void CompileBtnClick();

private:
  // True when the folder exists and may be overwritten, or was made.
  bool CheckTargetDir(const QString& folder);
  void Compile(const QString& programPath);
  QAction* Compilieren = nullptr;
  TCompiler* Compiler = nullptr;
};
