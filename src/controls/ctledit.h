// The library's own edit: an engine that keeps, edits and selects its text and
// draws its own caret, answering the platform's edit messages, and the
// single-line edit on it that carries small buttons at its right end.
#pragma once

#include "controls/ctlcontrols.h"
#include "controls/ctlgraphics.h"
#include "controls/ctltypes.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCtlSpeedButton;

enum TCtlCaretStyles : uint8_t {
  csDefault = 0,
  csBlock = 1,
  csUnder = 2,
  csOver = 3,
  csBitmap = 4,
  csUnderBlock = 5
};
enum TCtlCaretBitmap : uint8_t { cbBmpSize = 0, cbTile = 1, cbStretch = 2 };
enum TEditCharCase : uint8_t { ecNormal = 0, ecUpperCase = 1, ecLowerCase = 2 };

// The caret an edit draws for itself. While shown it blinks at BlinkRate, which
// then is the application's caret blink time too.
class TCtlCaret final : public TCtlObject {
public:
  explicit TCtlCaret(QWidget& owner);
  ~TCtlCaret() override;

  void Assign(const TCtlCaret& source); // blink rate, width, height and style

  uint16_t BlinkRate() const { return blinkRate_; }
  void SetBlinkRate(uint16_t value);
  TCtlCaretStyles Style() const { return style_; }
  void SetStyle(TCtlCaretStyles value);
  uint16_t Width() const { return width_; }
  void SetWidth(uint16_t value);
  uint16_t Height() const { return height_; }
  void SetHeight(uint16_t value);
  TCtlCaretBitmap CaretBmpMode() const { return caretBmpMode_; }
  void SetCaretBmpMode(TCtlCaretBitmap value);
  const QImage& Bitmap() const { return bitmap_; }
  void SetBitmap(const QImage& value);

  // The owner's side: the caret is made with the text height of the owner's font,
  // shown, moved to a cursor position (top of the text line) and destroyed.
  void Create(int textHeight);
  void Destroy();
  void Show();
  void Hide();
  void SetPos(int x, int y);
  bool Created() const { return created_; }
  bool Visible() const { return visible_; }
  // The area the caret covers now, in the owner's coordinates.
  QRect Rect() const;
  // Inverts the caret's area while it is visible and in the lit half of a blink.
  void Paint(QPainter& painter) const;

private:
  void Rebuild();
  void Restart();
  void SetSystemBlinkTime(int ms);

  QWidget& owner_;
  uint16_t blinkRate_;
  uint16_t savedBlinkRate_;
  TCtlCaretStyles style_ = csDefault;
  uint16_t width_ = 2;
  uint16_t height_ = 10;
  TCtlCaretBitmap caretBmpMode_ = cbBmpSize;
  QImage bitmap_;
  int textHeight_ = 0;
  bool created_ = false;
  bool visible_ = false;
  bool lit_ = true;
  QPoint pos_;
  QImage shape_; // the caret's picture; null for a plain bar or block
  QSize size_;
  QTimer blink_;
};

// Messages an edit answers as the platform's edit control does. Character
// positions are those of the edit (from 1); texts pass as QString pointers.
enum TCtlEditMessage : uint32_t {
  WM_SETTEXT = 0x000C,
  WM_GETTEXT = 0x000D,
  WM_ERASEBKGND = 0x0014,
  WM_GETDLGCODE = 0x0087,
  EM_GETSEL = 0x00B0,
  EM_SETSEL = 0x00B1,
  EM_GETRECT = 0x00B2,
  EM_SETRECT = 0x00B3,
  EM_SETRECTNP = 0x00B4,
  EM_SCROLL = 0x00B5,
  EM_LINESCROLL = 0x00B6,
  EM_SCROLLCARET = 0x00B7,
  EM_GETMODIFY = 0x00B8,
  EM_SETMODIFY = 0x00B9,
  EM_GETLINECOUNT = 0x00BA,
  EM_LINEINDEX = 0x00BB,
  EM_SETHANDLE = 0x00BC,
  EM_GETHANDLE = 0x00BD,
  EM_GETTHUMB = 0x00BE,
  EM_LINELENGTH = 0x00C1,
  EM_REPLACESEL = 0x00C2,
  EM_GETLINE = 0x00C4,
  EM_LIMITTEXT = 0x00C5,
  EM_CANUNDO = 0x00C6,
  EM_UNDO = 0x00C7,
  EM_FMTLINES = 0x00C8,
  EM_LINEFROMCHAR = 0x00C9,
  EM_SETTABSTOPS = 0x00CB,
  EM_EMPTYUNDOBUFFER = 0x00CD,
  EM_GETFIRSTVISIBLELINE = 0x00CE,
  EM_SETREADONLY = 0x00CF,
  EM_SETWORDBREAKPROC = 0x00D0,
  EM_GETWORDBREAKPROC = 0x00D1,
  EM_GETPASSWORDCHAR = 0x00D2,
  EM_SETMARGINS = 0x00D3,
  EM_GETMARGINS = 0x00D4,
  EM_GETLIMITTEXT = 0x00D5,
  EM_POSFROMCHAR = 0x00D6,
  EM_CHARFROMPOS = 0x00D7,
  WM_CUT = 0x0300,
  WM_COPY = 0x0301,
  WM_PASTE = 0x0302,
  WM_CLEAR = 0x0303
};
constexpr intptr_t DLGC_WANTARROWS = 0x0001, DLGC_WANTCHARS = 0x0080;

