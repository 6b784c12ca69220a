// ASCII input field: keys to code and held flag, settings key "Value", record
// and style dialog.
#include "frontpanel/fp_tastatur.h"

#include "core/sprachen.h"
#include "platform/codec.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

const QString ValueKey = QStringLiteral("Value");

} // namespace

// The filter goes on both the memo and its viewport: keys reach the memo itself, while mouse
// presses such as a double click reach the viewport. The focus proxy hands focus given to the
// element on to the memo.
TTastatur::TTastatur(QWidget* parent) : TFP_Element(parent), memo_(new QPlainTextEdit(this)) {
  memo_->installEventFilter(this);
  memo_->viewport()->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(memo_);
  look_.Font = {QStringLiteral("Arial"), -12, 0, clWindowText, 0};
  look_.Color = clWindow;
  look_.ApplyTo(*memo_);
  resize(120, 35);
  Hint = Tr("ASCII-Eingabefeld", "ASCII input field");
}

void TTastatur::resizeEvent(QResizeEvent*) { memo_->setGeometry(rect()); }

// A key with a character sets the code and the held flag; releasing a key (not
// the repeats of a held one) clears the flag.
bool TTastatur::eventFilter(QObject* watched, QEvent* event) {
  // A double click in the text area goes to the element's own handler and is consumed, so the memo
  // never sees it.
  if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
    return true;
  }
  if (watched != memo_) return false;
  switch (event->type()) {
  case QEvent::KeyPress: {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (!text.isEmpty()) {
      // Only the first character of the key's text counts, converted with ToCp1252. A character
      // with no byte gives 0, and keys without text (Shift, arrows) change nothing. Typing 'A',
      // for example, gives 65.
      const QByteArray code = ToCp1252(text.left(1));
      Taste = code.isEmpty() ? 0 : uint8_t(code[0]);
      TasteGedrueckt = true;
    }
    break;
  }
  case QEvent::KeyRelease:
    // Auto-repeat releases come between the repeats of a held key; ignoring them keeps the flag
    // set until the real release.
    if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) TasteGedrueckt = false;
    break;
  case QEvent::FocusIn:
  case QEvent::FocusOut:
    // paintEvent picks its colour by focus, so a focus change needs a repaint.
    update();
    break;
  default:
    break;
  }
  // Returning false lets the memo still get every key, so the typed text shows.
  return false;
}

void TTastatur::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBackground(painter);
  painter.fillRect(rect(), ToQColor(memo_->hasFocus() ? clHighlight : BKFarbe));
}

void TTastatur::Clear() { memo_->clear(); }

void TTastatur::SetLook(const TMemoLook& look) {
  look_ = look;
  look_.ApplyTo(*memo_);
}

void TTastatur::SaveState(TIniFile& ini, const QString& prefix) {
  ini.WriteInteger(prefix + QLatin1Char('.') + Caption(), ValueKey, Taste);
}

bool TTastatur::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  // A test only reports whether the key exists and leaves Taste as it is.
  if (onlyTest) return ini.ValueExists(section, ValueKey);
  // Only the low byte is kept, so 321 becomes 65.
  Taste = uint8_t(ini.ReadInteger(section, ValueKey, 0) & 0xFF);
  return true;
}

void TTastatur::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  look_.Write(writer, size());
}

void TTastatur::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  // The look is read into a copy, so look_ and the memo change together through SetLook.
  TMemoLook look = look_;
  resize(look.Read(reader));
  SetLook(look);
}

void TTastatur::EditProperties() {
  TMemoLook look = look_;
  // The dialog edits a copy; a cancelled dialog leaves the look unchanged.
  if (EditMemoStyle(*this, look)) SetLook(look);
}
