// Message boxes, file, font and modal dialogs over Qt, each replaceable by a test.
#include "platform/dialogs.h"

#include "platform/clock.h"
#include "platform/color.h"
#include "platform/completionlist.h"
#include "platform/language.h"
#include "platform/modalfront.h"
#include "platform/pascal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

TMessageDlgFn& MessageHandler() {
  static TMessageDlgFn handler;
  return handler;
}
TFileDlgFn& FileHandler() {
  static TFileDlgFn handler;
  return handler;
}
TFontDlgFn& FontHandler() {
  static TFontDlgFn handler;
  return handler;
}
TShowModalFn& ModalHandler() {
  static TShowModalFn handler;
  return handler;
}

QPointer<QWidget>& MainWindow() {
  static QPointer<QWidget> window;
  return window;
}

// The window a dialog opened now belongs to: the shown window of the widget it
// was made for, so that the panel's dialogs are the panel's also when the keys
// that open them go to the editor; else the program's active window, also for a
// dialog made for the main window, which stands for the whole program. A popup,
// a tip or the splash is no dialog's owner: then the main window is.
QWidget* OwnerOf(const QDialog& dialog) {
  QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  if (!owner || !owner->isVisible() || owner == MainWindow()) owner = QApplication::activeWindow();
  if (owner) switch (owner->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
      owner = nullptr;
      break;
    default:
      break;
    }
  if (!owner) owner = MainWindow();
  return owner && owner != &dialog && owner->isVisible() ? owner : nullptr;
}

// The owner becomes the transient parent of the dialog's native window, which
// tells the window manager or compositor whose child it is. A widget parent
// would do the same, but a window deleted while the dialog is open would take
// the dialog with it, from under the code that waits for its answer.
void GiveOwner(QDialog& dialog) {
  const QWidget* owner = OwnerOf(dialog);
  if (!owner || !owner->windowHandle()) return;
  dialog.createWinId();
  dialog.windowHandle()->setTransientParent(owner->windowHandle());
}

// Keeps a window at least as wide as its title needs. A window that a layout
// of rows sizes gets a strut across that layout, so the layout keeps giving the
// window its size, also one it fixes. Any other window gets the larger of its
// title's width and the minimum it had: a minimum width of its own replaces the
// one its layout would give it.
class TTitleWatch final : public QObject {
public:
  explicit TTitleWatch(QWidget& window) : QObject(&window) {
    setObjectName(QStringLiteral("TitleWatch"));
    auto* rows = qobject_cast<QBoxLayout*>(window.layout());
    if (rows && rows->direction() != QBoxLayout::TopToBottom && rows->direction() != QBoxLayout::BottomToTop)
      rows = nullptr;
    auto* grid = qobject_cast<QGridLayout*>(window.layout());
    if (rows || grid) strut_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (rows) rows->addItem(strut_);
    if (grid) grid->addItem(strut_, grid->rowCount(), 0, 1, grid->columnCount());
    window.installEventFilter(this);
    Keep(window);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowTitleChange || type == QEvent::FontChange ||
        (type == QEvent::LayoutRequest && !strut_))
      Keep(static_cast<QWidget&>(*watched));
    return false;
  }

private:
  void Keep(QWidget& window) {
    const int width = TitleWidth(window);
    if (strut_) {
      const QMargins margins = window.layout()->contentsMargins();
      strut_->changeSize(width - margins.left() - margins.right(), 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
      window.layout()->invalidate();
      return;
    }
    const QLayout* layout = window.layout();
    window.setMinimumWidth(
        std::max(width, layout ? layout->totalMinimumSize().width() : window.minimumWidth()));
  }

  QSpacerItem* strut_ = nullptr;
};

template <class F> F Replace(F& slot, F handler) {
  F previous = std::move(slot);
  slot = std::move(handler);
  return previous;
}

int RealMessageDlg(const TMessageRequest& request) {
  QMessageBox box;
  box.setWindowTitle(request.Caption);
  QString text = request.Text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  box.setText(text);
  switch (request.Icon) {
  case TMsgIcon::None:
    box.setIcon(QMessageBox::NoIcon);
    break;
  case TMsgIcon::Information:
    box.setIcon(QMessageBox::Information);
    break;
  case TMsgIcon::Warning:
    box.setIcon(QMessageBox::Warning);
    break;
  case TMsgIcon::Error:
    box.setIcon(QMessageBox::Critical);
    break;
  case TMsgIcon::Question:
    box.setIcon(QMessageBox::Question);
    break;
  }
  switch (request.Buttons) {
  case TMsgButtons::Ok:
    box.setStandardButtons(QMessageBox::Ok);
    break;
  case TMsgButtons::OkCancel:
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    break;
  case TMsgButtons::YesNo:
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    break;
  case TMsgButtons::YesNoCancel:
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    break;
  }
  box.setWindowModality(Qt::ApplicationModal);
  ShowModal(box);
  switch (box.standardButton(box.clickedButton())) {
  case QMessageBox::Ok:
    return mrOk;
  case QMessageBox::Yes:
    return mrYes;
  case QMessageBox::No:
    return mrNo;
  default:
    return mrCancel; // also the window's close button
  }
}

