// The parts list: counting a board's components by the prototypes of the library
// categories, and the parts-list window.
#include "app/slist.h"

#include "app/bibo.h"
#include "app/library.h"
#include "app/printing.h"
#include "app/projectfile.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "hardware/bt_hardware.h"
#include "hardware/iointerface.h"
#include "platform/codec.h"
#include "platform/color.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QShortcut>
#include <QStringDecoder>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Kinds that come in several input or output counts are listed per count.
constexpr std::string_view ByInputs[] = {"TBTAnd", "TBTNand", "TBTOr", "TBTNor", "TBTExor", "TBTDAC"};
// These class names are counted per pin count, not as one total, because the same class appears
// with different numbers of input or output pins.
constexpr std::string_view ByOutputs[] = {"TBTADC"};
// Split lines are written only for pin counts 2 to this value. Every object of a kind is still
// counted in All.
constexpr int MaxPinCount = 16;

// Takes any array of string views and compares the names by content.
bool IsOneOf(std::string_view name, auto const& names) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// What counts as one kind of part: the class, and for hardware components,
// which are one class for many devices, the kind of device (or none).
std::string KindOf(const TBauteil& object) {
  // The class name alone is the key for every object except hardware components.
  std::string kind = object.ClassName();
  if (const auto* hardware = dynamic_cast<const TBTHardware*>(&object)) {
    const TIOInterface* device = hardware->Device();
    // The control bytes '\1' and '\2' keep "hardware with device X" and "hardware with no device"
    // apart from each other. They also keep both apart from any plain class name.
    kind += device ? '\1' + std::string(device->ClassName()) : std::string(1, '\2');
  }
  return kind;
}

// The components of one kind on a board, in all, and by their input and output counts.
struct TKindCount {
  // All counts every object of the kind. The two maps, keyed by pin count, are filled only for I/O
  // components.
  int All = 0;
  std::map<int, int> ByInputs, ByOutputs;
};

// A board's objects by kind, counted in one pass.
std::unordered_map<std::string, TKindCount> CountKinds(const TPlatine& board) {
  std::unordered_map<std::string, TKindCount> kinds;
  for (const auto& object : board.Objects) {
    // operator[] adds a zeroed entry the first time a kind is seen.
    TKindCount& kind = kinds[KindOf(*object)];
    ++kind.All;
    // Only I/O components carry input and output counts, so other objects count toward All alone.
    if (const auto* component = dynamic_cast<const TIOBauteil*>(object.get())) {
      ++kind.ByInputs[component->InputCount];
      ++kind.ByOutputs[component->OutputCount];
    }
  }
  return kinds;
}

// Returns 0 for a pin count that never occurred. It uses find, not operator[], because the map is
// const and nothing may be inserted.
int CountOf(const std::map<int, int>& counts, int n) {
  const auto it = counts.find(n);
  return it == counts.end() ? 0 : it->second;
}

// Lists the kinds on the board in the order the category's palette holds its prototypes. A kind
// that no palette holds gets no line here. The headline and the empty line before it are written
// only when the first matching prototype is found, so a category with nothing on the board leaves
// no trace.
void ListCategory(const std::unordered_map<std::string, TKindCount>& kinds,
                  const TPartsCatalog::Category& category, TPartsListOptions options, const QString& prefix,
                  QStringList& lines) {
  bool headline = false;
  const TBibo& palette = *category.Palette;
  for (int i = 0; i < palette.Count(); ++i) {
    const TBauteil& prototype = *palette.Prototype(i);
    const std::string_view className = prototype.ClassName();
    // The prototype goes through the same KindOf as the board's objects. A hardware prototype
    // therefore matches only hardware with the same device, or with none.
    const auto kind = kinds.find(KindOf(prototype));
    if (kind == kinds.end()) continue;
    const TKindCount& count = kind->second;
    if (options.Groups && !headline) {
      lines << QString() << prefix + QStringLiteral("--- ") + category.Caption + QStringLiteral(" ---");
      headline = true;
    }
    // %1 stays open for the count. For example, three 2-input gates and one 4-input gate of a
    // class give "3x caption, 2 Eingänge" and "1x caption, 4 Eingänge".
    const QString line = prefix + QStringLiteral("%1x ") + TBibo::OneLineCaption(prototype);
    // When a class is in both lists, its input counts are the ones used.
    const bool byInputs = IsOneOf(className, ByInputs), byOutputs = IsOneOf(className, ByOutputs);
    if (!byInputs && !byOutputs) {
      lines << line.arg(count.All);
      continue;
    }
    for (int n = 2; n <= MaxPinCount; ++n) {
      const int counted = CountOf(byInputs ? count.ByInputs : count.ByOutputs, n);
      if (counted > 0)
        lines << line.arg(counted) + QStringLiteral(", %1").arg(n) +
                     (byInputs ? QStringLiteral(" Eingänge") : QStringLiteral(" Ausgänge"));
    }
  }
}

