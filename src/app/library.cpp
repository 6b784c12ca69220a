// The library panel: the category table, the grouped popup menu, stepping through
// categories, the macro page and what a click on a prototype hands on.
#include "app/library.h"

#include "hardware/bt_hardware.h"

#include "app/bibo.h"
#include "app/dialogs_scrollbox.h"
#include "controls/ctlbrowse.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/registry.h"
#include "core/sprachen.h"
#include "hardware/bt_hardware.h"
#include "platform/color.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// The order of the items in the popup menu, given as indices into LibraryCategories(). Each index
// lands in the submenu of its category's Group. Indices 17 and 27, the two digital.bib rows, never
// appear, so they get no menu item.
const std::array<int, 27> CategoryMenuOrder = {16, 0,  1,  2,  10, 3,  4,  5,  6,  7,  23, 8,  9, 14,
                                               11, 15, 13, 22, 24, 25, 18, 28, 19, 20, 21, 26, 12};

// Builds the category table in the current language. Group selects the popup submenu and the
// button icon: 0 control elements, 1 logic, 2 analogue, 3 miscellaneous, 4 hardware.
std::array<TLibraryCategory, LibraryCategoryCount> LibraryCategories() {
  struct Row {
    const char* German;
    const char* English;
    const char* File;
    int Group;
  };
  // "&&" is a literal ampersand in menu and button texts, where a single "&" marks a mnemonic.
  static constexpr Row rows[LibraryCategoryCount] = {
      {"Bedienung digital", "Digital controls", "bedien_d.bib", 0},
      {"Bedienung analog", "Analogue controls", "bedien_a.bib", 0},
      {"Gatter", "Gates", "gatter.bib", 1},
      {"Flipflops", "Flip-flops", "flipflop.bib", 1},
      {"Zähler", "Counter", "zaehler.bib", 1},
      {"Register", "Register", "register.bib", 1},
      {"Schieberegister", "Shift register", "schieber.bib", 1},
      {"Multiplexer", "Multiplexer", "mux.bib", 1},
      {"Arithmetik", "Arithmetic", "arithm.bib", 1},
      {"Ram && Rom", "RAM && ROM", "ramrom.bib", 1},
      {"Zeitgeber", "Timer", "timer.bib", 1},
      {"Diverses", "Miscellaneous", "diverses.bib", 3},
      {"Diverse", "Miscellaneous", "hardware.bib", 4},
      {"Formeln", "Formulas", "formeln.bib", 2},
      {"AD/DA-Wandler", "AD/DA", "wandler.bib", 1},
      {"Analogfunktionen", "Analogue", "analog.bib", 2},
      {"Anzeigen", "Displays", "anzeigen.bib", 0},
      {"Digitales", "Logic", "digital.bib", 1},
      {"Kolter", "Kolter", "kolter.bib", 4},
      {"ELV", "ELV", "elv.bib", 4},
      {"ModulBus", "ModulBus", "modulbus.bib", 4},
      {"Seriell", "Serial", "com.bib", 4},
      {"Uhren", "Clocks", "uhren.bib", 0},
      {"Dekoder", "Decoder", "dekoder.bib", 1},
      {"Multimeter", "Multimeter", "dmm.bib", 4},
      {"Relaiskarten", "Relay cards", "relais.bib", 4},
      {"Portzugriffe", "Port access", "ports.bib", 4},
      {"Digitales", "Logic", "digital.bib", 1},
      {"BMC", "BMC", "bmc.bib", 4},
  };
  std::array<TLibraryCategory, LibraryCategoryCount> table;
  for (int i = 0; i < LibraryCategoryCount; ++i)
    table[i] = {Tr(rows[i].German, rows[i].English), QString::fromLatin1(rows[i].File), rows[i].Group};
  return table;
}