QString RealFileDialog(const TFileDialogRequest& request, bool save) {
  QFileDialog dialog(nullptr, request.Title, request.InitialDir, request.Filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(request.DefaultExt);
  const QStringList filters = dialog.nameFilters();
  if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[request.FilterIndex - 1]);
  if (!request.FileName.isEmpty() && !request.FileName.contains(QLatin1Char('*')))
    dialog.selectFile(request.FileName);
  if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

// The sixteen colours a font dialog with effects offers, with their names.
struct TFontColor {
  TColor Color;
  const char* German;
  const char* English;
};
constexpr TFontColor FontColors[16] = {{clBlack, "Schwarz", "Black"},  {clMaroon, "Kastanienbraun", "Maroon"},
                                       {clGreen, "Grün", "Green"},     {clOlive, "Olivgrün", "Olive"},
                                       {clNavy, "Marineblau", "Navy"}, {clPurple, "Violett", "Purple"},
                                       {clTeal, "Blaugrün", "Teal"},   {clGray, "Grau", "Gray"},
                                       {clSilver, "Silber", "Silver"}, {clRed, "Rot", "Red"},
                                       {clLime, "Hellgrün", "Lime"},   {clYellow, "Gelb", "Yellow"},
                                       {clBlue, "Blau", "Blue"},       {clFuchsia, "Fuchsie", "Fuchsia"},
                                       {clAqua, "Aquamarin", "Aqua"},  {clWhite, "Weiß", "White"}};

// The embedded chooser is a dialog of its own: Escape or Return in any of its
// fields would close just the chooser and leave the window empty. Its keys act on
// the whole dialog instead, before the chooser sees them; an open list's popup
// keeps its own. A list that shows no entry as current (a size or a family it
// lacks) would take its first entry as the user's choice when Tab reaches it:
// it takes the focus without that.
class TDialogKeys final : public QObject {
public:
  explicit TDialogKeys(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      const auto* list = qobject_cast<QAbstractItemView*>(watched);
      return list && !list->currentIndex().isValid() &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason;
    }
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() != &dialog_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Cancel)) {
      dialog_.reject();
      return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      dialog_.accept();
      return true;
    }
    return false;
  }

private:
  QDialog& dialog_;
};

// Font heights are cell heights in pixels at 96 dots per inch; the dialog shows points.
QFont ToQFont(const TFont& font) {
  QFont q(font.Name);
  q.setPointSizeF(font.Height * 72.0 / 96.0);
  q.setBold(font.Style & fsBold);
  q.setItalic(font.Style & fsItalic);
  q.setUnderline(font.Style & fsUnderline);
  q.setStrikeOut(font.Style & fsStrikeOut);
  return q;
}

// The chooser's sample shows its text in `color`, on the desktop's field colour
// where that colour reads there, else on white or black.
void ShowSampleColor(QFontDialog& chooser, TColor color) {
  for (auto* sample : chooser.findChildren<QLineEdit*>()) {
    if (!qobject_cast<QGroupBox*>(sample->parentWidget())) continue; // the fields of the lists
    QPalette palette = sample->palette();
    const QColor ink = ToQColor(color), base = QGuiApplication::palette().color(QPalette::Base);
    QColor under = base;
    if (ContrastRatio(ink, base) < 3)
      under = ContrastRatio(ink, Qt::white) >= ContrastRatio(ink, Qt::black) ? Qt::white : Qt::black;
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::Base, under);
    sample->setPalette(palette);
  }
}

