// The browse and file edits and the folder-browse dialog: a tree of the folders
// below a start folder, built as it is opened, with the status line, typed-name
// check and callbacks that the platform's folder browser offered.
#include "controls/ctlbrowse.h"

#include "controls/ctldraw.h"
#include "controls/ctlspeedbtn.h"
#include "controls/ctlutils.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role under which every tree item keeps its full path; the shown text is only the last
// name, so lookups and results read this role.
constexpr int kPathRole = Qt::UserRole;

QString Location(QStandardPaths::StandardLocation location) {
  return QStandardPaths::writableLocation(location);
}

// The folder a special folder stands for here; the file-system root for the
// desktop with everything below it, and for folders this system does not have.
QString SystemFolderPath(TCtlSystemFolders folder) {
  const QString home = QDir::homePath();
  QString path;
  switch (folder) {
  case bfoDesktop:
  case bfoDesktopDirectory:
  case bfoCommonDesktopDirectory:
    path = Location(QStandardPaths::DesktopLocation);
    break;
  case bfoPersonal:
    path = Location(QStandardPaths::DocumentsLocation);
    break;
  case bfoPrograms:
  case bfoStartMenu:
    path = Location(QStandardPaths::ApplicationsLocation);
    break;
  case bfoCommonPrograms:
  case bfoCommonStartMenu:
    path = QStringLiteral("/usr/share/applications");
    break;
  case bfoStartup:
    // A configuration folder of /home/u/.config gives /home/u/.config/autostart, which is used
    // only if that folder exists.
    path = Location(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    break;
  case bfoCommonStartup:
    path = QStringLiteral("/etc/xdg/autostart");
    break;
  case bfoFonts:
    path = Location(QStandardPaths::FontsLocation);
    break;
  case bfoTemplates:
    path = home + QStringLiteral("/Templates");
    break;
  case bfoAppData:
    path = Location(QStandardPaths::GenericDataLocation);
    break;
  case bfoRecycleBin:
    path = Location(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    break;
  default:
    break;
  }
  // The && binds before ?:, so a path is used only when it is non-empty and an existing folder;
  // otherwise the tree starts at the file-system root.
  return !path.isEmpty() && QFileInfo(path).isDir() ? QDir::cleanPath(path) : QDir::rootPath();
}

// The root "/" has no file name, so it is shown as the whole path "/".
QString DisplayNameOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return name.isEmpty() ? path : name;
}

// The parent of the application's windows: its one top-level main window.
QWidget* MainForm() {
  // Only parentless QMainWindow top-levels count and the first one found wins; with none, the
  // dialog has no parent.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(widget) && !widget->parentWidget()) return widget;
  return nullptr;
}

// The open and save pictures of the file edits, side by side: an opening folder
// and a disk.
QImage OpenSaveBitmap() {
  // Two 13x14 cells: the folder in the left cell and the disk drawn kW pixels to the right, so
  // each edit can cut out its half.
  constexpr int kW = 13, kH = 14;
  QImage strip(2 * kW, kH, QImage::Format_RGB32);
  strip.fill(ToQColor(clOlive));
  QPainter painter(&strip);
  TCanvas canvas(painter);
  canvas.Pen = {clBlack, 1, psSolid, pmCopy};
  canvas.Brush = {clYellow, bsSolid};
  canvas.Polygon({{1, 3}, {5, 3}, {6, 4}, {10, 4}, {10, 12}, {1, 12}});
  canvas.Brush.Color = RGB(255, 255, 160);
  canvas.Polygon({{1, 12}, {3, 7}, {12, 7}, {10, 12}});
  const int disk = kW;
  canvas.Brush.Color = clNavy;
  canvas.Rectangle(disk + 1, 1, disk + 13, 13);
  canvas.Brush.Color = clWhite;
  canvas.Rectangle(disk + 3, 1, disk + 11, 6);
  canvas.Brush.Color = clSilver;
  canvas.Rectangle(disk + 4, 8, disk + 10, 13);
  return strip;
}

} // namespace