namespace {

// The component types of each library group, in palette order. Types that are not
// built yet are listed too: their groups fill as they arrive.
struct TGroupContent {
  // The group file to write, relative to the library folder.
  const char* File;
  // The class names, separated by single spaces. Each name is handed to BuiltPrototype on its own.
  const char* ClassNames;
};
constexpr TGroupContent GroupContents[] = {
    {"anzeigen.bib",
     "TBTLed TBTDuoLED TBTLampe TBTLedBar TBTLeuchtbalken TBTNumDisplay TBTTextDisplay "
     "TBTHexDisplay TBT7Segment TBTASCII_Display TBTCounter TBTZeiger TBTTabelle TBTGraf TBTXY "
     "TBT_Scope TBTProjektor TBTMesswertRecorder TBTSampler TBT_Analyser"},
    {"bedien_d.bib", "TBTTaster TBTSchalter TBTDPoti TBTDSlider TBTHexInput TBTAuswahlliste TBTTastatur"},
    {"bedien_a.bib", "TBTPoti TBTSlider TBTNumEingabe TBTAnalogSchalter TBTAnalogSchalter2 TBTAnalogTaster "
                     "TBTAnalogTaster2"},
    {"uhren.bib", "TBTStopUhr TBTSchaltUhr TBTTagesSchaltuhr TBTWochenSchaltuhr TBTSysTime TBTSysDate"},
    {"gatter.bib", "TBTInverter TBTAnd TBTNand TBTOr TBTNor TBTExor"},
    {"timer.bib", "TBTTaktgeber TBTHiTakt TBTTaktgeber_ES TBTMonoFlop TBTOnOffDelay TBTVerzoegerung "
                  "TBTPowerOnReset TBTFreqCount"},
    {"flipflop.bib", "TBTRSFF TBTRSFFZ TBTRSFFF TBTJKFF TBTDFFZ TBTDFFF"},
    {"zaehler.bib", "TBTCNT4 TBTCNT8 TBTCNT16 TBTCNT4D TBTCNTL TBTCNTL8 TBTCNTL16 TBTCNTLD"},
    {"register.bib", "TBTREG2 TBTREG4 TBTREG8 TBTREG16 TBTREG2_T TBTREG4_T TBTREG8_T TBTREG16_T"},
    {"schieber.bib", "TBTSREG TBTSREG8 TBTSREG16 TBTSREGL TBTSREGL8 TBTSREGL16"},
    {"mux.bib", "TBTMUX2 TBTMUX4 TBTMUX8 TBTMUX16 TBTDMUX2 TBTDMUX4 TBTDMUX8 TBTDMUX16"},
    {"dekoder.bib", "TBTBCDDekoder TBTSeg7Decoder TBTAdressdekoder TBTBustreiber"},
    {"arithm.bib", "TBTADD2 TBTADD4 TBTADD8 TBTVGL4 TBTVGL8"},
    {"ramrom.bib", "TBTRAM TBTROM"},
    {"wandler.bib", "TBTADC TBTDAC"},
    {"diverses.bib", "TBTPin TBTMasse TBTVcc TBTFest TBTRandom TBTStop TBTFPActivate TBTSound TBtSendMessage "
                     "TBTFileRead TBTFileWrite TBTEXE TBTDLL"},
    {"formeln.bib", "TBTFormel"},
    {"hardware.bib", "TBTLPT TBTCOMD TBTJoystick TBTChip8255 TBTLabJack_U12"},
    {"dmm.bib", "TBTDMM TBTUSBDMM TBTHygroTec TBTSartorius TBTHT_Temp16 TBTHT_Feuchte TBTP500 TBTMotech300 "
                "TBTVoltcraft_MXG9810A TBTVoltcraft_DIGI_35_CPU"},
    {"relais.bib", "TBTRelaiskarte TBTRelaisSeriell TBTWatchdogRelaiskarte"},
    {"kolter.bib",
     "TBTOpto_3 TBTPCI_Digital TBTPCI_Analog TBTAD12 TBTADGVT TBTDAC416 TBTCounter1 TBTVModul "
     "TBTVModulAD TBTVModulUSB TBTVModulADUSB TBT_USB_Proto TBT_USB_IO TBT_USB_AD TBT_USB_DAC "
     "TBTUSB_Counter TBT_USB_Opto4_In TBT_USB_Opto4_Out TBTSERAI18 TBTSERAI18API TBTSERAI610 "
     "TBTSERAI610API TBTSERAI812 TBTSERAI812API TBTSerai812USB TBTADS12 TBTADS12_API TBTConrad8 "
     "TBTConrad8_API"},
    {"elv.bib", "TBTPIO32 TBTADA8 TBTADA16_2 TBTELV_Analyzer TBTCSI7001 TBTCSI7002 TBTELVInterface TBTM232 "
                "TBTWetter"},
    {"modulbus.bib", "TBTCompuLab TBTSIOS TBTCompuLabUSB TBTIntelligent TBTIntelligentExtension"},
    {"bmc.bib", "TBTMemPIO TBTBMC_PC20"},
    {"com.bib", "TBTCOM_SendByte TBTCOM_SendText TBTCOM_SendValue TBTCOM_ReceiveByte TBTCOM_ReceiveValue"},
    {"ports.bib", "TBTPort_W TBTPort_R TBTPort16_W TBTPort16_R"},
    {"analog.bib",
     "TBTVerstaerker TBTAdd TBTSub TBTMul TBTDiv TBTIntegrierer TBTDifferenzierer TBTMittelwert "
     "TBTLimiter TBTTrigger TBTAnalogVgl TBTSample TBTKorrekturtabelle TBTFktGenerator TBTVCO "
     "TBTAnalogMux TBTAnalogDemux TBTRelais TBTRelais_2"},
};

// A prototype of the class, or null while the type is only a registered name.
std::unique_ptr<TBauteil> BuiltPrototype(const QString& className) {
  // Hardware types are tried first; a name that isn't hardware falls through to the registry. A
  // stream error while building the prototype counts as "not built", so the name is skipped.
  try {
    if (auto hardware = CreateHardware(className)) return hardware;
    return CreateRegistered(className);
  } catch (const EStreamError&) {
    return nullptr;
  }
}

} // namespace