bool RealFontDialog(TFont& font, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(Tr("Schriftart", "Font"));
  auto* chooser = new QFontDialog(ToQFont(font), &dialog);
  chooser->setOptions(QFontDialog::NoButtons | QFontDialog::ScalableFonts);
  chooser->setWindowFlags(Qt::Widget);
  auto* keys = new TDialogKeys(dialog);
  chooser->installEventFilter(keys);
  for (QWidget* field : chooser->findChildren<QWidget*>())
    field->installEventFilter(keys);
  auto* colors = new QComboBox(&dialog);
  int current = -1;
  for (int i = 0; i < 16; ++i) {
    colors->addItem(Tr(FontColors[i].German, FontColors[i].English), FontColors[i].Color);
    if (ColorToRGB(font.Color) == FontColors[i].Color) current = i;
  }
  if (current < 0) {
    colors->addItem(Tr("Benutzerdefiniert", "Custom"), font.Color);
    current = 16;
  }
  colors->setCurrentIndex(current);
  ShowSampleColor(*chooser, font.Color);
  QObject::connect(colors, &QComboBox::currentIndexChanged, chooser,
                   [chooser, colors] { ShowSampleColor(*chooser, TColor(colors->currentData().toInt())); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  // Else the chooser's own hidden OK would be the default, and Return in the colour box did nothing.
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* colorRow = new QFormLayout;
  colorRow->addRow(Tr("Farbe", "Color"), colors);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(chooser);
  layout->addLayout(colorRow);
  layout->addWidget(buttons);
  if (ShowModal(dialog) != QDialog::Accepted) return false;
  const QFont chosen = chooser->currentFont();
  font.Name = chosen.family();
  font.Height = int(Round(chosen.pointSizeF() * 96.0 / 72.0));
  font.Style = uint8_t((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                       (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0));
  // A system colour shows as the entry it resolves to now: only another choice replaces it.
  if (colors->currentIndex() != current) font.Color = TColor(colors->currentData().toInt());
  return true;
}

} // namespace

int MessageDlg(const QString& text, const QString& caption, TMsgIcon icon, TMsgButtons buttons) {
  const TCircuitPause pause;
  const TMessageRequest request{text, caption, icon, buttons};
  return MessageHandler() ? MessageHandler()(request) : RealMessageDlg(request);
}

QString OpenFileDialog(const TFileDialogRequest& request) {
  const TCircuitPause pause;
  return FileHandler() ? FileHandler()(request, false) : RealFileDialog(request, false);
}

QString SaveFileDialog(const TFileDialogRequest& request) {
  const TCircuitPause pause;
  return FileHandler() ? FileHandler()(request, true) : RealFileDialog(request, true);
}

bool FontDialog(TFont& font, QWidget* parent) {
  const TCircuitPause pause;
  return FontHandler() ? FontHandler()(font) : RealFontDialog(font, parent);
}

TOkCancelButtons MakeOkCancelButtons(QDialog& dialog, const QString& cancelText) {
  auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
  ok->setDefault(true);
  auto* cancel = new QPushButton(cancelText, &dialog);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(mrOk); });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(mrCancel); });
  return {ok, cancel, row};
}

int TitleWidth(const QWidget& window) {
  QFont font = window.font();
  font.setBold(true);
  // Beside the title the bar holds the window's icon, up to three buttons and
  // the margins between them, together about five times as wide as the bar is high.
  const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + 5 * bar;
}

void KeepTitleWhole(QDialog& dialog) {
  if (!dialog.findChild<QObject*>(QStringLiteral("TitleWatch"), Qt::FindDirectChildrenOnly))
    new TTitleWatch(dialog);
}

int CellWidth(const QAbstractItemView& view, const QString& text) {
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.font = view.font();
  option.fontMetrics = QFontMetrics(option.font);
  option.features = QStyleOptionViewItem::HasDisplay;
  option.text = text;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  auto* table = qobject_cast<const QTableView*>(&view);
  const int grid = table && table->showGrid() ? 1 : 0;
  return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width() + grid;
}

int ShowModal(QDialog& dialog) {
  const TCircuitPause pause;
  GiveOwner(dialog);
  KeepTitleWhole(dialog);
  for (QLineEdit* field : dialog.findChildren<QLineEdit*>())
    KeepKeysInField(*field);
  if (ModalHandler()) return ModalHandler()(dialog);
  KeepModalInFront();
  return dialog.exec();
}

void SetMainWindow(QWidget* window) { MainWindow() = window; }

TMessageDlgFn SetMessageDlgHandler(TMessageDlgFn handler) {
  return Replace(MessageHandler(), std::move(handler));
}
TFileDlgFn SetFileDlgHandler(TFileDlgFn handler) { return Replace(FileHandler(), std::move(handler)); }
TFontDlgFn SetFontDlgHandler(TFontDlgFn handler) { return Replace(FontHandler(), std::move(handler)); }
TShowModalFn SetShowModalHandler(TShowModalFn handler) { return Replace(ModalHandler(), std::move(handler)); }