// The editing engine: text, cursor, selection, undo, clipboard, keys and mouse.
// Descendants draw the text and map between positions and pixels.
class TCtlBaseEdit : public TCtlCustomBevelPanel {
public:
  using TEditEvent = std::function<void(TCtlBaseEdit* sender)>;
  using TTextChangedAtEvent = std::function<void(TCtlBaseEdit* sender, int position)>;

  explicit TCtlBaseEdit(QWidget* parent = nullptr);
  ~TCtlBaseEdit() override;
  QSize sizeHint() const override { return {100, 21}; }

  // A different text replaces the old one (cut to MaxLength), puts the cursor at 1
  // and notifies; an equal text changes nothing.
  void SetText(const QString& value);
  const QString& GetText() const { return text_; }

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value); // 0: unlimited
  int SelStart() const { return selStart_; }
  void SetSelStart(int value);
  int SelLength() const { return selLength_; }
  void SetSelLength(int value);
  QString SelText() const { return text_.mid(selStart_ - 1, selLength_); }
  // 1 .. length + 1. Shift or a mouse drag extends the selection to it.
  int CursorPos() const { return cursorPos_; }
  void SetCursorPos(int value);
  int SelAnchor() const { return selAnchor_; }

  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value) { hideSelection_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  bool Modified() const { return modified_; }
  void SetModified(bool value);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool value) { autoSelect_ = value; }
  // Typed and inserted text keeps only what the DOS character set holds.
  bool OEMConvert() const { return oemConvert_; }
  void SetOEMConvert(bool value) { oemConvert_ = value; }
  bool FocusOnMouseAbove() const { return focusOnMouseAbove_; }
  void SetFocusOnMouseAbove(bool value) { focusOnMouseAbove_ = value; }
  // Applies to typed characters only.
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase value) { charCase_ = value; }
  // Characters that end words (codes 0 .. 255); the blank alone at first.
  std::bitset<256>& Delimiters() { return delimiters_; }
  bool Typing() const { return typing_; }

  bool UndoAvailable() const { return undoAvailable_; }
  const QString& UndoText() const { return undoText_; }
  TColor HighlightText() const { return highlightText_; }
  void SetHighlightText(TColor value);
  TColor HighlightBack() const { return highlightBack_; }
  void SetHighlightBack(TColor value);
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);
  TCtl3DCaption& Font3D() { return font3D_; }
  TCtlCaret& Caret() { return caret_; }
  // The area of the text inside the bevel (and left of any buttons).
  TRect TextRect();

  // Replaces the selection with `text` at the cursor (nothing when read-only).
  void InsertText(const QString& text);
  void DeleteSelection() { InsertText(QString()); }
  void CutToClipboard();
  void CopyToClipboard() const;
  void PasteFromClipboard();
  void Undo();
  void SelectAll();
  void SelectWord();
  void ClearSelection();

  intptr_t Perform(uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0);

  TEditEvent OnChange, OnModified, OnCursorPosChanged;
  TTextChangedAtEvent OnTextChangedAt;

protected:
  // Draws the text into the canvas; TextRect is up to date.
  virtual void DrawText(TCanvas& canvas) = 0;
  // The cursor position whose caret lies at or right of the pixel column x.
  virtual int CharAtPixel(int x) = 0;
  // The pixel column of the caret at a cursor position.
  virtual int PixelOfPos(int position) = 0;
  // Scrolls so the cursor shows and places the caret there.
  virtual void MakeCursorVisible() = 0;
  // Takes room from the text area (buttons).
  virtual void AdjustTextRect(TRect&) const {}
  // The text, cursor or selection changed: scroll, place the caret and repaint.
  void UpdateView();
  TFont CanvasFont() const { return CtlCanvasFont(*this, fontColor_); }
  int FontHeight(); // TextHeight("Qp")
  bool SelectionShown() const { return selLength_ > 0 && !selectionHidden_; }

  void Paint(TCanvas& canvas) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  // Dead keys, compose sequences and input methods deliver their text here.
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