// ---- The dialog window

class TCtlFolderDialog final : public QDialog {
public:
  // The options are copied here, so changing the owner's Options while the dialog is open changes
  // neither the tree nor what OK accepts.
  TCtlFolderDialog(QWidget* parent, TCtlBrowseDlg& owner, const QString& root)
      : QDialog(parent), owner_(owner), options_(owner.Options()) {
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(owner.Caption(), this);
    title_->setVisible(!owner.Caption().isEmpty());
    layout->addWidget(title_);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("FolderTree"));
    tree_->setHeaderHidden(true);
    layout->addWidget(tree_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusLine"));
    status_->setVisible(Has(doStatusText));
    layout->addWidget(status_);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("FolderEdit"));
    edit_->setVisible(Has(doAllowEdit));
    layout->addWidget(edit_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The single top item holds the root path; ShowIndicator gives it an expander before its
    // folder has been read.
    auto* top = new QTreeWidgetItem(tree_, {DisplayNameOf(root)});
    top->setData(0, kPathRole, root);
    top->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Connected before the top item is expanded, so expanding it at once runs Populate and lists
    // the root's contents.
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Populate(item); });
    top->setExpanded(true);
    tree_->setCurrentItem(top);
    // Connected only after the top item is made current, so that first selection does not reach
    // Selected or the owner's callbacks; later changes, including those from SelectPath, do.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
      if (item) Selected(item->data(0, kPathRole).toString());
    });
  }

  QString CurrentPath() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    return item ? item->data(0, kPathRole).toString() : QString();
  }
  const QString& Result() const { return result_; }
  void SetStatus(const QString& text) { status_->setText(text); }
  void EnableOk(bool enabled) { buttons_->button(QDialogButtonBox::Ok)->setEnabled(enabled); }

  // Opens the tree down to the path; a path outside the tree selects nothing.
  void SelectPath(const QString& path) {
    // With root /home/u and path /home/u/a/b, relative is "a/b": the top item is expanded, "a" is
    // found and expanded, then "b" is selected. The root itself gives "." and selects the top
    // item; /etc gives "../../etc" and stops.
    QTreeWidgetItem* item = tree_->topLevelItem(0);
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    const QString root = item->data(0, kPathRole).toString();
    const QString relative = QDir(root).relativeFilePath(target);
    if (relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative)) return;
    for (const QString& name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      if (name == QLatin1String(".")) continue;
      // Expanding fires itemExpanded, so Populate has filled the children before they are
      // searched; names are compared case-sensitively.
      item->setExpanded(true);
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; i < item->childCount() && !next; ++i)
        if (QFileInfo(item->child(i)->data(0, kPathRole).toString()).fileName() == name)
          next = item->child(i);
      // A name with no item, such as a hidden folder, stops here, leaving the levels already
      // opened expanded and the selection unchanged.
      if (!next) return;
      item = next;
    }
    // Making it current emits currentItemChanged, which updates OK, the edit and the status line.
    tree_->setCurrentItem(item);
    tree_->scrollToItem(item);
  }

  void accept() override {
    QString chosen = CurrentPath();
    // Selected copies the chosen path into the edit, so untouched text equals it and skips the
    // check; only text the user changed is resolved.
    if (Has(doAllowEdit) && !edit_->text().isEmpty() && edit_->text() != chosen) {
      const QString typed = edit_->text();
      // Resolved against the current folder: with /home/u selected, "docs" gives /home/u/docs,
      // while "/tmp" stays /tmp.
      const QString path = QDir::cleanPath(QDir(chosen).absoluteFilePath(typed));
      if (!Acceptable(path)) {
        bool cancel = false;
        if (owner_.OnValidate) owner_.OnValidate(&owner_, typed, cancel);
        if (!cancel) reject(); // closes without a folder
        return;
      }
      chosen = path;
    }
    result_ = chosen;
    QDialog::accept();
  }

