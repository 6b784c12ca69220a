// The library panel beside the board: one library category at a time in the
// component palette, picked from a popup menu grouped by kind or stepped through
// with two arrow buttons, and the macro page that lists the macro folder.
#pragma once

#include "app/projectfile.h"

#include <QIcon>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class QMenu;
class QProgressBar;
class QToolButton;
class TBibo;
class TCtlBrowseEdit;
class TScrollBoxEx;
class TStream;

struct TLibraryCategory {
  QString Caption; // menu caption: "&&" shows as one "&"
  QString File;    // library group file in the library folder
  int Group = 0;   // submenu of the popup menu
};
constexpr int LibraryCategoryCount = 29;
// The category table in the current language.
std::array<TLibraryCategory, LibraryCategoryCount> LibraryCategories();
// The categories that get a menu item, in menu order (17 and 27 get none).
extern const std::array<int, 27> CategoryMenuOrder;
// The category the editor starts with: "Anzeigen".
constexpr int StartCategory = 16;

// Writes the library group files into `folder` (created when missing): each holds
// one prototype of every built component type of its kind. A kind none of whose
// types is built yet gets no file. Returns the names of the files written; throws
// EStreamError when one can't be written.
QStringList WriteLibraryGroups(const QString& folder);

class TLibraryPanel final : public QWidget {
public:
  explicit TLibraryPanel(QWidget* parent = nullptr);
  ~TLibraryPanel() override;

  // Folder of the library group files, with a trailing '/'.
  QString LibraryFolder;

  // Shows a category. A group file that can't be read shows the category with an
  // empty palette, so the arrows step on past it, and says so in a message unless
  // `atStart`. True when the file was read.
  bool ShowLibraryCategory(int index = StartCategory, bool atStart = false);
  // Submenu and position of the shown category's menu item, or (-1, -1).
  std::pair<int, int> FindCategoryItem() const;
  void SB_BiboPlusClick();
  void SB_BiboMinusClick();
  // The shown category's index; -1 for the macro page.
  int Tag() const { return tag_; }

  // The macro page: every macro file of the macro folder as a prototype.
  void MakroClick();
  const QString& MacroFolder() const { return macroFolder_; }
  void SetMacroFolder(const QString& folder);
  // Asks, then deletes the macro file of the prototype remembered by PopupBiboPopup.
  void Del1Click();
  // Before the popup opens: offers to delete the macro that was right-clicked.
  void PopupBiboPopup();

  void SetTextOnly(bool on);
  bool TextOnly() const;

  TBibo& Palette() const { return *bibo_; }
  QMenu& PopupBibo() const { return *popup_; }

  // A prototype was clicked: its one-object circuit stream, to be placed on the board.
  std::function<void(TStream& pick)> OnInsert;
  // A macro of the macro page was clicked: its file.
  std::function<void(const QString& macroFile)> OnInsertMacro;
  std::function<void(const QString& folder)> OnMacroFolderChanged;
  std::function<void(bool on)> OnTextOnlyChanged;

  // Wide enough for the palette's symbols and captions.
  QSize sizeHint() const override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void InitLibraryCategories();
  void LoadToolbarGlyphs();
  void ShowMacroFolder(const QString& folder);
  void ShowMenuItem(int group, int position);
  void MakroPathEditChange();
  void PickComponent();
  void PickMacro();

  std::array<TLibraryCategory, LibraryCategoryCount> categories_;
  int tag_ = -2; // nothing shown yet
  QString macroFolder_;
  std::vector<TMacroPageEntry> macroEntries_; // per prototype while the macro page shows
  int deleteIndex_ = -1;                      // prototype Del1 deletes

  QToolButton* BiboButton = nullptr;
  QToolButton* SB_BiboMinus = nullptr;
  QToolButton* SB_BiboPlus = nullptr;
  QToolButton* cb_NurText = nullptr;
  TCtlBrowseEdit* MakroPathEdit = nullptr;
  bool showingFolder_ = false; // the program, not the user, sets MakroPathEdit's text
  QProgressBar* ProgressBar1 = nullptr;
  TScrollBoxEx* SB_Bibliothek = nullptr;
  TBibo* bibo_ = nullptr;
  QMenu* popup_ = nullptr;
  std::array<QMenu*, 5> groups_{}; // the popup's submenus, by group number
  // A glyph per group, then the macro page's and the category items' glyphs.
  std::array<QIcon, 7> IL_Bibo;
  QAction* Makros1 = nullptr;
  QAction* Del1 = nullptr;
};
