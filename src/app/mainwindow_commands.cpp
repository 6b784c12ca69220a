// The main window's menus, tool buttons and keys, and the editing and view
// commands they start. Editing commands act only while no run is going on.
#include "app/boardview.h"
#include "app/dialogs_info.h"
#include "app/dialogs_label.h"
#include "app/library.h"
#include "app/mainwindow.h"
#include "controls/hintbox.h"
#include "controls/moretools.h"
#include "core/globals.h"
#include "core/iobauteil.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/segment.h"
#include "core/sprachen.h"
#include "frontpanel/frontplatte.h"
#include "hardware/hardwaredlg.h"
#include "platform/canvas.h"
#include "platform/color.h"
#include "platform/menuletters.h"

#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QSvgGenerator>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

// Edit mode and cursor of the tool button with this tag.
struct TModeTool {
  // The tag is the number SpeedBtnClick gets from a mode button; mode and cursor are passed on
  // unchanged to each view's SetMode.
  int tag, mode, cursor;
};
// The three tags match the mode buttons set up in CreateActions: tag 1 (StandardBtn) gives mode 1
// with cursor 0, tag 2 (ZoomBtn) gives mode 0 with cursor 1, and tag 3 (LineBtn) gives mode 2 with
// cursor -1. These are the same pairs that AddView picks and that SyncToolButtons reads back.
constexpr TModeTool ModeTools[] = {{1, 1, 0}, {2, 0, 1}, {3, 2, -1}};

// A vector drawing grows with every line and text it holds, some 3 KB a
// component and 13 KB a counter: beyond this many components the picture alone
// goes along, which keeps within its pixels whatever is copied.
constexpr int MaxSvgComponents = 400;

// The selection as drawn into `picture`, as vector drawing: the same pixel grid
// and physical size, so both formats show the circuit alike.
QByteArray SelectionSvg(TPlatine& board, const QImage& picture) {
  TRect b;
  board.SelectionBounds(true, b);
  QBuffer buffer;
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  // The size and the view box both equal the picture's size, so one SVG unit is one pixel of the
  // PNG that goes to the clipboard with it.
  svg.setSize(picture.size());
  svg.setViewBox(QRect(QPoint(), picture.size()));
  // Dots per inch come from dots per metre times 0.0254. For example, 3780 dots per metre gives
  // 96. A picture with no resolution still gets at least 1.
  svg.setResolution(std::max(1, qRound(picture.dotsPerMeterX() * 0.0254)));
  // Pixels per 254 board units, from the picture's resolution at 0.2 mm a unit.
  const int ppu = std::max(1, qRound(picture.dotsPerMeterX() * 254 * 0.0002));
  // For example, 3780 dots per metre times 254 times 0.0002 is about 192 pixels per 254 board
  // units, since 254 units of 0.2 mm are 50.8 mm. The minimum of 1 keeps the scale from being
  // zero.
  PaintSelectionOn(svg, board, b, ppu); // the document is complete once its painter has ended
  return buffer.data();
}

} // namespace

QAction* TForm1::NewAction(const char* name, const QString& text, const QKeySequence& key) {
  auto* action = new QAction(text, this);
  action->setObjectName(QLatin1String(name));
  // The icon is looked up by the action's object name, so renaming an action also changes the
  // glyph resource it looks for.
  const QString glyph = QStringLiteral(":/glyphs/%1.xpm").arg(QLatin1String(name));
  // If no glyph exists, the action has text only; a missing resource is not an error.
  if (QFile::exists(glyph)) action->setIcon(GlyphIcon(QImage(glyph), clBtnFace));
  // An empty key sequence leaves the action with no shortcut at all.
  if (!key.isEmpty()) {
    action->setShortcut(key);
    // One press acts once, however long the key is held.
    action->setAutoRepeat(false);
  }
  return action;
}

