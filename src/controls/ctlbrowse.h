// Edits whose button picks their value (a folder, a file to open, a file to save)
// and the folder-browse dialog they and the project compiler use.
#pragma once

#include "controls/ctledit.h"
#include "controls/ctlobject.h"
#include "controls/ctltypes.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

class QDialog;
class TCtlFolderDialog;

// Roots of the folder tree, named after the platform's special folders.
enum TCtlSystemFolders : uint8_t {
  bfoDesktop = 0,
  bfoDesktopExpanded = 1,
  bfoInternet = 2,
  bfoPrograms = 3,
  bfoControlPanel = 4,
  bfoPrinters = 5,
  bfoPersonal = 6,
  bfoFavorites = 7,
  bfoStartup = 8,
  bfoRecent = 9,
  bfoSendTo = 10,
  bfoRecycleBin = 11,
  bfoStartMenu = 12,
  bfoDesktopDirectory = 13,
  bfoMyComputer = 14,
  bfoNetwork = 15,
  bfoNetworkNeighborhood = 16,
  bfoFonts = 17,
  bfoTemplates = 18,
  bfoCommonStartMenu = 19,
  bfoCommonPrograms = 20,
  bfoCommonStartup = 21,
  bfoCommonDesktopDirectory = 22,
  bfoAppData = 23,
  bfoPrintHood = 24
};

// Members of the set TCtlBrowseDlgOptions (bit n for the member of value n).
enum TCtlBrowseDlgOption : uint8_t {
  doBrowseForComputer = 0,
  doBrowseForPrinter = 1,
  doDontGoBelowDomain = 2,
  doReturnFileSysAncestors = 3,
  doReturnFileSysDirs = 4,
  doStatusText = 5,
  doShowFiles = 6,
  doAllowEdit = 7,
  doShowPath = 8,
  doEnableOK = 9
};
using TCtlBrowseDlgOptions = uint16_t;
constexpr TCtlBrowseDlgOptions CtlBrowseOption(TCtlBrowseDlgOption option) {
  return TCtlBrowseDlgOptions(1u << option);
}
constexpr TCtlBrowseDlgOptions CtlDefaultBrowseOptions =
    CtlBrowseOption(doReturnFileSysDirs) | CtlBrowseOption(doShowPath);

// The folder-browse dialog: a tree of folders below StartFolder, optionally a
// status line and an edit box for a typed folder name.
class TCtlBrowseDlg final : public TCtlComponent {
public:
  using TNotifyEvent = std::function<void(TCtlBrowseDlg* sender)>;
  using TSelectionChangedEvent =
      std::function<void(TCtlBrowseDlg* sender, QDialog* dialog, const QString& path)>;
  using TValidateEvent = std::function<void(TCtlBrowseDlg* sender, const QString& text, bool& cancel)>;

  explicit TCtlBrowseDlg(QObject* owner = nullptr);
  ~TCtlBrowseDlg() override;

  const QString& CaptionTitle() const { return captionTitle_; }
  void SetCaptionTitle(const QString& value) { captionTitle_ = value; }
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value) { caption_ = value; }
  TCtlSystemFolders StartFolder() const { return startFolder_; }
  void SetStartFolder(TCtlSystemFolders value) { startFolder_ = value; }
  TCtlBrowseDlgOptions Options() const { return options_; }
  void SetOptions(TCtlBrowseDlgOptions value) { options_ = value; }
  TCtlDlgPosition Position() const { return position_; }
  void SetPosition(TCtlDlgPosition value) { position_ = value; }
  TCtlDlgPosRel RelatePos() const { return relatePos_; }
  void SetRelatePos(TCtlDlgPosRel value) { relatePos_ = value; }
  // While the dialog is open, the new folder is selected there.
  const QString& SelectedFolder() const { return selectedFolder_; }
  void SetSelectedFolder(const QString& value);
  // While the dialog is open, the new text shows in its status line.
  const QString& StatusText() const { return statusText_; }
  void SetStatusText(const QString& value);
  // The name the tree shows for the chosen folder.
  const QString& DisplayName() const { return displayName_; }
  // The dialog while it is open.
  QDialog* DialogWindow() const;

  // Opens the dialog over the owner's window (or the main window); true when a
  // folder was chosen, which SelectedFolder then holds.
  bool Execute();

  TNotifyEvent OnInit;
  TSelectionChangedEvent OnSelectionChanged;
  // A typed folder name was not valid; setting `cancel` keeps the dialog open.
  TValidateEvent OnValidate;