// Macros are grouped by Designation in the order of their first appearance, and each one is
// counted once through the listed flags. For example, designations A, B, A give "2x A" then "1x
// B".
void ListMacros(const TPlatine& board, const TPartsCatalog& catalog, TPartsListOptions options, int indent,
                QStringList& lines) {
  const QString prefix(indent, QLatin1Char(' '));
  std::vector<const TMakro*> macros;
  for (const auto& object : board.Objects)
    if (const auto* macro = dynamic_cast<const TMakro*>(object.get())) macros.push_back(macro);
  // Holds the line count just after the headline, or -1 without headlines. A list's size is never
  // -1, so the check below cannot match then.
  qsizetype afterHeadline = -1;
  if (options.Groups) {
    lines << QString() << prefix + Tr("--- Makros ---", "--- Macros ---");
    afterHeadline = lines.size();
  }
  std::vector<bool> listed(macros.size());
  for (size_t i = 0; i < macros.size(); ++i) {
    if (listed[i]) continue;
    listed[i] = true;
    int count = 1;
    for (size_t j = i + 1; j < macros.size(); ++j)
      if (!listed[j] && macros[j]->Designation == macros[i]->Designation) {
        listed[j] = true;
        ++count;
      }
    lines << prefix + QStringLiteral("%1x ").arg(count) + macros[i]->Designation;
    // Only the first macro of each designation is broken down, three blanks deeper, with an empty
    // line after it.
    if (options.Macros && macros[i]->InnerBoard) {
      BuildPartsList(*macros[i]->InnerBoard, catalog, options, indent + 3, lines);
      lines << QString();
    }
  }
  // A headline with nothing below goes again, with its empty line.
  if (lines.size() == afterHeadline) lines.resize(lines.size() - 2);
}

// Text files as the original wrote them: Windows-1252 with CR LF; text that
// Windows-1252 can't hold is written as UTF-8, and UTF-8 is read back as such.
QByteArray EncodeText(const QStringList& lines) {
  // Every line ends with CR LF, the last one included.
  const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  bool ok = true;
  QByteArray bytes = ToCp1252(text, &ok);
  // When any character has no Windows-1252 form, the whole text is written as UTF-8 instead.
  return ok ? bytes : text.toUtf8();
}

// UTF-8 is tried first, and any invalid sequence makes the whole buffer decode as Windows-1252.
// Pure ASCII reads the same either way. The final newline is cut off so that the closing CR LF
// does not add an empty last line.
QStringList DecodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  if (utf8.hasError()) text = FromCp1252(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text.split(QLatin1Char('\n'));
}

TFileDialogRequest TextFileRequest() {
  TFileDialogRequest request;
  // Both letter cases are listed because file names are case-sensitive on Linux.
  request.Filter = QStringLiteral("Text (*.txt *.TXT)");
  request.DefaultExt = QStringLiteral("TXT");
  return request;
}

} // namespace

TPartsCatalog::TPartsCatalog() = default;
TPartsCatalog::~TPartsCatalog() = default;

// Starts from an empty list, so calling it again replaces the catalog. A category is skipped when
// its file is not found, when an earlier category already read that file, or when the file throws
// EStreamError while being read.
void TPartsCatalog::Load(const QString& folder) {
  categories_.clear();
  std::set<QString> read;
  for (const TLibraryCategory& category : LibraryCategories()) {
    const QString file = FindFile(category.File, {folder});
    // Categories that share a file would count its components twice.
    if (file.isEmpty() || !read.insert(file).second) continue;
    auto palette = std::make_unique<TBibo>();
    // Set before LoadGroup, so the group's header is read as a library header and its version is
    // stored in the palette.
    palette->OnReadHeader = [](TBibo& bibo, TStream&, TReader& reader) {
      bibo.FileVersion = ReadLibraryHeader(reader);
    };
    try {
      palette->LoadGroup(file);
    } catch (const EStreamError&) {
      continue;
    }
    categories_.push_back({category.Caption, std::move(palette)});
  }
}

// The board is counted once. The category lines come first, in catalog order, and the macro lines
// follow at the same indent.
void BuildPartsList(const TPlatine& board, const TPartsCatalog& catalog, TPartsListOptions options,
                    int indent, QStringList& lines) {
  const QString prefix(indent, QLatin1Char(' '));
  const auto kinds = CountKinds(board);
  for (const TPartsCatalog::Category& category : catalog.Categories())
    ListCategory(kinds, category, options, prefix, lines);
  ListMacros(board, catalog, options, indent, lines);
}

QStringList PartsList(const TPlatine& board, const TPartsCatalog& catalog, TPartsListOptions options) {
  QStringList lines{Tr("Stückliste", "Components list"), QString()};
  BuildPartsList(board, catalog, options, 0, lines);
  return lines;
}