// Writes one library file per group that has at least one built prototype. Returns the names of
// the files written. Failing to create the folder throws EStreamError before any file is written.
QStringList WriteLibraryGroups(const QString& folder) {
  if (!QDir().mkpath(folder))
    throw EStreamError(QStringLiteral("Can't create the library folder \"%1\"").arg(folder));
  QStringList written;
  for (const TGroupContent& group : GroupContents) {
    // Each group gets a fresh board, so prototypes never carry over into the next file.
    TPlatine board;
    for (const QString& name : QString::fromLatin1(group.ClassNames).split(QLatin1Char(' ')))
      if (auto prototype = BuiltPrototype(name)) board.AddObject(std::move(prototype));
    // A group whose types all failed to build produces no file and is left out of the returned
    // list.
    if (board.Objects.empty()) continue;
    const QString file = QString::fromLatin1(group.File);
    TFileStream stream(QDir(folder).filePath(file), TFileStream::Mode::Create);
    TWriter writer(stream);
    WriteLibraryGroup(writer, board);
    // The file is committed only after the whole group has been written.
    stream.Commit();
    written << file;
  }
  return written;
}

// Builds the toolbar row, the text-only toggle, the hidden macro-folder edit and progress bar, and
// the scrolling palette. It then wires them up and shows no category yet; the caller picks the
// first one.
TLibraryPanel::TLibraryPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("P_Bibo"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(1);
  BiboButton = new QToolButton(this);
  BiboButton->setObjectName(QStringLiteral("BiboButton"));
  BiboButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  BiboButton->setPopupMode(QToolButton::InstantPopup);
  BiboButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A long caption is cut rather than widening the panel.
  BiboButton->setMinimumWidth(BiboButton->iconSize().width() + 16);
  SB_BiboMinus = new QToolButton(this);
  SB_BiboMinus->setObjectName(QStringLiteral("SB_BiboMinus"));
  SB_BiboMinus->setArrowType(Qt::LeftArrow);
  SB_BiboPlus = new QToolButton(this);
  SB_BiboPlus->setObjectName(QStringLiteral("SB_BiboPlus"));
  SB_BiboPlus->setArrowType(Qt::RightArrow);
  cb_NurText = new QToolButton(this);
  cb_NurText->setObjectName(QStringLiteral("cb_NurText"));
  cb_NurText->setCheckable(true);
  cb_NurText->setText(Tr("Nur Text", "Text only"));
  bar->addWidget(BiboButton, 1);
  bar->addWidget(SB_BiboMinus);
  bar->addWidget(SB_BiboPlus);
  layout->addLayout(bar);
  layout->addWidget(cb_NurText);

  MakroPathEdit = new TCtlBrowseEdit(this);
  MakroPathEdit->setObjectName(QStringLiteral("MakroPathEdit"));
  MakroPathEdit->SetOptions(CtlBrowseOption(doReturnFileSysDirs));
  MakroPathEdit->SetStartWithLast(true);
  MakroPathEdit->hide();
  layout->addWidget(MakroPathEdit);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->hide();
  layout->addWidget(ProgressBar1);

  SB_Bibliothek = new TScrollBoxEx(this);
  SB_Bibliothek->setObjectName(QStringLiteral("SB_Bibliothek"));
  SB_Bibliothek->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Created without a parent; setWidget below makes the scroll area its owner.
  bibo_ = new TBibo;
  bibo_->setObjectName(QStringLiteral("Bibo"));
  // Each library file's header is read here, and its version is kept on the palette.
  bibo_->OnReadHeader = [](TBibo& bibo, TStream&, TReader& reader) {
    bibo.FileVersion = ReadLibraryHeader(reader);
  };
  // Both pick hooks only forward; what a pick hands on is decided in PickComponent and PickMacro.
  bibo_->OnPickComponent = [this](TBibo&) { PickComponent(); };
  bibo_->OnPickMacro = [this](TBibo&) { PickMacro(); };
  bibo_->setContextMenuPolicy(Qt::CustomContextMenu);
  // A right click on the palette opens the same menu as the category button. Its aboutToShow then
  // decides whether the delete item appears.
  connect(bibo_, &QWidget::customContextMenuRequested, this,
          [this](QPoint p) { popup_->popup(bibo_->mapToGlobal(p)); });
  SB_Bibliothek->setWidget(bibo_);
  // Watches viewport resizes so the palette always matches the view's width; see eventFilter.
  SB_Bibliothek->viewport()->installEventFilter(this);
  layout->addWidget(SB_Bibliothek, 1);

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupBibo"));
  BiboButton->setMenu(popup_);
  // The delete item is worked out again each time the menu is about to open, from the macro last
  // picked.
  connect(popup_, &QMenu::aboutToShow, this, [this] { PopupBiboPopup(); });
  connect(SB_BiboPlus, &QToolButton::clicked, this, [this] { SB_BiboPlusClick(); });
  connect(SB_BiboMinus, &QToolButton::clicked, this, [this] { SB_BiboMinusClick(); });
  // Fires for programmatic changes too: SetTextOnly calls setChecked, which emits toggled whenever
  // the state changes, so OnTextOnlyChanged also hears those.
  connect(cb_NurText, &QToolButton::toggled, this, [this](bool on) {
    bibo_->SetTextOnly(on);
    if (OnTextOnlyChanged) OnTextOnlyChanged(on);
  });
  MakroPathEdit->OnChange = [this](TCtlBaseEdit*) { MakroPathEditChange(); };
  // The glyphs must be loaded first, because InitLibraryCategories gives every category item the
  // icon IL_Bibo[6].
  LoadToolbarGlyphs();
  InitLibraryCategories();
}

