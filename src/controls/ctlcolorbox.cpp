// The library's combo box (flat frame, history, focus hand-over) and the colour
// combo box on it: items named by the platform's colour names, drawn as swatches
// and names, and the colour dialog behind a right click. Then the fill control.
#include "controls/ctlcolorbox.h"

#include "controls/ctldraw.h"
#include "controls/ctlutils.h"
#include "platform/dialogs.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <iterator>

namespace {

struct ColorName {
  TColor color;
  const char* name;
};

// The platform's colour names in the order of its colour-to-name conversion: the
// sixteen standard colours, then the system colours (clNone among them).
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};
// Rows before this index are the standard group, listed with coDefaultColors; the rest are listed
// with coSystemColors.
constexpr int kStandardColorCount = 16;

// Each custom-colour key is this prefix followed by one slot letter.
const QString kCustomColorKey = QStringLiteral("Farben");
const QString kCustomColorLetters = QStringLiteral("ABCDEFGHIJKLMNOP");
// The value of a custom colour slot that holds no colour.
const QString kUnusedCustomColor = QStringLiteral("FFFFFFFF");

// Slot 0 takes the first letter and slot 15 the last, so slot must be in 0..15; slot 3 adds "D".
QString CustomColorKey(int slot) { return kCustomColorKey + kCustomColorLetters[slot]; }

// The value of `key` in "key=value" lines, the key compared without regard to case.
bool FindValue(const QStringList& lines, const QString& key, QString& value) {
  // The first matching line wins; the value is everything after its first '=', and lines without
  // '=' are skipped.
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0 && line.left(eq).compare(key, Qt::CaseInsensitive) == 0) {
      value = line.mid(eq + 1);
      return true;
    }
  }
  return false;
}

// The platform's focus rectangle: every other pixel of the outline inverted.
void DrawFocusRect(QPainter& painter, const TRect& r) {
  // An empty or inverted rectangle draws nothing.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  QPolygon dots;
  auto dot = [&dots](int x, int y) {
    // Only pixels where x+y is even are plotted: on a top row at y=0 that is x=0, 2, 4 and so on.
    if ((x + y) % 2 == 0) dots << QPoint(x, y);
  };
  for (int x = r.Left; x < r.Right; ++x) {
    dot(x, r.Top);
    // The guard keeps a one-pixel-high rectangle from plotting its row twice, which under XOR
    // would cancel out; the column guard below does the same for width one.
    if (r.Bottom - 1 > r.Top) dot(x, r.Bottom - 1);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    dot(r.Left, y);
    if (r.Right - 1 > r.Left) dot(r.Right - 1, y);
  }
  painter.save();
  painter.setPen(QPen(Qt::white, 0));
  // XOR with white inverts each pixel, so drawing the same rectangle again restores what was
  // there.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawPoints(dots);
  painter.restore();
}

// TRect's right and bottom lie one past the last pixel: QRect(0,0,10,5) becomes {0,0,10,5}, where
// QRect::right() would be 9.
TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

} // namespace

// Draws the list's items through the combo's DrawItem, at the combo's item height.
class TCtlComboItemDelegate final : public QAbstractItemDelegate {
public:
  explicit TCtlComboItemDelegate(TCtlCustomComboBox& combo) : QAbstractItemDelegate(&combo), combo_(combo) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    uint32_t state = 0;
    if (option.state & QStyle::State_Selected) state |= TCtlCustomComboBox::odSelected;
    if (option.state & QStyle::State_HasFocus) state |= TCtlCustomComboBox::odFocus;
    if (!(option.state & QStyle::State_Enabled)) state |= TCtlCustomComboBox::odDisabled;
    TCanvas canvas(*painter);
    // PaintItem calls the virtual DrawItem, so a colour combo's list shows swatches too.
    combo_.PaintItem(canvas, index.row(), FromQRect(option.rect), state);
    const bool lastHistory = combo_.history_ && index.row() == combo_.historyCount_ - 1;
    // The last history entry gets two lines near its bottom that separate the history copies from
    // the other items; ItemHeight adds four pixels with history to fit them.
    if (lastHistory) {
      const TRect r = FromQRect(option.rect);
      canvas.Pen = {clWindowText, 1, psSolid, pmCopy};
      for (int y : {r.Bottom - 4, r.Bottom - 2}) {
        canvas.MoveTo(r.Left, y);
        canvas.LineTo(r.Right, y);
      }
    }
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // Every row takes the combo's ItemHeight, so a subclass's override sets the list's row height.
    return QSize(combo_.width(), combo_.ItemHeight());
  }

