// The front-panel window: the root designer under page tabs, the edit and run
// looks, the window record and the page activation.
#pragma once

#include "frontpanel/fp_record.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QPrinter;
class QTabBar;
class QToolBar;
class TDesign;
class THintBox;
class TIniFile;
class QFrame;
class QToolButton;

// The settings file kept beside a project: folder, upper-case base name, "_Default.set".
QString DefaultSettingsFile(const QString& projectFile);
QString ExtractUpperBaseName(const QString& fileName);
// Opens a project's help document with the desktop. Only document types are
// opened, never a program; a file of that name in the program folder is taken
// first. False when the file is missing or not a document.
bool OpenHelpDocument(const QString& file);

class TFrontplatte final : public QWidget {
public:
  explicit TFrontplatte(QWidget* parent = nullptr);
  ~TFrontplatte() override;
  // The program's one front-panel window, or null; the page activation finds it here.
  static TFrontplatte* Instance();

  TDesign& RootDesign() const { return *design_; }
  // The designer the window shows: the root's or a macro's.
  TDesign& ShownDesign() const;
  QTabBar& Tabs() const { return *tabs_; }
  bool RunLook() const { return runLook_; }
  void SetRunMode(bool run);
  // The designer and every designer nested in it take the look; the shown one
  // keeps the mouse, its elements and nested designers get it only while operating.
  void SetEditMode(TDesign& design, bool editing);
  // Shows the root's or a macro's designer in the window; the one shown before
  // goes back to its place in the designer that holds it.
  void ShowDesign(TDesign* design);
  // Any tool of the tool panel shows, and the root designer is shown.
  bool ToolsVisible() const;
  // The hover hint above the cursor; an empty text hides it.
  void ShowHintBox(const QString& text);
  THintBox& HintBox() const { return *hintBox_; }
  // The window icon from a file (one of that name in the program folder first);
  // the application's icon and no name when there is none.
  void LoadIcon(const QString& file);

  // The window record: applied from a project, collected for writing one.
  // Records older than version 3 lacked the bars that now take room in the window.
  void ApplyRecord(const TFrontPanelRecord& record, int fileVersion = 3);
  TFrontPanelRecord Record() const;
  const TFrontPanelRecord& Options() const { return options_; }

  // Adds pages until every element's page exists.
  void CheckeFrontplattenNummern();
  // Shows a page as its tab does; pages that don't exist are ignored.
  void ActivatePage(int page);
  QString GetPanelCaption() const;
  // Page commands of the tab menu: a new page takes the selection; only an empty
  // page can be deleted, later pages move down; a page swaps with its neighbour.
  void AddPage();
  // Appends a page captioned as the next one; false, and says so, when the
  // panel has all the pages it may have.
  bool AppendPage();
  bool DeletePage();
  void MovePage(int direction);
  void RenamePage();
  // The properties dialog; on OK the options, colour and hints apply at once.
  void SetupBtnClick();
  // The window caption of the root panel, at most 50 characters.
  void SetTitle(const QString& title);
  // Removes every element of the root designer.
  void CloseAllPanels();

  // Settings files: the window placement and every element's operating state.
  void WritePlacement(TIniFile& ini) const;
  void ReadPlacement(TIniFile& ini);
  // An ".EST" file: its old sections go, the project's name and the states come in.
  void SaveSettings(const QString& path, const QString& projectFile);
  // Loads an ".EST" file after its checks; false when the user was told it holds no setting.
  bool LoadSettings(const QString& path);
  // A compiled program's file holds the window's normal bounds, shown, whatever state it has here.
  void SaveDefaultSettings(const QString& projectFile, bool shownNormal = false);
  void LoadDefaultSettings(const QString& projectFile);
  // The run look's F2 and F3: the file dialogs, then the two above.
  void SaveBtnClick(const QString& projectFile);
  void OpenBtnClick();
  // The run look's F1: the project's help document.
  void HelpBtnClick();
  // The run look's F4 and F5: the window's picture to the clipboard or the printer.
  void CopyBtnClick();
  void PrintBtnClick();

  // The open project, which names the settings files.
  QString ProjectFileName;
  std::function<void()> OnStop;
  std::function<void()> OnStart;
  // Closing the window of a compiled program ends the program.
  std::function<void()> OnClose;
  // The run look's hardware configuration (F6).
  std::function<void()> OnHardware;
  // Readies the printer for a print of the panel; false when the user cancels.
  std::function<bool(QPrinter&)> OnPrinterSetup;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  static constexpr const char* RunToolNames[] = {"OpenBtn", "SaveBtn", "PrintBtn", "CopyBtn",
                                                 "HWBtn",   "DlgBtn",  "HintBtn",  "HelpBtn"};
  void TabChanged();
  // Appends tabs without a layout of the bar per tab. It hides the bar: the tab
  // change after it shows the bar again.
  void AppendTabs(const QStringList& captions);
  void CreateToolBars();
  void CreateStatusbar();
  QAction* AddTool(QToolBar* bar, const char* name, const QString& hint, int icon);
  void SetGrid(int grid);
  // Held, the grid button shows the grid on the shown designer.
  void ShowGrid(bool on);
  // The tool panel and its divider follow the tools that show.
  void UpdateToolPanel();
  // Run look: element hints as tool tips while the window's hints are on.
  void ApplyElementHints();
  bool RunToolVisible() const;
  // The placement as the given state (0 normal, 1 minimised, 2 maximised) would write it.
  void WritePlacement(TIniFile& ini, int state) const;
  // Heights of the bars that the run look hides; the window record and the settings
  // files keep edit-look heights.
  int HiddenBarsHeight() const;
  // The run look's border; the height changes by the bars shown or hidden.
  void ApplyBorder(int heightChange);
  // Stored bounds, the frame at their top-left, taken whatever the border allows the user.
  void SetBounds(const QRect& bounds);
  // A run-look button, or null when the look or the options hide it.
  QAction* RunTool(const char* name) const;

  QWidget* toolPanel_;
  QToolBar* toolBar1_;
  QToolBar* toolBar2_;
  QToolBar* statusbar_;

  QFrame* splitter1_;
  QFrame* trennerPanel_;
  QToolButton* zeichneRaster_;
  QPointer<QWidget> gridOverlay_;

  TDesign* design_;
  QPointer<TDesign> shown_;
  // Where the shown macro designer lives in the designer that holds it.
  QRect shownHome_;
  THintBox* hintBox_;
  QTabBar* tabs_;
  TFrontPanelRecord options_;
  QString lastSettingsFile_;
  bool runLook_ = false;
};