TLibraryPanel::~TLibraryPanel() = default;

// Fills IL_Bibo from the glyph resources. Slots 0 to 4 are the group icons, indexed by Group; 5 is
// the macro page icon; 6 is the category item icon.
void TLibraryPanel::LoadToolbarGlyphs() {
  const char* const names[] = {"LED", "GATTER", "ANALOG", "DIVERSES", "HARDWARE", "MAKRO", "BIBO"};
  for (size_t i = 0; i < IL_Bibo.size(); ++i)
    IL_Bibo[i] = GlyphIcon(QImage(QStringLiteral(":/glyphs/%1.xpm").arg(QLatin1String(names[i]))), clBtnFace);
}

// Builds five submenus in Group order, then Macros, then the hidden delete item, each set apart by
// a separator. SB_BiboPlusClick and SB_BiboMinusClick step through this top-level list.
void TLibraryPanel::InitLibraryCategories() {
  categories_ = LibraryCategories();
  const std::pair<const char*, std::pair<const char*, const char*>> groups[5] = {
      {"Frontplattenelemente2", {"Frontplattenelemente", "Control elements"}},
      {"Frontplattenelemente1", {"Logikbauteile", "Logic components"}},
      {"Analoges1", {"Analoges", "Analogue components"}},
      {"Diverses1", {"Diverses", "Miscellaneous"}},
      {"Hardware1", {"Hardware", "Hardware components"}},
  };
  // groups_[g] must match Group value g of the category table, because each item is placed with
  // groups_[Group].
  for (int g = 0; g < 5; ++g) {
    groups_[g] = popup_->addMenu(Tr(groups[g].second.first, groups[g].second.second));
    groups_[g]->setObjectName(QString::fromLatin1(groups[g].first));
  }
  popup_->addSeparator();
  Makros1 = popup_->addAction(Tr("Makros", "Macros"));
  Makros1->setObjectName(QStringLiteral("Makros1"));
  Makros1->setData(1000);
  connect(Makros1, &QAction::triggered, this, [this] { MakroClick(); });
  popup_->addSeparator();
  // Starts with no text and hidden. PopupBiboPopup sets the text and shows it only when a macro
  // can be deleted.
  Del1 = popup_->addAction(QString());
  Del1->setObjectName(QStringLiteral("Del1"));
  Del1->setVisible(false);
  connect(Del1, &QAction::triggered, this, [this] { Del1Click(); });

  // Each item's data holds its category index, which FindCategoryItem matches against tag_. For
  // example, group 0 fills as Displays (16), Digital controls (0), Analogue controls (1), Clocks
  // (22).
  for (int index : CategoryMenuOrder) {
    QAction* item = groups_[categories_[index].Group]->addAction(categories_[index].Caption);
    item->setData(index);
    item->setIcon(IL_Bibo[6]);
    connect(item, &QAction::triggered, this, [this, index] { ShowLibraryCategory(index); });
  }
}