private:
  TCtlCustomComboBox& combo_;
};

// ---- TCtlCustomComboBox

TCtlCustomComboBox::TCtlCustomComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new TCtlComboItemDelegate(*this));
  // activated fires for the user's picks, not for setCurrentIndex, so selecting in code skips
  // Picked's history and focus steps.
  connect(this, &QComboBox::activated, this, [this](int index) { Picked(index); });
}

void TCtlCustomComboBox::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  update();
}

void TCtlCustomComboBox::SetDropDownWidth(int value) {
  if (value == dropDownWidth_) return;
  dropDownWidth_ = value;
  // Zero or less leaves the list without a minimum width.
  view()->setMinimumWidth(value > 0 ? value : 0);
}

void TCtlCustomComboBox::SetHistory(bool value) {
  if (value == history_) return;
  history_ = value;
  if (!history_) {
    // The history copies are the first historyCount_ items, so removing index 0 that many times
    // drops exactly them.
    for (; historyCount_ > 0; --historyCount_)
      removeItem(0);
  }
  update();
}

void TCtlCustomComboBox::SetHistoryMax(int value) {
  if (value == historyMax_) return;
  historyMax_ = value;
  // Trims the oldest entries from the end of the history block; a negative maximum counts as zero.
  // Five entries and a maximum of 3 remove indexes 4 and 3.
  for (; historyCount_ > std::max(value, 0); --historyCount_)
    removeItem(historyCount_ - 1);
}

void TCtlCustomComboBox::SetFontColor(TColor value) {
  if (value == fontColor_) return;
  fontColor_ = value;
  update();
}

void TCtlCustomComboBox::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  update();
}

void TCtlCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCtlCustomComboBox::ClearItems() {
  clear();
  // clear removes the history copies too, so their count restarts at zero.
  historyCount_ = 0;
}

int TCtlCustomComboBox::FontCharHeight() const {
  // A one-pixel scratch image gives a painter that measures the font without painting the widget.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  TCanvas canvas(painter);
  canvas.Font = Font();
  return canvas.TextHeight(QStringLiteral("W"));
}

// A character height of 13 gives 15, or 19 with history for the separator lines.
int TCtlCustomComboBox::ItemHeight() const { return FontCharHeight() + 2 + (history_ ? 4 : 0); }

void TCtlCustomComboBox::DrawItem(TCanvas& canvas, int index, const TRect& rect, uint32_t state) {
  canvas.Brush = {(state & odSelected) ? clHighlight : color_, bsSolid};
  canvas.FillRect(rect);
  canvas.Font = Font();
  canvas.Font.Color = (state & odSelected)   ? clHighlightText
                      : (state & odDisabled) ? clInactiveCaption
                                             : fontColor_;
  canvas.Brush.Style = bsClear;
  canvas.TextOut(rect.Left + 2, rect.Top + 1, itemText(index));
}

void TCtlCustomComboBox::PaintItem(TCanvas& canvas, int index, const TRect& rect, uint32_t state) {
  DrawItem(canvas, index, rect, state);
  if (state & odFocus) DrawFocusRect(canvas.Painter(), rect);
}

void TCtlCustomComboBox::Picked(int index) {
  // Picking an item below the history copies its text to the top as the newest entry; picking a
  // history entry only selects it, and a maximum of 0 or less keeps no copies.
  if (history_ && index >= 0) {
    if (index < historyCount_) {
      setCurrentIndex(index);
    } else if (historyMax_ > 0) {
      const QString text = itemText(index);
      // A full history drops its oldest entry first: with three of three, picking item 5 removes
      // index 2, and inserting at 0 puts item 5 back at index 5, so the other items keep their
      // indexes.
      if (historyCount_ >= historyMax_)
        removeItem(historyCount_ - 1);
      else
        ++historyCount_;
      insertItem(0, text);
      setCurrentIndex(0);
    }
  }
  Change();
  // Focus goes to focusControl_ only when the list is closed, activating that control's window
  // first if it is inactive.
  if (!droppedDown_ && focusControl_) {
    if (!focusControl_->window()->isActiveWindow()) focusControl_->window()->activateWindow();
    focusControl_->setFocus();
  }
}

void TCtlCustomComboBox::DrawFrame(TCanvas& canvas) {
  // Hot, focused or open, the platform's own frame stays as the style drew it.
  if (!flat_ || mouseOver_ || hasFocus() || droppedDown_) return;
  // Three one-pixel rings from the outside in, two in clBtnFace and the innermost in the combo's
  // colour, cover the style's frame.
  TRect r{0, 0, width(), height()};
  for (TColor ring : {clBtnFace, clBtnFace, color_}) {
    canvas.Brush = {ring, bsSolid};
    canvas.FrameRect(r);
    r = r.Inflated(-1);
  }
}

void TCtlCustomComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style draws the frame and arrow with no text or icon, so the item painted below is not
  // doubled.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  TCanvas canvas(painter);
  if (currentIndex() >= 0) {
    uint32_t state = isEnabled() ? 0 : odDisabled;
    // A focused, closed combo shows its item selected with the focus rectangle.
    if (hasFocus() && !droppedDown_) state |= odSelected | odFocus;
    PaintItem(canvas, currentIndex(), FromQRect(field), state);
  } else {
    canvas.Brush = {color_, bsSolid};
    canvas.FillRect(FromQRect(field));
  }
  // Drawn last so the flat rings cover the style's frame.
  DrawFrame(canvas);
}

void TCtlCustomComboBox::enterEvent(QEnterEvent* event) {
  mouseOver_ = true;
  update();
  QComboBox::enterEvent(event);
}

void TCtlCustomComboBox::leaveEvent(QEvent* event) {
  mouseOver_ = false;
  update();
  QComboBox::leaveEvent(event);
}

void TCtlCustomComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  // The field's look depends on focus, so each focus change repaints it.
  update();
}

void TCtlCustomComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  update();
}

void TCtlCustomComboBox::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // FontChanged lets a subclass remeasure; the colour combo resizes itself.
    FontChanged();
    update();
  }
}

void TCtlCustomComboBox::showPopup() {
  // Set before the popup opens so the repaint shows the open state; hidePopup clears it only after
  // closing.
  droppedDown_ = true;
  update();
  QComboBox::showPopup();
}

void TCtlCustomComboBox::hidePopup() {
  QComboBox::hidePopup();
  droppedDown_ = false;
  update();
}

// ---- Colour names