void TForm1::CreateActions() {
  // Every action is parented to the window and stored in a member. CreateMenus and CreateToolBars
  // add these pointers, so this method has to run before them.
  DateiNeuBtn = NewAction("DateiNeuBtn", Tr("&Neu", "&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
  DateiNeuBtn->setToolTip(QStringLiteral("Neu"));
  connect(DateiNeuBtn, &QAction::triggered, this, [this] { DateiNeuBtnClick(); });
  ffnen2 = NewAction("ffnen2", Tr("Ö&ffnen...", "&Open..."), QKeySequence(Qt::CTRL | Qt::Key_L));
  ffnen2->setToolTip(Tr("Öffnen", "Open"));
  connect(ffnen2, &QAction::triggered, this, [this] { ffnen2Click(); });
  Speichern1 = NewAction("Speichern1", Tr("&Speichern", "&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
  Speichern1->setToolTip(Tr("Speichern", "Save"));
  connect(Speichern1, &QAction::triggered, this, [this] { Speichern1Click(); });
  Speichernals1 = NewAction("Speichernals1", Tr("Speichern &unter..", "Save &as..."));
  connect(Speichernals1, &QAction::triggered, this, [this] { Speichernals1Click(); });
  Beispiele1 =
      NewAction("Beispiele1", Tr("&Beispiele...", "&Examples..."), QKeySequence(Qt::CTRL | Qt::Key_B));
  connect(Beispiele1, &QAction::triggered, this, [this] { Beispiele1Click(); });
  Makroimportieren1 = NewAction("Makroimportieren1", Tr("&Makro importieren...", "&Import macro..."),
                                QKeySequence(Qt::CTRL | Qt::Key_I));
  connect(Makroimportieren1, &QAction::triggered, this, [this] { Makroimportieren1Click(); });
  MakroSpeichern1 = NewAction("MakroSpeichern1", Tr("Als Makro s&peichern...", "Save as &macro..."),
                              QKeySequence(Qt::CTRL | Qt::Key_M));
  connect(MakroSpeichern1, &QAction::triggered, this, [this] { MakroSpeichern1Click(); });
  // Each history entry passes its 1-based position to HistoryClick, so the first entry calls
  // HistoryClick(1). The captions and visibility are filled in later, by UpdateHistoryMenu and
  // UpdateFileMenu.
  for (int i = 0; i < TRecentFiles::Count; ++i) {
    History[i] = new QAction(this);
    History[i]->setObjectName(QStringLiteral("History%1").arg(i + 1));
    connect(History[i], &QAction::triggered, this, [this, i] { HistoryClick(i + 1); });
  }
  Compilieren = NewAction("Compilieren", Tr("&Compilieren...", "&Compile..."));
  connect(Compilieren, &QAction::triggered, this, [this] { CompilierenClick(); });
  Beenden1 = NewAction("Beenden1", Tr("&Beenden", "&Quit"));
  // Quitting goes through the window's normal close, not a handler of its own.
  connect(Beenden1, &QAction::triggered, this, &QWidget::close);

  Ausschneiden1 = NewAction("Ausschneiden1", Tr("A&usschneiden", "&Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
  Ausschneiden1->setToolTip(QStringLiteral("Ausschneiden"));
  connect(Ausschneiden1, &QAction::triggered, this, [this] { Cut(); });
  Kopieren1 = NewAction("Kopieren1", Tr("Kopieren", "&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  Kopieren1->setToolTip(QStringLiteral("Kopieren"));
  connect(Kopieren1, &QAction::triggered, this, [this] { CopySelection(); });
  Einfgen1 = NewAction("Einfgen1", Tr("&Einfügen", "&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  Einfgen1->setToolTip(Tr("Einfügen", "Paste"));
  connect(Einfgen1, &QAction::triggered, this, [this] { Paste(); });
  Duplizieren1 =
      NewAction("Duplizieren1", Tr("&Duplizieren", "&Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D));
  Duplizieren1->setToolTip(Tr("Duplizieren", "Duplicate"));
  connect(Duplizieren1, &QAction::triggered, this, [this] { Duplicate(); });
  Allesauswhlen1 =
      NewAction("Allesauswhlen1", Tr("&Alles auswählen", "&Select all"), QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(Allesauswhlen1, &QAction::triggered, this, [this] { SelectAll(); });
  Lschen1 = NewAction("Lschen1", Tr("&Löschen", "&Delete"), QKeySequence(Qt::Key_Delete));
  Lschen1->setToolTip(Tr("Löschen", "Delete"));
  connect(Lschen1, &QAction::triggered, this, [this] { DeleteSelected(); });
  Nachvornesetzen1 = NewAction("Nachvornesetzen1", Tr("Nach &vorne setzen", "&To front"),
                               QKeySequence(Qt::SHIFT | Qt::Key_PageUp));
  connect(Nachvornesetzen1, &QAction::triggered, this, [this] { BringToFront(); });
  Nachhintensetzen1 = NewAction("Nachhintensetzen1", Tr("Nach &hinten setzen", "To &back"),
                                QKeySequence(Qt::SHIFT | Qt::Key_PageDown));
  connect(Nachhintensetzen1, &QAction::triggered, this, [this] { SendToBack(); });

  // The board's context menu.
  Hilfe2 = NewAction("Hilfe2", QString());
  // The help context is read when the action fires; UpdateComponentMenu stores it while preparing
  // the menu, before the menu pops up.
  connect(Hilfe2, &QAction::triggered, this, [this] { ShowHelp(componentHelp_); });
  Ausschneiden2 = NewAction("Ausschneiden2", QStringLiteral("Ausschneiden"));
  connect(Ausschneiden2, &QAction::triggered, this, [this] { Cut(); });
  Kopieren = NewAction("Kopieren", QStringLiteral("Kopieren"));
  connect(Kopieren, &QAction::triggered, this, [this] { CopySelection(); });
  Einfgen = NewAction("Einfgen", Tr("Einfügen", "Paste"));
  connect(Einfgen, &QAction::triggered, this, [this] { Paste(); });
  Duplizieren = NewAction("Duplizieren", Tr("Duplizieren", "Duplicate"));
  connect(Duplizieren, &QAction::triggered, this, [this] { Duplicate(); });
  Lschen2 = NewAction("Lschen2", Tr("Löschen", "Delete"));
  connect(Lschen2, &QAction::triggered, this, [this] { DeleteSelected(); });
  NachVorn = NewAction("NachVorn", Tr("Nach vorne setzen", "To front"));
  connect(NachVorn, &QAction::triggered, this, [this] { BringToFront(); });
  NachHinten = NewAction("NachHinten", Tr("Nach hinten setzen", "To back"));
  connect(NachHinten, &QAction::triggered, this, [this] { SendToBack(); });
  Tauschen = NewAction("Tauschen", Tr("Drehen", "Rotate"));
  connect(Tauschen, &QAction::triggered, this, [this] { MirrorSelected(); });
  Eigenschaften = NewAction("Eigenschaften", Tr("Eigenschaften", "Properties"));
  connect(Eigenschaften, &QAction::triggered, this, [this] { EditSelected(); });
  Bearbeiten2 = NewAction("Bearbeiten2", Tr("Makro bearbeiten", "Edit macro"));
  connect(Bearbeiten2, &QAction::triggered, this, [this] { Bearbeiten2Click(); });

  Hardwareverbindungen1 =
      NewAction("Hardwareverbindungen1", Tr("Hardware - Übersicht...", "Hardware - Overview..."),
                QKeySequence(Qt::CTRL | Qt::Key_H));
  // The overview is always built from the root board, whichever tab is showing.
  connect(Hardwareverbindungen1, &QAction::triggered, this,
          [this] { ShowHardwareOverview(RootBoard(), this); });
  Raster = NewAction("Raster", Tr("&Raster", "&Grid"));
  Raster->setToolTip(Tr("Raster", "Grid"));
  Raster->setCheckable(true);
  // The trigger has already flipped the check mark, but SB_RasterClick sets it again from the root
  // board's flag, so the two can't drift apart.
  connect(Raster, &QAction::triggered, this, [this] { SB_RasterClick(); });
  Hinweistexte = NewAction("Hinweistexte", Tr("&Hinweistexte", "&Show hints"));
  Hinweistexte->setCheckable(true);
  connect(Hinweistexte, &QAction::triggered, this, [this] { HinweistexteClick(); });

  naechstes1 = NewAction("naechstes1", Tr("&Nächstes", "&Next"), QKeySequence(Qt::CTRL | Qt::Key_Tab));
  connect(naechstes1, &QAction::triggered, this, [this] { naechstes1Click(); });
  Makrofensterschliessen1 =
      NewAction("Makrofensterschliessen1", Tr("Makro&fenster schliessen", "&Close macro"),
                QKeySequence(Qt::CTRL | Qt::Key_F4));
  connect(Makrofensterschliessen1, &QAction::triggered, this, [this] { Makrofensterschliessen1Click(); });

  Index = NewAction("Index", Tr("&Hilfethemen", "&Contents"), QKeySequence(Qt::CTRL | Qt::Key_F1));
  // Help with context 0, the same call the F1 key makes.
  connect(Index, &QAction::triggered, this, [] { ShowHelp(0); });
  Info = NewAction("Info", QStringLiteral("I&nfo..."));
  connect(Info, &QAction::triggered, this, [this] { ShowInfoBox(this); });
  Homepage = NewAction("Homepage", Tr("Tessovar im &Internet", "Tessovar on the &web"));
  connect(Homepage, &QAction::triggered, this, [] { OpenMakerWebPage(); });

  TextBtn = NewAction("ToolButton15", Tr("Neuer Text", "Label"));
  connect(TextBtn, &QAction::triggered, this, [this] { SB_TextClick(); });
  ZoomPlus = NewAction("ZoomPlus", QStringLiteral("Zoom (plus)"));
  // Both zoom steps centre on the middle of the viewport, not on the cursor.
  connect(ZoomPlus, &QAction::triggered, this,
          [this] { CurrentView().ZoomIn(CurrentView().viewport()->rect().center()); });
  ZoomMinus = NewAction("ZoomMinus", QStringLiteral("Zoom (minus)"));
  connect(ZoomMinus, &QAction::triggered, this,
          [this] { CurrentView().ZoomOut(CurrentView().viewport()->rect().center()); });
  ZoomPage = NewAction("ZoomPage", Tr("Zoom (ganzer Arbeitsbereich)", "Zoom (page)"));
  connect(ZoomPage, &QAction::triggered, this, [this] { CurrentView().ZoomAll(); });
  ZoomObjects = NewAction("ZoomObjects", Tr("Zoom (alle Objekte)", "Zoom (objects)"));
  connect(ZoomObjects, &QAction::triggered, this, [this] { CurrentView().ZoomToObjects(false); });
  ZoomMarked = NewAction("ZoomMarked", Tr("Zoom (alle markierten Objekte)", "Zoom (marked objects)"));
  connect(ZoomMarked, &QAction::triggered, this, [this] { CurrentView().ZoomToObjects(true); });

  // The run panel.
  SB_Start = NewAction("SB_Start", Tr("Start (F9)", "Start (F9)"));
  SB_Stop = NewAction("SB_Stop", Tr("Stop (ESC)", "Stop (ESC)"));
  auto* runGroup = new QActionGroup(this);
  // A QActionGroup is exclusive by default, so checking Start unchecks Stop and the other way
  // round.
  for (QAction* a : {SB_Start, SB_Stop}) {
    a->setCheckable(true);
    runGroup->addAction(a);
  }
  // Start only sets startArmed_, while Stop calls SB_StopClick at once.
  connect(SB_Start, &QAction::triggered, this, [this] { startArmed_ = true; });
  connect(SB_Stop, &QAction::triggered, this, [this] { SB_StopClick(); });
  SB_HILO = NewAction("SB_HILO", Tr("Leitungszustand anzeigen", "Show wire status"));
  SB_HILO->setCheckable(true);
  connect(SB_HILO, &QAction::triggered, this, [this] { SB_Hilo1Click(); });
  SB_Status = NewAction("SB_Status", Tr("Bauteilzustand anzeigen", "Show pin status"));
  SB_Status->setCheckable(true);
  connect(SB_Status, &QAction::triggered, this, [this] { SB_StatusClick(); });
  HintBtn = NewAction("HintBtn", Tr("Bauteilhinweise anzeigen", "Show component hints"));
  HintBtn->setCheckable(true);
  connect(HintBtn, &QAction::triggered, this, [this] { HintBtnClick(); });
  StandardBtn = NewAction("StandardBtn", Tr("Standard", "Edit"));
  LineBtn = NewAction("LineBtn", Tr("Verbindungen", "Connect"));
  ZoomBtn = NewAction("ZoomBtn", QStringLiteral("Zoom"));
  modeGroup_ = new QActionGroup(this);
  // These tags are the ones listed in ModeTools, which SpeedBtnClick searches.
  const std::pair<QAction*, int> modeButtons[] = {{StandardBtn, 1}, {ZoomBtn, 2}, {LineBtn, 3}};
  for (auto [action, tag] : modeButtons) {
    action->setCheckable(true);
    modeGroup_->addAction(action);
    // The init-capture copies the tag into each lambda, so each button keeps its own number after
    // the loop has moved on.
    connect(action, &QAction::triggered, this, [this, tag = tag] { SpeedBtnClick(tag); });
  }

  // Keys of the window itself.
  StartKey = NewAction("StartKey", QString(), QKeySequence(Qt::Key_F9));
  connect(StartKey, &QAction::triggered, this, [this] { FrontPanelStartRequest(); });
  StopKey = NewAction("StopKey", QString(), QKeySequence(Qt::Key_Escape));
  connect(StopKey, &QAction::triggered, this, [this] { FrontPanelStopRequest(); });
  auto* helpKey = NewAction("HelpKey", QString(), QKeySequence(Qt::Key_F1));
  connect(helpKey, &QAction::triggered, this, [] { ShowHelp(0); });
  // These actions appear in no menu or tool bar. Adding them to the window is what lets their
  // shortcuts work at all.
  addActions({StartKey, StopKey, helpKey});
  CreatePrintActions();
}

void TForm1::CreateMenus() {
  // "&Frontplatte" and "&Fenster" share a letter, as "&File" and "&Front panel" do.
  OpenFirstMenuOfLetter(*menuBar());
  Datei1 = menuBar()->addMenu(Tr("&Datei", "&File"));
  Datei1->setObjectName(QStringLiteral("Datei1"));
  Datei1->addActions({DateiNeuBtn, ffnen2, Speichern1, Speichernals1});
  Datei1->addSeparator();
  Datei1->addActions({Beispiele1, Makroimportieren1, MakroSpeichern1, Drucken1});
  // A compiled program can't compile itself.
  Datei1->addSeparator()->setVisible(!RuntimeMode);
  Datei1->addAction(Compilieren);
  Compilieren->setVisible(!RuntimeMode);
  Datei1->addSeparator();
  for (QAction* h : History)
    Datei1->addAction(h);
  // UpdateFileMenu hides this separator when the first history entry is hidden, so an empty
  // history leaves no stray line.
  HistorySeparator = Datei1->addSeparator();
  Datei1->addAction(Beenden1);
  // Enabled states and history visibility are worked out each time the menu opens, not kept up to
  // date all along.
  connect(Datei1, &QMenu::aboutToShow, this, [this] { UpdateFileMenu(); });

  Bearbeiten1 = menuBar()->addMenu(Tr("&Bearbeiten", "&Edit"));
  Bearbeiten1->setObjectName(QStringLiteral("Bearbeiten1"));
  Bearbeiten1->addActions({Ausschneiden1, Kopieren1, Einfgen1, Duplizieren1, Allesauswhlen1, Lschen1});
  Bearbeiten1->addSeparator();
  Bearbeiten1->addActions({Nachvornesetzen1, Nachhintensetzen1});
  connect(Bearbeiten1, &QMenu::aboutToShow, this, [this] { UpdateEditMenu(); });

  Option = menuBar()->addMenu(Tr("&Optionen", "&Options"));
  Option->setObjectName(QStringLiteral("Option"));
  Option->addActions({Hardwareverbindungen1, Stueckliste, Raster, Hinweistexte});

  Fenster1 = menuBar()->addMenu(Tr("&Fenster", "&Window"));
  Fenster1->setObjectName(QStringLiteral("Fenster1"));
  Fenster1->addActions({naechstes1, Makrofensterschliessen1});
  connect(Fenster1, &QMenu::aboutToShow, this, [this] { UpdateWindowMenu(); });

  Hilfe1 = menuBar()->addMenu(QStringLiteral("&?"));
  Hilfe1->setObjectName(QStringLiteral("Hilfe1"));
  Hilfe1->addActions({Index, Homepage, Info});

  // This menu has no place in the menu bar; ShowComponentMenu pops it up where the view asked for
  // it.
  BauteilMenu = new QMenu(this);
  BauteilMenu->setObjectName(QStringLiteral("BauteilMenu"));
  BauteilMenu->addAction(Hilfe2);
  BauteilMenu->addSeparator();
  BauteilMenu->addActions({Ausschneiden2, Kopieren, Einfgen, Duplizieren, Lschen2, NachVorn, NachHinten});
  BauteilMenu->addSeparator();
  BauteilMenu->addActions({Tauschen, Eigenschaften, Bearbeiten2});
}

void TForm1::ShowComponentMenu(QPoint global) {
  // While a run is going on, a right click on the board shows nothing.
  if (inRun_) return;
  UpdateComponentMenu();
  BauteilMenu->popup(global);
}

void TForm1::UpdateComponentMenu() {
  UpdateEditActions();
  const TPlatine& board = CurrentBoard();
  const bool selection = board.HasSelection();
  // Each selection-based entry follows HasSelection. Paste follows whether the board can take the
  // internal clipboard, and Rotate needs exactly what OneComponentSelected reports.
  for (QAction* a : {Ausschneiden2, Kopieren, Duplizieren, Lschen2, NachVorn, NachHinten})
    a->setEnabled(selection);
  Einfgen->setEnabled(board.CanPaste(clipboard_));
  Tauschen->setEnabled(board.OneComponentSelected());
  // Properties is enabled once any selected object is not a wire segment; a selection of segments
  // only leaves it off.
  Eigenschaften->setEnabled(std::any_of(board.Objects.begin(), board.Objects.end(), [](const auto& o) {
    return o->Selected && !dynamic_cast<const TSegment*>(o.get());
  }));
  const TIOBauteil* component = board.GetSelectedComponent();
  // The help entry is hidden whenever GetSelectedComponent gives null, and the method stops there
  // with componentHelp_ left as it was.
  Hilfe2->setVisible(component != nullptr);
  if (!component) return;
  QString caption = component->PaletteCaption;
  // A palette caption split by a carriage return becomes one menu line. For example, "AND\rGate"
  // shows as "Help for ´AND Gate´".
  caption.replace(QLatin1Char('\r'), QLatin1Char(' '));
  Hilfe2->setText(Tr("Hilfe zu ´", "Help for ´") + caption + QStringLiteral("´"));
  componentHelp_ = component->HelpContext;
}

void TForm1::CreateToolBars() {
  ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->addActions({DateiNeuBtn, ffnen2, Speichern1, Drucken1});
  ToolBar1->addSeparator();
  ToolBar1->addActions({Ausschneiden1, Kopieren1, Einfgen1, Duplizieren1, Lschen1});
  ToolBar1->addSeparator();
  ToolBar1->addActions({TextBtn, Raster, Stueckliste});
  ToolBar1->addSeparator();
  ToolBar1->addActions({ZoomPlus, ZoomMinus, ZoomPage, ZoomObjects, ZoomMarked});

  // Filled with speed buttons by CreateRunPanel.
  QToolBar* runPanel = addToolBar(QStringLiteral("RunPanel"));
  runPanel->setObjectName(QStringLiteral("RunPanel"));
  for (QToolBar* bar : {ToolBar1, runPanel})
    KeepMoreToolsReadable(*bar);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the board area ends the board's hover hint and rubber band, unless they belong to a run.
  if (watched == boards_ && event->type() == QEvent::Leave && !SimRunning) AppIdle();
  const QEvent::Type type = event->type();
  // A compositor may leave the keyboard with the panel at a click into the editor,
  // which parents it (weston does, as for a dialog): what is typed then is the
  // editor's, until the panel is clicked or activated.
  if (auto* widget = qobject_cast<QWidget*>(watched)) {
    // A mouse press anywhere in the main window sends later keys to the editor. A press inside the
    // panel's window, or the panel being activated, gives the keys back to the panel.
    if (type == QEvent::MouseButtonPress && widget->window() == this) keysToEditor_ = true;
    if ((type == QEvent::MouseButtonPress && widget->window() == frontPlatte_) ||
        (type == QEvent::WindowActivate && widget == frontPlatte_))
      keysToEditor_ = false;
    // Both press and release are taken from the panel and handled here, so the panel never sees
    // half of a keystroke.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && keysToEditor_ &&
        widget->window() == frontPlatte_) {
      HandKeyToEditor(*static_cast<QKeyEvent*>(event));
      return true;
    }
  }
  // While the devices are set up the panel shows its edit look, until the run look
  // follows: a click there edits nothing meanwhile, and closing it calls the run off.
  if (settingUp_ && watched == frontPlatte_ && type == QEvent::Close) SB_StopClick();
  // Presses and double clicks in the panel are swallowed during setup, because it still shows its
  // edit look.
  if (settingUp_ && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == frontPlatte_)
      return true;
  // The panel's hint goes once the cursor is outside its window: a drag that ends
  // there gives the designer no move to hide it by.
  if ((type == QEvent::MouseMove || type == QEvent::MouseButtonRelease || type == QEvent::Leave) &&
      frontPlatte_ && frontPlatte_->HintBox().isVisible() &&
      !frontPlatte_->frameGeometry().contains(QCursor::pos()))
    frontPlatte_->HintBox().hide();
  // Hints of this window's controls follow the options menu.
  if (event->type() == QEvent::ToolTip && !showHint_)
    if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == this) return true;
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::HandKeyToEditor(const QKeyEvent& event) {
  if (event.type() == QEvent::KeyPress) {
    const QKeySequence typed(event.keyCombination());
    // The search runs over every QAction below the window and triggers the first one that matches.
    // For example, F9 typed while the keys go to the editor finds StartKey.
    for (QAction* action : findChildren<QAction*>()) {
      // The panel's own actions are the panel's.
      const auto* owner = qobject_cast<QWidget*>(action->parent());
      // Actions owned by the panel or any of its child widgets are skipped, even though they are
      // found as children here.
      if (owner && (owner == frontPlatte_ || frontPlatte_->isAncestorOf(owner))) continue;
      // Disabled or hidden actions are passed over, so a shortcut of an action greyed out during a
      // run is not triggered from here.
      if (action->isEnabled() && action->isVisible() && action->shortcuts().contains(typed)) {
        action->trigger();
        return;
      }
    }
  }
  // A key with no matching action, and every key release, is rebuilt as a new event from the
  // original's fields. It goes to the window's focus widget, or to the window when nothing has
  // focus.
  QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                 quint16(event.count()));
  QCoreApplication::sendEvent(focusWidget() ? focusWidget() : this, &copy);
}

void TForm1::UpdateHistoryMenu() {
  for (int i = 0; i < TRecentFiles::Count; ++i)
    History[i]->setText(history_.MenuCaption(i));
  // Captions are refreshed in runtime mode too, but the list is saved only in the editor.
  if (RuntimeMode) return;
  try {
    // A stream error while saving settings is reported through TellSettingsError instead of
    // reaching the caller.
    history_.Save(*settings_);
  } catch (const EStreamError& e) {
    TellSettingsError(e);
  }
}

void TForm1::UpdateFileMenu() {
  for (int i = 0; i < TRecentFiles::Count; ++i)
    History[i]->setVisible(history_.Visible(i));
  HistorySeparator->setVisible(history_.Visible(0));
  // Saving is possible only from the root tab (index 0) and outside a run, because macro tabs show
  // inner boards.
  const bool root = tabSet_->currentIndex() == 0;
  Speichern1->setEnabled(root && !inRun_);
  Speichernals1->setEnabled(root && !inRun_);
}

void TForm1::UpdateEditMenu() {
  UpdateEditActions();
  const bool selection = CurrentBoard().HasSelection();
  Nachvornesetzen1->setEnabled(selection);
  Nachhintensetzen1->setEnabled(selection);
  Allesauswhlen1->setEnabled(CurrentBoard().Count() > 0);
}

void TForm1::UpdateWindowMenu() {
  // Tab 0 is the main circuit and can't be closed; Next needs at least two tabs to move between.
  Makrofensterschliessen1->setEnabled(current_ != 0);
  naechstes1->setEnabled(open_.size() >= 2);
}

void TForm1::UpdateEditActions() {
  const bool idle = !inRun_;
  const TPlatine& board = CurrentBoard();
  const bool selection = idle && board.HasSelection();
  // These are all off during a run, because selection already includes idle.
  for (QAction* a : {Ausschneiden1, Kopieren1, Lschen1, Duplizieren1, ZoomMarked})
    a->setEnabled(selection);
  // Paste here looks only at whether the internal clipboard holds data; the context menu checks
  // CanPaste instead.
  Einfgen1->setEnabled(idle && clipboard_.Size() > 0);
  ZoomObjects->setEnabled(idle && board.Count() > 0);
  Drucken1->setEnabled(idle && board.Count() > 0);
  Allesauswhlen1->setEnabled(idle && board.Count() > 0);
  // Edit macro is enabled when any selected object is a macro; Bearbeiten2Click then opens the
  // first such macro in list order.
  const bool macro = selection && std::any_of(board.Objects.begin(), board.Objects.end(),
                                              [](const auto& o) { return o->Selected && o->IsMacro; });
  Bearbeiten2->setEnabled(macro);
  // This repeats the root-tab rule of UpdateFileMenu for the Save button on the tool bar.
  Speichern1->setEnabled(idle && current_ == 0);
}

void TForm1::EnableEditor(bool lock) {
  // A true argument locks the editor. Tool bar actions, menu bar titles and mode buttons are all
  // switched together.
  for (QAction* a : ToolBar1->actions())
    a->setEnabled(!lock);
  for (QAction* a : menuBar()->actions())
    a->setEnabled(!lock);
  for (QAction* a : modeGroup_->actions())
    a->setEnabled(!lock);
  for (QAction* a :
       {Ausschneiden1, Kopieren1, Einfgen1, Duplizieren1, Allesauswhlen1, Lschen1, Nachvornesetzen1,
        Nachhintensetzen1, Bearbeiten2, naechstes1, Makrofensterschliessen1, DateiNeuBtn, ffnen2, Speichern1,
        Speichernals1, Beispiele1, Makroimportieren1, MakroSpeichern1})
    a->setEnabled(!lock);
  for (TPlatineView* view : open_)
    view->SetEditorLocked(lock);
  if (P_Bibo) P_Bibo->setEnabled(!lock);
  // Unlocking has just enabled everything, so UpdateEditActions turns off again what the current
  // board and selection don't allow.
  if (!lock) UpdateEditActions();
}

void TForm1::SpeedBtnClick(int tag) {
  for (const TModeTool& t : ModeTools) {
    if (t.tag != tag) continue;
    // The mode changes on every open view, not only the one shown. For example, tag 3 sets mode 2
    // and cursor -1 on each, and PreviousMode keeps 2.
    for (TPlatineView* view : open_) {
      view->SetMode(t.mode, t.cursor);
      view->PreviousMode = t.mode;
    }
  }
}

void TForm1::SB_TextClick() {
  TPlatineView& view = CurrentView();
  // A new label starts with the font the label dialog showed last.
  if (auto* dialog = findChild<TLabel_Dlg*>()) view.LabelFont = [dialog] { return dialog->Font; };
  view.SetMode(4, 15);
}

void TForm1::SyncToolButtons() {
  // Modes other than 0 to 2, such as the text mode that SB_TextClick sets, leave the buttons as
  // they are.
  switch (CurrentView().Mode()) {
  case 0:
    ZoomBtn->setChecked(true);
    break;
  case 1:
    StandardBtn->setChecked(true);
    break;
  case 2:
    LineBtn->setChecked(true);
    break;
  default:
    break;
  }
}

void TForm1::SB_RasterClick() {
  // Only the root board's flag flips; CreateBoard gives new boards the menu's check state.
  root_->ShowGrid = !root_->ShowGrid;
  Raster->setChecked(root_->ShowGrid);
  CurrentView().viewport()->update();
}

void TForm1::SB_Hilo1Click() {
  root_->ShowLevels = SB_HILO->isChecked();
  // The choice is always stored, but it is passed to SetShowLevels only while a simulation runs.
  if (SimRunning) root_->SetShowLevels(root_->ShowLevels);
}

void TForm1::SB_StatusClick() {
  root_->ShowStates = SB_Status->isChecked();
  // Unlike levels, pin states are applied to the root board at once, whether or not a run is going
  // on.
  root_->SetDisplayFlag(root_->ShowStates);
}

void TForm1::HintBtnClick() { ComponentHints = HintBtn->isChecked(); }

void TForm1::HinweistexteClick() {
  // The flag is toggled here and not read from the action; eventFilter reads it to block tooltips.
  showHint_ = !showHint_;
  Hinweistexte->setChecked(showHint_);
}

// Editing: the board's edits, each of which takes its undo snapshot.

void TForm1::CopySelection() {
  if (inRun_ || !CurrentBoard().HasSelection()) return;
  // The internal clipboard is filled first, because PublishClipboard sends its data along.
  CurrentBoard().CopySelection(clipboard_);
  PublishClipboard();
  UpdateEditActions();
}

// Other programs get the picture, as PNG and, for selections that aren't
// large, as SVG; the circuit stream rides along for a paste.
void TForm1::PublishClipboard() {
  // setMimeData takes ownership of the data, so it is not deleted here.
  auto* data = new QMimeData;
  const QImage picture = PaintSelection(CurrentBoard());
  if (!picture.isNull()) {
    data->setImageData(picture);
    // Above 400 selected components, only the PNG and the circuit stream go out. For example, 500
    // selected components give no SVG. A null picture gives the circuit stream only.
    if (CurrentBoard().CountSelected() <= MaxSvgComponents)
      data->setData(QStringLiteral("image/svg+xml"), SelectionSvg(CurrentBoard(), picture));
  }
  data->setData(QStringLiteral("application/x-tessovar-circuit"), clipboard_.Data());
  QGuiApplication::clipboard()->setMimeData(data);
}

void TForm1::Cut() {
  if (inRun_) return;
  // Copying has to come before deleting, or the selection would be gone.
  CopySelection();
  DeleteSelected();
}

void TForm1::Paste() {
  if (inRun_ || !CurrentBoard().CanPaste(clipboard_)) return;
  try {
    // An exception from reading the stream is shown as an error dialog, and the edit actions are
    // refreshed afterwards either way.
    CurrentView().PasteFromStream(clipboard_, FormatVersion);
  } catch (const std::exception& e) {
    ShowError(Tr("Einfügen", "Paste"), QString::fromLocal8Bit(e.what()));
  }
  UpdateEditActions();
}

void TForm1::Duplicate() {
  if (inRun_) return;
  // Duplicating goes through the clipboard, so it replaces what was copied before, inside the
  // program and in the system clipboard.
  CopySelection();
  Paste();
  // The pasted components show pin states the same way as the Show pin status button.
  CurrentBoard().SetDisplayFlag(SB_Status->isChecked());
}

void TForm1::SelectAll() {
  if (inRun_) return;
  CurrentBoard().SelectAll(true);
  CurrentView().viewport()->update();
  UpdateEditActions();
}

void TForm1::DeleteSelected() {
  if (inRun_) return;
  TPlatine& board = CurrentBoard();
  // BeforeChange is called before the deletion, so it still sees the board as it was.
  board.BeforeChange();
  board.DeleteSelected();
  CurrentView().viewport()->update();
  UpdateEditActions();
}

void TForm1::BringToFront() {
  if (inRun_) return;
  CurrentBoard().BringToFront();
  CurrentView().viewport()->update();
}

void TForm1::SendToBack() {
  if (inRun_) return;
  CurrentBoard().SendToBack();
  CurrentView().viewport()->update();
}

void TForm1::MirrorSelected() {
  if (inRun_) return;
  CurrentBoard().MirrorSelected();
  CurrentView().viewport()->update();
}

void TForm1::EditSelected() {
  if (inRun_) return;
  CurrentBoard().EditSelected();
  CurrentView().viewport()->update();
  UpdateEditActions();
}

void TForm1::Bearbeiten2Click() {
  // Only the first selected macro in the board's object order opens; other selected macros are
  // ignored.
  for (auto& object : CurrentBoard().Objects)
    if (auto* macro = dynamic_cast<TMakro*>(object.get()); macro && macro->Selected) {
      OpenMacroBoard(*macro);
      return;
    }
}