// Loads category `index` into the palette and returns whether that worked. If loading fails, the
// palette is emptied. With atStart set, the error is not reported, so a failure while starting up
// stays silent.
bool TLibraryPanel::ShowLibraryCategory(int index, bool atStart) {
  const TLibraryCategory& category = categories_[index];
  MakroPathEdit->hide();
  macroEntries_.clear();
  BiboButton->setText(category.Caption);
  BiboButton->setIcon(IL_Bibo[category.Group]);
  // tag_ is set before loading, so stepping works from a category whose file failed to load.
  tag_ = index;
  // If FindFile finds nothing, the path is built by plain concatenation, and the load error names
  // that path.
  const QString found = FindFile(category.File, {LibraryFolder});
  QString error;
  try {
    bibo_->LoadGroup(found.isEmpty() ? LibraryFolder + category.File : found);
  } catch (const EStreamError& e) {
    error = e.Message();
    // Loading an empty stream clears the palette, so no prototypes from the previous category
    // remain.
    TMemoryStream empty;
    bibo_->LoadFromStream(empty);
  }
  SB_Bibliothek->verticalScrollBar()->setValue(0);
  if (!error.isEmpty() && !atStart)
    MessageDlg(Tr("Die Bibliothek kann nicht geladen werden:\r", "The library can't be loaded:\r") + error,
               category.Caption, TMsgIcon::Error);
  return error.isEmpty();
}

