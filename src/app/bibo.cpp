// The component palette: layout, drawing, hit-testing and the pick stream.
#include "app/bibo.h"

#include "core/frontlink.h"
#include "core/globals.h"
#include "core/iobauteil.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/registry.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Puts a prototype's position at (x, y): a component by its X and Y, anything else
// by the top-left corner of its bounds.
void PlaceAt(TBauteil& object, int x, int y) {
  if (auto* component = dynamic_cast<TIOBauteil*>(&object)) {
    component->X = x;
    component->Y = y;
    component->UpdateGeometry();
    return;
  }
  const TRect b = object.GetBounds();
  // Moves by the offset from the current top-left corner: bounds starting at (30, 50) placed at
  // (100, 20) move by (70, -30).
  object.MoveBy({x - b.Left, y - b.Top});
}

// Reads back what PlaceAt sets, so mousePressEvent can put a prototype back after saving it at (0,
// 0).
TPoint PositionOf(const TBauteil& object) {
  if (const auto* component = dynamic_cast<const TIOBauteil*>(&object)) return {component->X, component->Y};
  const TRect b = object.GetBounds();
  return {b.Left, b.Top};
}

// PlaceAt, ContentWidth and paintEvent all use this font, so the caption widths measured match
// those drawn.
void UseCaptionFont(TCanvas& canvas, TColor colour) {
  canvas.Font = TFont{};
  canvas.Font.Name = QStringLiteral("ARIAL");
  canvas.Font.Height = 44;
  canvas.Font.Color = colour;
}

} // namespace

// The board is in library mode, and its hidden design holds the front-panel elements of macro
// prototypes.
TBibo::TBibo(QWidget* parent) : QWidget(parent), host_(std::make_unique<TPlatine>()) {
  host_->LibraryMode = true;
  panel_ = new TDesign(this);
  panel_->hide();
  BindBoardToDesign(*host_, *panel_);
  resize(40, height());
}

TBibo::~TBibo() {
  // Prototypes go before the board their macros read through.
  prototypes_.clear();
}

int TBibo::IndexOf(const TBauteil* prototype) const {
  for (int i = 0; i < Count(); ++i)
    if (prototypes_[i].get() == prototype) return i;
  return -1;
}

// At Zoom 5 there are 80 pixels per 254 units, so ToPixels(100) = Round(31.5) = 31 and ToUnits(10)
// = Round(31.75) = 32.
int TBibo::PixelsPerUnit254() const { return int(Round(16 * Zoom)); }
int TBibo::ToPixels(int units) const { return int(Round(Extended(units) * PixelsPerUnit254() / 254)); }
int TBibo::ToUnits(int pixels) const { return int(Round(Extended(pixels) * 254 / PixelsPerUnit254())); }

void TBibo::LoadGroup(const QString& fileName) {
  try {
    TFileStream stream(fileName, TFileStream::Mode::Read);
    LoadFromStream(stream);
  } catch (...) {
    RethrowForFile(fileName, TFileAction::Read);
  }
  // Reached only when the read succeeded, because a failure leaves through the rethrow.
  fileName_ = fileName;
}

namespace {

// The panels of macro prototypes go with them; their components' elements go with the inner boards.
void DropMacroPanels(const std::vector<std::unique_ptr<TBauteil>>& prototypes) {
  for (const auto& prototype : prototypes)
    if (auto* macro = dynamic_cast<TMakro*>(prototype.get())) RemoveMacroDesign(*macro);
}

} // namespace

// Objects go into a local list first, so a failed read leaves prototypes_ as it was. A stream
// under 2 bytes reads nothing and empties the palette.
void TBibo::LoadFromStream(TStream& stream) {
  std::vector<std::unique_ptr<TBauteil>> read;
  stream.SetPosition(0);
  if (stream.Size() >= 2) try {
      TReader reader(stream);
      if (OnReadHeader) OnReadHeader(*this, stream, reader);
      const int64_t countAt = stream.Position();
      // The count is read after the header event, so FileVersion is already set for the records.
      const int32_t count = reader.ReadInteger();
      // Every item needs at least a class name and a record.
      if (count < 0 || count > stream.Remaining() / 2)
        throw EStreamError(QStringLiteral("Invalid object count %1").arg(count), countAt);
      // With 10 bytes left, at most 5 objects are allowed.
      for (int32_t i = 0; i < count; ++i) {
        const int64_t at = stream.Position();
        const QString className = reader.ReadString();
        std::unique_ptr<TBauteil> object;
        // The hardware factory is asked first and the class registry second; an unknown name
        // throws at the offset where it began.
        if (CoreHooks().CreateHardware)
          if (TIOBauteil* hardware = CoreHooks().CreateHardware(className)) object.reset(hardware);
        if (!object) object = CreateRegistered(className);
        if (!object) throw EStreamError(QStringLiteral("Unknown class \"%1\"").arg(Excerpt(className)), at);
        if (auto* macro = dynamic_cast<TMakro*>(object.get())) {
          TPlatine* host = host_.get();
          // The hooks keep a raw pointer to host_. This holds because the destructor clears the
          // prototypes before host_ goes.
          macro->ReadHook = [host](TMakro& m, TReader& r, int version) {
            host->ReadMacroData(m, r, version);
          };
          macro->WriteHook = [host](TMakro& m, TWriter& w) { host->WriteMacroData(m, w); };
        }
        object->LoadFromStream(reader, FileVersion);
        read.push_back(std::move(object));
      }
    } catch (...) {
      // Macros read so far lose their panels before the error goes on, so none stays on the hidden
      // design.
      DropMacroPanels(read);
      throw;
    }
  // Cleared because it may point into the old prototypes, which are destroyed just below.
  PickedMacro = nullptr;
  DropMacroPanels(prototypes_);
  prototypes_ = std::move(read);
  Relayout();
}