private:
  bool Has(TCtlBrowseDlgOption option) const { return options_ & CtlBrowseOption(option); }

  // What OK may return: with the file-system options only folders.
  bool Acceptable(const QString& path) const {
    const QFileInfo info(path);
    if (!info.exists()) return false;
    // Files pass only when neither file-system option is set; the default options include
    // doReturnFileSysDirs, so by default only folders pass.
    return info.isDir() || !(Has(doReturnFileSysDirs) || Has(doReturnFileSysAncestors));
  }

  void Populate(QTreeWidgetItem* item) {
    // Any child means the folder was read before; an empty folder has none and is read again on
    // each expand.
    if (item->childCount() > 0) return;
    const QString path = item->data(0, kPathRole).toString();
    // Hidden entries are left out, since QDir::Hidden is not in the filters; files appear only
    // with doShowFiles.
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (Has(doShowFiles)) filters |= QDir::Files;
    const QFileInfoList entries =
        QDir(path).entryInfoList(filters, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
      auto* child = new QTreeWidgetItem(item, {entry.fileName()});
      child->setData(0, kPathRole, entry.absoluteFilePath());
      if (entry.isDir()) child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // Once read, an empty folder loses its expander.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  }

  void Selected(const QString& path) {
    // Each selection sets OK to whether the path may be returned, replacing the state Execute set
    // from doEnableOK.
    EnableOk(Acceptable(path));
    edit_->setText(path);
    owner_.SelectionChanged(path);
  }

  TCtlBrowseDlg& owner_;
  TCtlBrowseDlgOptions options_;
  QLabel* title_;
  QTreeWidget* tree_;
  QLabel* status_;
  QLineEdit* edit_;
  QDialogButtonBox* buttons_;
  QString result_;
};

// ---- TCtlBrowseDlg

TCtlBrowseDlg::TCtlBrowseDlg(QObject* owner) : TCtlComponent(owner) {}

TCtlBrowseDlg::~TCtlBrowseDlg() = default;

// Set only while Execute runs; the QPointer also becomes null if the dialog is destroyed.
QDialog* TCtlBrowseDlg::DialogWindow() const { return dialog_; }

void TCtlBrowseDlg::SetSelectedFolder(const QString& value) {
  if (value == selectedFolder_) return;
  selectedFolder_ = value;
  // Picks in the open tree do not update selectedFolder_; only a successful Execute does.
  if (dialog_) dialog_->SelectPath(value);
}

void TCtlBrowseDlg::SetStatusText(const QString& value) {
  if (value == statusText_) return;
  statusText_ = value;
  if (dialog_) dialog_->SetStatus(value);
}

void TCtlBrowseDlg::SelectionChanged(const QString& path) {
  if (!(options_ & CtlBrowseOption(doShowPath)) && !OnSelectionChanged) return;
  // The path is shortened to 40 characters and overwrites any StatusText in the status line.
  if (options_ & CtlBrowseOption(doShowPath)) dialog_->SetStatus(CtlShortenPath(path, 40));
  if (OnSelectionChanged) OnSelectionChanged(this, dialog_, path);
}

bool TCtlBrowseDlg::Execute() {
  auto* ownerWidget = qobject_cast<QWidget*>(parent());
  QWidget* window = ownerWidget ? ownerWidget->window() : MainForm();
  // The dialog lives on the stack for this call; dialog_ points to it only until ShowModal
  // returns.
  TCtlFolderDialog dialog(window, *this, SystemFolderPath(startFolder_));
  // Set before SelectPath and OnInit so that setters and SelectionChanged can reach the open
  // dialog.
  dialog_ = &dialog;
  dialog.adjustSize();
  CtlPositionWindow(dialog, CtlGetReferenceRect(relatePos_), position_);
  if (!captionTitle_.isEmpty()) dialog.setWindowTitle(captionTitle_);
  if (!statusText_.isEmpty()) dialog.SetStatus(statusText_);
  // Selecting here runs Selected, and so OnSelectionChanged, before OnInit.
  if (!selectedFolder_.isEmpty()) dialog.SelectPath(selectedFolder_);
  // Runs after SelectPath, so until the user picks a folder OK follows the doEnableOK option
  // alone.
  dialog.EnableOk(options_ & CtlBrowseOption(doEnableOK));
  if (OnInit) OnInit(this);

  // An accepted dialog with an empty result, as when no item was current, counts as cancelled.
  const bool chosen = ShowModal(dialog) == QDialog::Accepted && !dialog.Result().isEmpty();
  dialog_ = nullptr;
  if (!chosen) return false;
  // The whole path: the platform's limit of 260 characters would cut deep Linux paths.
  selectedFolder_ = dialog.Result();
  displayName_ = DisplayNameOf(selectedFolder_);
  return true;
}

// ---- Edits

TCtlCustomBrowseEdit::TCtlCustomBrowseEdit(QWidget* parent) : TCtlCustomEdit(parent) {
  // The button's click calls the virtual Browse, which does nothing in this class.
  SetButtonWidth(18);
  SpecialButtons().Add().OnClick = [this](TCtlSpecialButton*, int) { Browse(); };
}

TCtlBrowseEdit::TCtlBrowseEdit(QWidget* parent) : TCtlCustomBrowseEdit(parent) {
  QImage glyph;
  LoadBuiltinGlyph(glyph, 3);
  SpecialButtons()[0].SetGlyph(glyph);
}

void TCtlBrowseEdit::Browse() {
  // Parented to the edit, so Execute places the dialog over the edit's window.
  TCtlBrowseDlg dialog(this);
  dialog.SetStartFolder(startFolder_);
  dialog.SetOptions(options_);
  // The text is only a folder to select; a path outside the tree selects nothing.
  if (startWithLast_ && !GetText().isEmpty()) dialog.SetSelectedFolder(GetText());
  if (dialog.Execute()) SetText(dialog.SelectedFolder());
}

TCtlCustomFileEdit::TCtlCustomFileEdit(QWidget* parent, bool save)
    : TCtlCustomBrowseEdit(parent), save_(save) {
  const QImage both = OpenSaveBitmap();
  const int half = both.width() / 2;
  // half is 13: an open edit takes the left cell (the folder), a save edit the right one (the
  // disk).
  SpecialButtons()[0].SetGlyph(both.copy(save ? half : 0, 0, half, both.height()));
}

void TCtlCustomFileEdit::Browse() {
  TFileDialogRequest request;
  request.Title = title_;
  request.InitialDir = initialDir_;
  request.Filter = CtlQtFileFilter(filter_);
  request.DefaultExt = defaultExt_;
  // options_ is not passed on; the dialogs get only the title, folder, filter and extension.
  const QString chosen = save_ ? SaveFileDialog(request) : OpenFileDialog(request);
  // An empty result, as from cancelling, leaves the text as it was.
  if (!chosen.isEmpty()) SetText(chosen);
}

QString CtlQtFileFilter(const QString& filter) {
  if (filter.isEmpty()) return {};
  // Parts alternate between description and patterns, so the loop steps by two; a last description
  // without patterns gets "()".
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList result;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QStringList patterns;
    const QString given = i + 1 < parts.size() ? parts[i + 1] : QString();
    for (const QString& part : given.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString pattern = part.trimmed();
      // "Text|*.txt;*.Log" gives "Text (*.txt *.TXT *.Log *.log *.LOG)": each pattern adds its
      // lower and upper forms, skipping duplicates.
      for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
        if (!variant.isEmpty() && !patterns.contains(variant)) patterns << variant;
    }
    result << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return result.join(QStringLiteral(";;"));
}