// Returns the submenu and position of the item whose data equals tag_. On the macro page tag_ is
// -1, so nothing matches and the result is {-1, -1}.
std::pair<int, int> TLibraryPanel::FindCategoryItem() const {
  for (int g = 0; g < int(groups_.size()); ++g) {
    const QList<QAction*> items = groups_[g]->actions();
    for (int j = 0; j < items.size(); ++j)
      if (items[j]->data().toInt() == tag_) return {g, j};
  }
  return {-1, -1};
}

void TLibraryPanel::ShowMenuItem(int group, int position) {
  ShowLibraryCategory(groups_[group]->actions()[position]->data().toInt());
}

// Stepping runs through the top-level items of the popup that have subitems, so
// separators, the macro page and the delete item are passed over.
void TLibraryPanel::SB_BiboPlusClick() {
  // On the macro page g becomes 0 and j stays -1, so Plus opens the first item of group 0.
  auto [g, j] = FindCategoryItem();
  if (g < 0) g = 0;
  if (j < int(groups_[g]->actions().size()) - 1) {
    ShowMenuItem(g, j + 1);
    return;
  }
  // The top-level list is [5 submenus, separator, Macros, separator, delete]. From the last item
  // of group 4, k runs 4→5→6→7→8→0 and lands on group 0. The loop ends because every group gets at
  // least one item from CategoryMenuOrder.
  const QList<QAction*> top = popup_->actions();
  int k = int(top.indexOf(groups_[g]->menuAction()));
  do {
    k = (k + 1) % int(top.size());
  } while (!top[k]->menu() || top[k]->menu()->actions().isEmpty());
  // The submenu found is turned back into its group index by its place in groups_.
  ShowMenuItem(int(std::find(groups_.begin(), groups_.end(), top[k]->menu()) - groups_.begin()), 0);
}

void TLibraryPanel::SB_BiboMinusClick() {
  // From the macro page (g 0, j -1), or from the first item of any group, Minus steps back to the
  // previous non-empty group. From group 0 it wraps to the last item of group 4.
  auto [g, j] = FindCategoryItem();
  if (g < 0) g = 0;
  if (j > 0) {
    ShowMenuItem(g, j - 1);
    return;
  }
  const QList<QAction*> top = popup_->actions();
  int k = int(top.indexOf(groups_[g]->menuAction()));
  do {
    k = (k + int(top.size()) - 1) % int(top.size());
  } while (!top[k]->menu() || top[k]->menu()->actions().isEmpty());
  const int prev = int(std::find(groups_.begin(), groups_.end(), top[k]->menu()) - groups_.begin());
  ShowMenuItem(prev, int(groups_[prev]->actions().size()) - 1);
}

// Setting the toggle also emits toggled when the state changes, so the palette is updated there as
// well as here.
void TLibraryPanel::SetTextOnly(bool on) {
  cb_NurText->setChecked(on);
  bibo_->SetTextOnly(on);
}

bool TLibraryPanel::TextOnly() const { return bibo_->TextOnly(); }

// Stores the folder, shows it in the edit without triggering a reload, and reports it through
// OnMacroFolderChanged.
void TLibraryPanel::SetMacroFolder(const QString& folder) {
  macroFolder_ = folder;
  ShowMacroFolder(folder);
  if (OnMacroFolderChanged) OnMacroFolderChanged(folder);
}