// Qt::Window makes this a window of its own, even when it has a parent.
TSList::TSList(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("SList"));
  setWindowTitle(Tr("Stückliste", "Components list"));
  resize(460, 520);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  const auto tool = [this, bar](const char* name, const char* glyph, const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setIcon(
        GlyphIcon(QImage(QStringLiteral(":/glyphs/%1.xpm").arg(QLatin1String(glyph))), clBtnFace));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
  };
  SB_Print = tool("SB_Print", "Drucken1", Tr("Drucken", "Print"));
  SB_Load = tool("SB_Load", "ffnen2", Tr("Öffnen", "Open"));
  SB_Save = tool("SB_Save", "Speichern1", Tr("Speichern", "Save"));
  bar->addSpacing(12);
  CB_Makros = new QCheckBox(Tr("Makros aufschlüsseln", "&Detailed macros"), this);
  CB_Makros->setObjectName(QStringLiteral("CB_Makros"));
  CB_Gruppen = new QCheckBox(Tr("Gruppenüberschriften", "&Group headlines"), this);
  CB_Gruppen->setObjectName(QStringLiteral("CB_Gruppen"));
  bar->addWidget(CB_Makros);
  bar->addWidget(CB_Gruppen);
  bar->addStretch(1);
  layout->addLayout(bar);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(Memo, 1);

  connect(SB_Print, &QToolButton::clicked, this, [this] { SB_PrintClick(); });
  connect(SB_Load, &QToolButton::clicked, this, [this] { SB_LoadClick(); });
  connect(SB_Save, &QToolButton::clicked, this, [this] { SB_SaveClick(); });
  for (QCheckBox* box : {CB_Makros, CB_Gruppen})
    connect(box, &QCheckBox::toggled, this, [this] {
      // The list is rebuilt only when OnRebuild has been set. Until then, a toggled box leaves the
      // memo unchanged.
      if (OnRebuild) OnRebuild();
    });
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // F1 opens help context 12000.
  connect(help, &QShortcut::activated, this, [] { ShowHelp(12000); });
}

// The values are given in field order: Macros first, then Groups.
TPartsListOptions TSList::Options() const { return {CB_Makros->isChecked(), CB_Gruppen->isChecked()}; }

void TSList::SetLines(const QStringList& lines) {
  Memo->setPlainText(lines.join(QLatin1Char('\n')));
  // Puts the view back at the top after the text is replaced.
  Memo->moveCursor(QTextCursor::Start);
}

// Text ending in a newline gives an empty last entry.
QStringList TSList::Lines() const { return Memo->toPlainText().split(QLatin1Char('\n')); }

void TSList::SB_PrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  if (!PreparePrinter(printer, this, true)) return;
  QPainter painter;
  if (!painter.begin(&printer)) {
    MessageDlg(Tr("Der Druck kann nicht beginnen.", "Printing can't start."), windowTitle(), TMsgIcon::Error);
    return;
  }
  QFont font = Memo->font();
  // The font size scales with the printer's resolution, at DPI/7 pixels. For example, 1200 dpi
  // gives 171 px, and the size is never below 1.
  font.setPixelSize(std::max(1, printer.logicalDpiX() / 7));
  painter.setFont(font);
  const QFontMetrics metrics = painter.fontMetrics();
  // Every line starts at the first tab stop, eight blanks in.
  const int indent = 8 * metrics.horizontalAdvance(QLatin1Char(' '));
  // The first page starts three lines down, and later pages start at the top. A new page begins
  // whenever the next line would pass the printable height.
  int y = 3 * metrics.lineSpacing();
  for (const QString& line : Lines()) {
    if (y + metrics.lineSpacing() > printer.height()) {
      printer.newPage();
      y = 0;
    }
    // drawText places text on its baseline, so the ascent is added to put the top of the line at
    // y.
    painter.drawText(indent, y + metrics.ascent(), line);
    y += metrics.lineSpacing();
  }
}

void TSList::SB_LoadClick() {
  // An empty name means the dialog was cancelled.
  const QString file = OpenFileDialog(TextFileRequest());
  if (!file.isEmpty()) LoadFromFile(file);
}

void TSList::SB_SaveClick() {
  const QString file = SaveFileDialog(TextFileRequest());
  if (!file.isEmpty()) SaveToFile(file);
}

bool TSList::LoadFromFile(const QString& fileName) {
  try {
    // Opening or reading the file throws EStreamError, which is shown in a message.
    TFileStream stream(fileName, TFileStream::Mode::Read);
    SetLines(DecodeText(stream.Data()));
    return true;
  } catch (const EStreamError& e) {
    MessageDlg(e.Message(), windowTitle(), TMsgIcon::Error);
    return false;
  }
}

bool TSList::SaveToFile(const QString& fileName) {
  try {
    // Commit runs only after the whole text has been written. An error thrown earlier skips it and
    // goes straight to the message.
    TFileStream stream(fileName, TFileStream::Mode::Create);
    const QByteArray bytes = EncodeText(Lines());
    stream.Write(bytes.constData(), bytes.size());
    stream.Commit();
    return true;
  } catch (const EStreamError& e) {
    MessageDlg(e.Message(), windowTitle(), TMsgIcon::Error);
    return false;
  }
}