void TBibo::SetTextOnly(bool on) {
  textOnly_ = on;
  Relayout();
}

// Layout is in palette units. Symbols are centred on paletteWidth_ / 2 + 20, and those with both
// inputs and outputs sit 30 further right. A symbol 200 high at top 20 ends at 295 and the next
// starts at 340. In text-only mode each row is 99 high.
void TBibo::PlacePrototypes() {
  itemBottoms_.clear();
  layoutY_ = textOnly_ ? 0 : 20;
  for (const auto& prototype : prototypes_) {
    // Bounds are taken before the move; the move changes their place, not their size.
    const TRect b = prototype->GetBounds();
    auto* component = dynamic_cast<TIOBauteil*>(prototype.get());
    int x = paletteWidth_ / 2 - b.Width() / 2 + 20;
    if (component && component->InputCount > 0 && component->OutputCount > 0) x += 30;
    PlaceAt(*prototype, x, layoutY_);
    if (textOnly_) {
      layoutY_ += 99;
      itemBottoms_.push_back(layoutY_);
    } else {
      const int bottom = layoutY_ + b.Height() + 75;
      itemBottoms_.push_back(bottom);
      layoutY_ = bottom + 45;
    }
    // Palette symbols show their pins as connected.
    if (component) {
      for (TPinRec& pin : component->Inputs)
        pin.Connected = true;
      for (TPinRec& pin : component->Outputs)
        pin.Connected = true;
    }
  }
}

// The control is as high as its items, and never shorter than the view it sits
// in, so its background fills the whole view.
void TBibo::FitHeight() {
  // A layout height of 2540 units at Zoom 5 gives 800 pixels.
  int h = ToPixels(layoutY_);
  if (QWidget* view = parentWidget(); view && view->height() > h) h = view->height();
  resize(width(), h);
}

void TBibo::Relayout() {
  // The width is taken from the widget first, because PlacePrototypes centres on it.
  paletteWidth_ = ToUnits(width());
  PlacePrototypes();
  // With NoPaint the positions still change, but size and repaint do not.
  if (NoPaint) return;
  FitHeight();
  update();
}

// Symbols and captions are centred, so each needs twice its reach from the middle.
int TBibo::ContentWidth() const {
  // The 1x1 image only gives text metrics in the same mapping paintEvent uses.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  TCanvas canvas(painter);
  canvas.SetMapping(254, PixelsPerUnit254());
  UseCaptionFont(canvas, clBlack);
  const int middle = paletteWidth_ / 2;
  int units = 0;
  for (const auto& prototype : prototypes_) {
    if (!textOnly_) {
      const TRect b = prototype->GetBounds();
      units = std::max({units, 2 * (b.Right - middle), 2 * (middle - b.Left)});
    }
    const auto* component = dynamic_cast<const TIOBauteil*>(prototype.get());
    if (!component) continue;
    const QString& caption = component->PaletteCaption;
    const qsizetype cr = caption.indexOf(QLatin1Char('\r'));
    for (const QString& line :
         cr < 0 ? QStringList{caption} : QStringList{caption.left(cr), caption.mid(cr + 1)})
      units = std::max(units, canvas.TextWidth(line) + 40);
  }
  // Two pixels are added against rounding; an empty palette gives 0.
  return units > 0 ? ToPixels(units) + 2 : 0;
}