// Rebuilds the macro page from the folder. The palette is hidden while the progress bar shows how
// far BuildMacroPage has got. Problems from single macros are collected and shown in one message
// at the end.
void TLibraryPanel::MakroClick() {
  // If ExistingMacroFolder yields a different folder from the stored one, the new folder is stored
  // and reported before the page is built.
  const QString folder = ExistingMacroFolder(macroFolder_, ProgramDir);
  if (folder != macroFolder_) SetMacroFolder(folder);
  SB_Bibliothek->hide();
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  TMacroPage page;
  try {
    page = BuildMacroPage(folder, [this](int percent) { ProgressBar1->setValue(percent); });
    TMemoryStream stream(page.Library);
    bibo_->LoadFromStream(stream);
  } catch (const EStreamError& e) {
    // The list shows the folder the edit names: its macros, or none.
    page.Problems << e.Message();
    page.Entries.clear();
    TMemoryStream empty;
    bibo_->LoadFromStream(empty);
  }
  // The prototypes are named after their files and labelled like their inner pins.
  for (int i = 0; i < bibo_->Count() && i < int(page.Entries.size()); ++i) {
    // Prototype i is paired with entry i, and the loop stops at the shorter of the two lists. A
    // prototype that isn't a TMakro is left as it is.
    auto* macro = dynamic_cast<TMakro*>(bibo_->Prototype(i));
    if (!macro) continue;
    const TMacroPageEntry& entry = page.Entries[i];
    macro->Designation = entry.Designation;
    macro->SetPinCount(entry.PinCount);
    // Pin numbers start at 1 while PinNames starts at 0, so pin k takes PinNames[k - 1]. Pins
    // beyond the names keep their names.
    for (int k = 1; k <= macro->TotalPins && k <= int(entry.PinNames.size()); ++k)
      macro->SetPinName(k, entry.PinNames[k - 1]);
  }
  // Laid out again after the designations and pin counts have been changed above.
  bibo_->Relayout();
  macroEntries_ = std::move(page.Entries);
  BiboButton->setText(Tr("Makros", "Macros"));
  BiboButton->setIcon(IL_Bibo[5]);
  // -1 marks the macro page: FindCategoryItem then finds nothing, and PopupBiboPopup may offer
  // deletion.
  tag_ = -1;
  ShowMacroFolder(folder);
  MakroPathEdit->show();
  ProgressBar1->hide();
  SB_Bibliothek->show();
  SB_Bibliothek->verticalScrollBar()->setValue(0);
  if (!page.Problems.isEmpty())
    MessageDlg(Tr("Diese Makros können nicht geladen werden:\r", "These macros can't be loaded:\r") +
                   page.Problems.join(QLatin1Char('\r')),
               Tr("Makros", "Macros"), TMsgIcon::Error);
}

// Only what the user types or browses to opens the folder. A text that names
// the folder already stays as typed, with the cursor where the user has it.
void TLibraryPanel::ShowMacroFolder(const QString& folder) {
  // The texts are compared as QDir values rather than as strings.
  const QString shown = MakroPathEdit->GetText();
  if (!shown.isEmpty() && QDir(shown) == QDir(folder)) return;
  // The flag makes MakroPathEditChange ignore the change raised by setting the text, which would
  // otherwise call MakroClick again from inside MakroClick.
  showingFolder_ = true;
  MakroPathEdit->SetText(folder);
  showingFolder_ = false;
}

void TLibraryPanel::MakroPathEditChange() {
  const QString text = MakroPathEdit->GetText();
  // Typing a path that is partial or doesn't exist yet, or a disabled edit, loads nothing. Only an
  // existing directory switches the page.
  if (showingFolder_ || !MakroPathEdit->isEnabled() || text.isEmpty() || !QFileInfo(text).isDir()) return;
  SetMacroFolder(text);
  MakroClick();
}

// Offers deletion only on the macro page (tag_ -1) for a picked macro whose index has an entry.
// The pick is cleared in any case, so a later popup doesn't reuse it.
void TLibraryPanel::PopupBiboPopup() {
  const int index = tag_ == -1 && bibo_->PickedMacro ? bibo_->IndexOf(bibo_->PickedMacro) : -1;
  bibo_->PickedMacro = nullptr;
  deleteIndex_ = index >= 0 && index < int(macroEntries_.size()) ? index : -1;
  if (deleteIndex_ >= 0)
    Del1->setText(Tr("Makro löschen: ", "Delete macro: ") + macroEntries_[deleteIndex_].Designation);
  Del1->setVisible(deleteIndex_ >= 0);
}