private:
  friend class TCtlFolderDialog;
  void SelectionChanged(const QString& path);

  QString captionTitle_;
  QString caption_;
  TCtlSystemFolders startFolder_ = bfoDesktopExpanded;
  TCtlBrowseDlgOptions options_ = CtlDefaultBrowseOptions;
  QString selectedFolder_;
  TCtlDlgPosition position_ = bpCenter;
  TCtlDlgPosRel relatePos_ = brActiveWindow;
  QString statusText_;
  QString displayName_;
  QPointer<TCtlFolderDialog> dialog_;
};

// An edit with one button at its right end that runs Browse.
class TCtlCustomBrowseEdit : public TCtlCustomEdit {
public:
  explicit TCtlCustomBrowseEdit(QWidget* parent = nullptr);

protected:
  virtual void Browse() {}
};

// Picks a folder through a TCtlBrowseDlg.
class TCtlBrowseEdit final : public TCtlCustomBrowseEdit {
public:
  explicit TCtlBrowseEdit(QWidget* parent = nullptr);

  TCtlBrowseDlgOptions Options() const { return options_; }
  void SetOptions(TCtlBrowseDlgOptions value) { options_ = value; }
  TCtlSystemFolders StartFolder() const { return startFolder_; }
  void SetStartFolder(TCtlSystemFolders value) { startFolder_ = value; }
  // The dialog starts at the folder the edit shows.
  bool StartWithLast() const { return startWithLast_; }
  void SetStartWithLast(bool value) { startWithLast_ = value; }

protected:
  void Browse() override;

private:
  TCtlBrowseDlgOptions options_ = CtlDefaultBrowseOptions;
  TCtlSystemFolders startFolder_ = bfoDesktopExpanded;
  bool startWithLast_ = false;
};

// Members of the file dialogs' option set TOpenOptions (bit n for the member of
// value n). The platform's dialog always hides the read-only box and asks before
// overwriting; it takes none of these.
enum TOpenOption : uint8_t {
  ofReadOnly = 0,
  ofOverwritePrompt = 1,
  ofHideReadOnly = 2,
  ofNoChangeDir = 3,
  ofShowHelp = 4,
  ofNoValidate = 5,
  ofAllowMultiSelect = 6,
  ofExtensionDifferent = 7,
  ofPathMustExist = 8,
  ofFileMustExist = 9,
  ofCreatePrompt = 10,
  ofShareAware = 11,
  ofNoReadOnlyReturn = 12,
  ofNoTestFileCreate = 13,
  ofNoNetworkButton = 14,
  ofNoLongNames = 15,
  ofOldStyleDialog = 16,
  ofNoDereferenceLinks = 17,
  ofEnableIncludeNotify = 18,
  ofEnableSizing = 19
};
using TOpenOptions = uint32_t;
constexpr TOpenOptions CtlOpenOption(TOpenOption option) { return TOpenOptions(1u << option); }

// Picks a file through the platform's file dialog.
class TCtlCustomFileEdit : public TCtlCustomBrowseEdit {
public:
  const QString& Title() const { return title_; }
  void SetTitle(const QString& value) { title_ = value; }
  const QString& InitialDir() const { return initialDir_; }
  void SetInitialDir(const QString& value) { initialDir_ = value; }
  // "Description|*.ext;*.ext2|..." as the platform's dialogs took it.
  const QString& Filter() const { return filter_; }
  void SetFilter(const QString& value) { filter_ = value; }
  const QString& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const QString& value) { defaultExt_ = value; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions value) { options_ = value; }

protected:
  TCtlCustomFileEdit(QWidget* parent, bool save);
  void Browse() override;

private:
  bool save_;
  QString title_;
  QString initialDir_;
  QString filter_;
  QString defaultExt_;
  TOpenOptions options_ = CtlOpenOption(ofHideReadOnly);
};

class TCtlFileOpenEdit final : public TCtlCustomFileEdit {
public:
  explicit TCtlFileOpenEdit(QWidget* parent = nullptr) : TCtlCustomFileEdit(parent, false) {}
};

class TCtlFileSaveEdit final : public TCtlCustomFileEdit {
public:
  explicit TCtlFileSaveEdit(QWidget* parent = nullptr) : TCtlCustomFileEdit(parent, true) {}
};

// A filter in the platform's "Text|*.txt" form as Qt's "Text (*.txt *.TXT)": the
// stored patterns match names in any letter case.
QString CtlQtFileFilter(const QString& filter);