QString CtlColorToString(TColor color) {
  for (const ColorName& entry : kColorNames)
    if (entry.color == color) return QString::fromLatin1(entry.name);
  // Other colours become "$" and eight upper-case hex digits: 0x00FF8000 gives "$00FF8000".
  return QStringLiteral("$") + QStringLiteral("%1").arg(uint32_t(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool CtlStringToColor(const QString& text, TColor& color) {
  for (const ColorName& entry : kColorNames) {
    // Names match in any letter case: "CLRED" gives clRed.
    if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
      color = entry.color;
      return true;
    }
  }
  // A number as the platform's integer conversion reads it: decimal, "$" or "0x" hexadecimal.
  QString number = text.trimmed();
  bool negative = false;
  if (number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+'))) {
    negative = number.startsWith(QLatin1Char('-'));
    number.remove(0, 1);
  }
  int base = 10;
  if (number.startsWith(QLatin1Char('$'))) {
    number.remove(0, 1);
    base = 16;
  } else if (number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    number.remove(0, 2);
    base = 16;
  }
  // A second sign, as in "--5" or "$-1", is refused.
  if (number.isEmpty() || number.front() == QLatin1Char('+') || number.front() == QLatin1Char('-'))
    return false;
  bool ok = false;
  const qulonglong value = number.toULongLong(&ok, base);
  // Hex takes up to 0xFFFFFFFF; decimal takes 0..2147483647, or down to -2147483648 with a minus.
  // "$FF" and "0xff" give 255, "-12" gives -12, "2147483648" fails.
  const qulonglong limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  if (!ok || value > limit) return false;
  color = TColor(negative ? -int64_t(value) : int64_t(uint32_t(value)));
  return true;
}

// ---- TCtlCustomColorComboBox

TCtlCustomColorComboBox::TCtlCustomColorComboBox(QWidget* parent) : TCtlCustomComboBox(parent) {
  BuildItems();
  Measure();
}

TColor TCtlCustomColorComboBox::SelectedColor() const {
  // -1 means no colour: nothing selected, or text that is neither a colour name nor a number.
  TColor color = -1;
  if (currentText().isEmpty() || !CtlStringToColor(currentText(), color)) return -1;
  return color;
}

void TCtlCustomColorComboBox::SetSelectedColor(TColor value) {
  const QString text = CtlColorToString(value);
  // Unchanged text returns before Change, so choosing the current colour again fires nothing.
  if (text == currentText()) return;
  // MatchFixedString compares without case, so "CLRED" finds "clRed".
  const int index = findText(text, Qt::MatchFixedString);
  if (index >= 0) {
    setCurrentIndex(index);
  } else if ((options_ & CtlColorOption(coAllowAnyColor)) && value != clNone) {
    addItem(text);
    setCurrentIndex(count() - 1);
  }
  Change();
}

void TCtlCustomColorComboBox::SetOptions(TCtlColorCBOptions value) {
  if (value == options_) return;
  options_ = value;
  BuildItems();
}

void TCtlCustomColorComboBox::SetDisplayStyle(TCtlColorCBStyle value) {
  if (value == displayStyle_) return;
  displayStyle_ = value;
  Measure();
}

void TCtlCustomColorComboBox::SetCustomColors(const QStringList& value) {
  customColors_.clear();
  // Only the sixteen slot keys are read; slots missing from value are left out and later count as
  // unused.
  for (int slot = 0; slot < 16; ++slot) {
    QString color;
    if (!FindValue(value, CustomColorKey(slot), color)) continue;
    // An unused slot keeps its mark; a colour is six hexadecimal digits.
    if (color.compare(kUnusedCustomColor, Qt::CaseInsensitive) != 0) color = color.left(6);
    // Stored as key=value lines so FindValue can read them back.
    customColors_.append(CustomColorKey(slot) + QLatin1Char('=') + color);
  }
  BuildItems();
  Measure();
}

void TCtlCustomColorComboBox::BuildItems() {
  const bool remembered = currentIndex() >= 0;
  // The colour, not the index, is kept, since rebuilding changes the list.
  const TColor selected = remembered ? SelectedColor() : -1;
  ClearItems();
  const bool defaults = options_ & CtlColorOption(coDefaultColors);
  const bool system = options_ & CtlColorOption(coSystemColors);
  if (defaults || system) {
    for (int i = 0; i < int(std::size(kColorNames)); ++i) {
      // clNone is never listed.
      if (kColorNames[i].color == clNone) continue;
      if (i < kStandardColorCount ? defaults : system) addItem(QString::fromLatin1(kColorNames[i].name));
    }
  }
  if ((options_ & CtlColorOption(coCustomColors)) && !customColors_.isEmpty()) {
    for (int slot = 0; slot < 16; ++slot) {
      QString color;
      if (FindValue(customColors_, CustomColorKey(slot), color) &&
          color.compare(kUnusedCustomColor, Qt::CaseInsensitive) != 0)
        addItem(QStringLiteral("$") + CtlFillString(8 - int(color.size()), QLatin1Char('0')) +
                color.toUpper());
    }
  }
  setCurrentIndex(-1); // the list selects its first item by itself; the platform's does not
  // SetSelectedColor selects the kept colour again, may append it with coAllowAnyColor, and fires
  // Change.
  if (remembered) SetSelectedColor(selected);
}

void TCtlCustomColorComboBox::Measure() {
  // With swatches only the box is a fixed 25 pixels high; with text it follows the font: a
  // character height of 13 gives item text 15 and a box of 24.
  int height = 25;
  if (displayStyle_ != csColor) {
    itemTextHeight_ = FontCharHeight() + 2;
    height = itemTextHeight_ + 9;
  }
  setFixedHeight(height);
  update();
}

int TCtlCustomColorComboBox::ItemHeight() const {
  // itemTextHeight_ is set by Measure only for the text styles, the only case that reads it.
  return (displayStyle_ == csColor ? 15 : itemTextHeight_) + (History() ? 4 : 0);
}

void TCtlCustomColorComboBox::FontChanged() { Measure(); }

void TCtlCustomColorComboBox::DrawItem(TCanvas& canvas, int index, const TRect& rect, uint32_t state) {
  const bool selected = state & odSelected;
  canvas.Brush = {selected ? clHighlight : Color(), bsSolid};
  canvas.FillRect(rect);
  canvas.Font = Font();
  canvas.Font.Color = selected ? clHighlightText : (state & odDisabled) ? clInactiveCaption : FontColor();
  canvas.Pen = TPen{};

  const QString text = itemText(index);
  TColor color = clNone;
  // The item text is parsed back into a colour; text that is no colour, and clNone, gets no
  // swatch.
  const bool known = CtlStringToColor(text, color);
  const bool drawn = known && color != clNone;
  // Names lose their first two letters ("clRed" shows as "Red"); "$" numbers show whole.
  const QString name = text.startsWith(QLatin1Char('c')) ? text.mid(2) : text;

  auto drawName = [&](int x) {
    canvas.Brush.Style = bsClear;
    canvas.TextOut(x, rect.Top + 2, name);
  };
  switch (displayStyle_) {
  case csColor:
    if (drawn) {
      canvas.Brush = {color, bsSolid};
      canvas.Rectangle(rect.Left + 3, rect.Top + 3, rect.Right - 3, rect.Bottom - 3);
    }
    break;
  case csText:
    drawName(rect.Left + 2);
    break;
  case csColorText:
  case csColor3DText: {
    // The swatch is four pixels wider than the item is high: an item from Top 0 to Bottom 15 at
    // Left 0 gives x 4 to 23 and y 2 to 13.
    TRect swatch{rect.Left + 4, rect.Top + 2, rect.Left + 8 + rect.Height(), rect.Bottom - 2};
    if (drawn) {
      canvas.Brush = {color, bsSolid};
      if (displayStyle_ == csColorText) {
        canvas.Rectangle(swatch);
      } else {
        canvas.FillRect(swatch);
        TRect border = swatch;
        CtlDrawStandardBorder(canvas, border, lsLowered, 0);
      }
    }
    // The name starts six pixels right of the swatch, even when no swatch is drawn.
    drawName(swatch.Right + 6);
    break;
  }
  }
}

void TCtlCustomColorComboBox::mousePressEvent(QMouseEvent* event) {
  // With coAllowDialog a right click opens the colour dialog instead of the list; every other
  // press goes to the combo.
  if (event->button() == Qt::RightButton && (options_ & CtlColorOption(coAllowDialog))) {
    RunColorDialog();
    return;
  }
  TCtlCustomComboBox::mousePressEvent(event);
}

void TCtlCustomColorComboBox::RunColorDialog() {
  QColorDialog dialog(this);
  // QColorDialog's custom colours are shared by the whole application, so all sixteen slots are
  // set from this combo before each run.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  bool unused[16];
  for (int slot = 0; slot < 16; ++slot) {
    QString value;
    TColor color = clWhite;
    // Missing slots and slots marked unused start white, and unused[] remembers them for the
    // write-back.
    unused[slot] = !FindValue(customColors_, CustomColorKey(slot), value) ||
                   value.compare(kUnusedCustomColor, Qt::CaseInsensitive) == 0;
    // Stored values are bare hex, so "$" is added to parse them.
    if (!unused[slot]) CtlStringToColor(QStringLiteral("$") + value, color);
    QColorDialog::setCustomColor(slot, ToQColor(color));
  }
  const TColor selected = SelectedColor();
  // With nothing selected, the dialog keeps its own start colour.
  if (selected != -1) dialog.setCurrentColor(ToQColor(selected));
  if (OnBeforeDialog) OnBeforeDialog(dialog);
  if (ShowModal(dialog) == QDialog::Accepted) {
    QStringList colors;
    for (int slot = 0; slot < 16; ++slot) {
      const TColor color = FromQColor(QColorDialog::customColor(slot));
      // A slot the user left at its white start stays unused.
      const QString value =
          unused[slot] && color == clWhite
              ? kUnusedCustomColor
              : QStringLiteral("%1").arg(uint32_t(color), 6, 16, QLatin1Char('0')).toUpper();
      colors.append(CustomColorKey(slot) + QLatin1Char('=') + value);
    }
    // The custom items are rebuilt before selecting, so a colour picked from a custom slot can
    // already be in the list.
    SetCustomColors(colors);
    SetSelectedColor(FromQColor(dialog.currentColor()));
  }
  // Runs whether the dialog was accepted or not.
  if (OnAfterDialog) OnAfterDialog(dialog);
}

// ---- TCtlFill

TCtlFill::TCtlFill(QWidget* parent) : TCtlBaseGraphicControl(parent) {
  for (TCtlObject* part : {static_cast<TCtlObject*>(&bevel_), static_cast<TCtlObject*>(&caption_),
                           static_cast<TCtlObject*>(&fill_)})
    part->OnChange = [this](TCtlObject*) { Changed(); };
  Changed();
}

void TCtlFill::Changed() {
  // The control is transparent exactly while the fill is empty.
  SetTransparent(fill_.Empty());
  update();
}

void TCtlFill::ImageChange() {
  const TCtlCustomImageList* list = ImageList();
  // No list, or an index the list rejects, gives the fill an empty bitmap.
  fill_.SetListBitmap(list && list->ValidIndex(ListIndex(), ImageIndex())
                          ? list->GetBitmap(ListIndex(), ImageIndex())
                          : QImage());
}

void TCtlFill::Paint(TCanvas& canvas) {
  // The bevel returns the area inside it, where the fill and then the caption are drawn.
  const TRect inner = bevel_.DrawBevel(canvas, {0, 0, width(), height()}, Transparent());
  fill_.Draw(canvas, inner);
  caption_.Draw(canvas, inner, isEnabled() ? 0x02 : 0);
}