// Asks first, then removes the macro file and rebuilds the page so the palette and entries stay
// paired. A stale index returns without asking.
void TLibraryPanel::Del1Click() {
  if (deleteIndex_ < 0 || deleteIndex_ >= int(macroEntries_.size())) return;
  const QString file = macroEntries_[deleteIndex_].FileName;
  const QString quoted = QLatin1Char('"') + file + QLatin1Char('"');
  // Language 1 gets the English question; any other value gets the German one.
  const QString text = Language == 1 ? QStringLiteral("OK to delete macro ") + quoted + QStringLiteral(" ?")
                                     : QStringLiteral("Möchten Sie das Makro ") + quoted +
                                           QStringLiteral(" wirklich löschen?");
  if (MessageDlg(text, Tr("Makro löschen", "Delete macro"), TMsgIcon::Question, TMsgButtons::OkCancel) !=
      mrOk)
    return;
  if (!QFile::remove(file)) {
    MessageDlg(Tr("Die Datei kann nicht gelöscht werden:\r", "The file can't be deleted:\r") + file,
               Tr("Makro löschen", "Delete macro"), TMsgIcon::Error);
    return;
  }
  // Cleared before MakroClick, which rebuilds macroEntries_, so no index points into the old list.
  deleteIndex_ = -1;
  MakroClick();
}

// OnInsert receives the palette's pick stream, but only when both the handler and a stream are
// present.
void TLibraryPanel::PickComponent() {
  if (OnInsert && bibo_->PickStream()) OnInsert(*bibo_->PickStream());
}

void TLibraryPanel::PickMacro() {
  // An index of -1 or one past the entries means the pick has no macro file, and nothing is
  // inserted.
  const int index = bibo_->IndexOf(bibo_->PickedMacro);
  // A left click is a pick, not the right click that offers deletion.
  bibo_->PickedMacro = nullptr;
  if (index >= 0 && index < int(macroEntries_.size()) && OnInsertMacro)
    OnInsertMacro(macroEntries_[index].FileName);
}

// Widens the base hint so the button could hold the longest category caption. For example, with
// the longest caption at 120 px and the shown one at 60 px, 60 px are added. The palette needs
// max(content, 110) plus the scroll bar and both frame edges.
QSize TLibraryPanel::sizeHint() const {
  // Room for a two-input gate and its name while the palette is empty.
  constexpr int emptyPaletteWidth = 110;
  QSize hint = QWidget::sizeHint();
  // The category button's room as if it held the longest caption.
  const QFontMetrics metrics = BiboButton->fontMetrics();
  auto captionWidth = [&metrics](const QString& c) { return metrics.size(Qt::TextShowMnemonic, c).width(); };
  int longest = 0;
  for (const TLibraryCategory& category : categories_)
    longest = std::max(longest, captionWidth(category.Caption));
  hint.rwidth() += std::max(0, longest - captionWidth(BiboButton->text()));
  const int palette = std::max(bibo_->ContentWidth(), emptyPaletteWidth) +
                      SB_Bibliothek->verticalScrollBar()->sizeHint().width() +
                      2 * SB_Bibliothek->frameWidth();
  hint.setWidth(std::max(hint.width(), palette));
  return hint;
}

// The palette is as wide as the view it scrolls in.
bool TLibraryPanel::eventFilter(QObject* watched, QEvent* event) {
  // The horizontal bar is always off, so the palette takes the viewport's width, keeps its height
  // and lays out its prototypes again for that width.
  if (watched == SB_Bibliothek->viewport() && event->type() == QEvent::Resize) {
    bibo_->resize(SB_Bibliothek->viewport()->width(), bibo_->height());
    bibo_->Relayout();
  }
  return QWidget::eventFilter(watched, event);
}