private:
  // Inserts text as typed: printable characters only, in the CharCase.
  void Type(const QString& typed);
  void Change(int position);
  void StoreText(const QString& value);
  void TrackModifiers(Qt::KeyboardModifiers modifiers);
  bool HandleKey(QKeyEvent* e);
  int StepLeft(int position) const;
  int StepRight(int position) const;
  int WordLeft(int position) const;
  int WordRight(int position) const;
  bool IsDelimiter(int position) const;
  void Drop(int position);
  void ExtendTick();
  void ShowContextMenu(QPoint at);
  void BeginUpdate() { ++updateLock_; }
  void EndUpdate();

  TCtlCaret caret_;
  bool undoAvailable_ = false;
  TCtl3DCaption font3D_;
  int updateLock_ = 0;
  int selAnchor_ = 1;
  int maxLength_ = 0;
  int selLength_ = 0;
  TColor highlightText_ = clHighlightText;
  TColor highlightBack_ = clHighlight;
  TColor fontColor_ = clWindowText;
  bool draggingText_ = false;
  bool mouseDown_ = false;
  bool focusOnMouseAbove_ = false;
  bool oemConvert_ = false;
  bool autoSelect_ = false;
  bool modified_ = false;
  bool readOnly_ = false;
  bool typing_ = false;
  bool hideSelection_ = true;
  TEditCharCase charCase_ = ecNormal;
  std::bitset<256> delimiters_;
  QString undoText_;
  QString text_;
  bool selectionHidden_ = false;
  int cursorPos_ = 1;
  int selStart_ = 1;
  int lastMouseX_ = 0;
  uint16_t extendTimerId_ = 0;
};

class TCtlCustomEdit;

// One small button at the right end of an edit; its properties pass through to
// the speed button it owns.
class TCtlSpecialButton final {
public:
  using TClickEvent = std::function<void(TCtlSpecialButton* sender, int index)>;

  TCtlSpecialButton(TCtlCustomEdit& edit, int index);
  ~TCtlSpecialButton();
  TCtlSpecialButton(const TCtlSpecialButton&) = delete;
  TCtlSpecialButton& operator=(const TCtlSpecialButton&) = delete;

  void Assign(const TCtlSpecialButton& source); // caption, hint, glyph, enabled, cursor, layout

  int Index() const { return index_; }
  QString Caption() const;
  void SetCaption(const QString& value);
  QString Hint() const;
  void SetHint(const QString& value);
  const QImage& Glyph() const;
  void SetGlyph(const QImage& value);
  bool Enabled() const;
  void SetEnabled(bool value);
  Qt::CursorShape Cursor() const;
  void SetCursor(Qt::CursorShape value);
  TCtlButtonLayout& Layout();
  TCtlSpeedButton& Button() { return *button_; }

  TClickEvent OnClick;

private:
  int index_;
  TCtlSpeedButton* button_; // a child of the edit
};

class TCtlSpecialButtons final {
public:
  explicit TCtlSpecialButtons(TCtlCustomEdit& owner) : owner_(owner) {}

  TCtlSpecialButton& Add();
  int Count() const { return int(items_.size()); }
  TCtlSpecialButton& operator[](int index) { return *items_.at(size_t(index)); }

private:
  TCtlCustomEdit& owner_;
  std::vector<std::unique_ptr<TCtlSpecialButton>> items_;
};

// The single-line edit: password display, horizontal scrolling, buttons at the
// right end and an optional height that follows the font.
class TCtlCustomEdit : public TCtlBaseEdit {
public:
  explicit TCtlCustomEdit(QWidget* parent = nullptr);
  ~TCtlCustomEdit() override;

  QChar PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(QChar value);
  // The text as drawn: itself, or the password character once per character.
  QString DisplayText() const;
  bool AutoHeight() const { return autoHeight_; }
  void SetAutoHeight(bool value);
  TCtlSpecialButtons& SpecialButtons() { return buttons_; }
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int value);
  TCtlUserButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TCtlUserButtonStyle value);
  int ScrollOffset() const { return scrollOffset_; }
  // Room for the buttons; with AutoHeight as high as the font asks.
  QSize sizeHint() const override;

protected:
  void DrawText(TCanvas& canvas) override;
  int CharAtPixel(int x) override;
  int PixelOfPos(int position) override;
  void MakeCursorVisible() override;
  void AdjustTextRect(TRect& rect) const override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  friend class TCtlSpecialButtons;
  int TextWidthTo(int count);
  void LayoutButtons();
  void AdjustHeight();

  QChar passwordChar_;
  bool autoHeight_ = false;
  TCtlSpecialButtons buttons_;
  int buttonWidth_ = 16;
  TCtlUserButtonStyle buttonStyle_ = ubsIntegrated;
  int scrollOffset_ = 0;
};