TBauteil* TBibo::ItemAt(QPoint p) const {
  if (prototypes_.empty()) return nullptr;
  // The point is in the control's own coordinates, which already include the
  // scroll position of the view around it.
  const int y = ToUnits(p.y());
  // Bottoms grow item by item, so the first bottom below y wins. A point above the first symbol
  // picks it, and one past the last bottom gives null.
  for (size_t i = 0; i < itemBottoms_.size() && i < prototypes_.size(); ++i)
    if (itemBottoms_[i] > y) return prototypes_[i].get();
  return nullptr;
}

QString TBibo::OneLineCaption(const TBauteil& prototype) {
  const auto* component = dynamic_cast<const TIOBauteil*>(&prototype);
  if (!component) return {};
  QString text = component->PaletteCaption;
  const int cr = text.indexOf(QLatin1Char('\r'));
  if (cr >= 0) text[cr] = QLatin1Char(' ');
  return text;
}

void TBibo::paintEvent(QPaintEvent*) {
  if (NoPaint) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  TCanvas canvas(painter);
  // Width and positions are recomputed on every paint, so a resize shows without Relayout; the
  // height, though, is left as it is.
  paletteWidth_ = ToUnits(width());
  canvas.SetMapping(254, PixelsPerUnit254());
  canvas.Brush = {isEnabled() ? AppPalette[0] : clSilver, bsSolid};
  // The +1 covers the rounding of pixels to units at the right and bottom edges.
  canvas.FillRect({0, 0, ToUnits(width()) + 1, ToUnits(height()) + 1});
  PlacePrototypes();

  int y = textOnly_ ? 0 : 20;
  for (const auto& prototype : prototypes_) {
    TColor textColour = clBlack;
    if (textOnly_) {
      // 95 + 4 = 99 keeps the separator on each text-only row bottom that PlacePrototypes stored.
      y += 95;
    } else {
      prototype->Paint(canvas);
      // Recomputed from the placed symbol, so the separator falls 4 units below its item bottom.
      y = PositionOf(*prototype).y + prototype->GetBounds().Height() + 75;
      textColour = RGB(128, 128, 128);
    }
    y += 4;
    canvas.Pen = {clGray, 3, psSolid, pmCopy};
    canvas.MoveTo(0, y);
    canvas.LineTo(paletteWidth_, y);

    const auto* component = dynamic_cast<const TIOBauteil*>(prototype.get());
    if (!component) continue;
    UseCaptionFont(canvas, textColour);
    canvas.Brush.Style = bsClear;
    const QString& caption = component->PaletteCaption;
    const int cr = caption.indexOf(QLatin1Char('\r'));
    auto centred = [&](const QString& line, int top) {
      // For a width of 400 and a text of 200 units, x = 80.
      canvas.TextOut((paletteWidth_ - canvas.TextWidth(line) - 40) / 2, top, line);
    };
    if (cr < 0) {
      // One line sits 70 above the separator; two lines sit at 85 and 50 above it.
      centred(caption, y - 70);
    } else {
      centred(caption.left(cr), y - 85);
      centred(caption.mid(cr + 1), y - 50);
    }
  }
}

// Any button builds the one-object stream (count 1, class name, record) and sets PickedMacro; only
// the left button calls a handler.
void TBibo::mousePressEvent(QMouseEvent* event) {
  TBauteil* item = ItemAt(event->position().toPoint());
  if (!item) return;
  PickedMacro = nullptr;
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteInteger(1);
    writer.WriteString(QString::fromLatin1(item->ClassName()));
    // The record carries position (0, 0); the placing drag sets the real one.
    const TPoint at = PositionOf(*item);
    // The position is restored whether or not the save throws, because the exception is caught
    // first.
    PlaceAt(*item, 0, 0);
    QString error;
    try {
      item->SaveToStream(writer);
    } catch (const std::exception& e) {
      error = QString::fromLocal8Bit(e.what());
    }
    PlaceAt(*item, at.x, at.y);
    if (!error.isEmpty()) {
      // A failed save shows the message under the item's caption, and no handler sees a stream.
      MessageDlg(error, OneLineCaption(*item), TMsgIcon::Error);
      return;
    }
    // Only components carry the front-panel Boolean in a circuit body.
    if (item->IsComponent) writer.WriteBoolean(false);
  }
  // Rewound so the handler reads from the count onwards.
  stream.SetPosition(0);
  const bool left = event->button() == Qt::LeftButton;
  pickStream_ = &stream;
  if (auto* macro = dynamic_cast<TMakro*>(item)) {
    PickedMacro = macro;
    if (left && OnPickMacro) OnPickMacro(*this);
  } else if (left && OnPickComponent) {
    OnPickComponent(*this);
  }
  // Cleared because the stream is a local of this method and dies on return.
  pickStream_ = nullptr;
}
