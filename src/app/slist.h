// The parts list: the components of a board counted by library category, for
// ordering or documentation, and the window that shows, prints and files it.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QToolButton;
class TBibo;
class TPlatine;

// The library categories the list counts by: for each, the prototypes of its
// group file name the component kinds and give their captions.
class TPartsCatalog {
public:
  struct Category {
    QString Caption;
    std::unique_ptr<TBibo> Palette;
  };
  TPartsCatalog();
  ~TPartsCatalog();
  // Reads the category files found in `folder` (with a trailing '/'). A file that
  // two categories share is read once; a file that can't be read is passed over.
  void Load(const QString& folder);
  const std::vector<Category>& Categories() const { return categories_; }

private:
  std::vector<Category> categories_;
};

struct TPartsListOptions {
  bool Macros = false; // list each macro's inner board below it
  bool Groups = false; // headlines for the categories and the macros
};

// Appends the lines that list `board`'s components and macros, indented by
// `indent` blanks.
void BuildPartsList(const TPlatine& board, const TPartsCatalog& catalog, TPartsListOptions options,
                    int indent, QStringList& lines);
// The whole list: the title, an empty line, then the board's lines.
QStringList PartsList(const TPlatine& board, const TPartsCatalog& catalog, TPartsListOptions options);

class TSList final : public QWidget {
public:
  explicit TSList(QWidget* parent = nullptr);

  TPartsListOptions Options() const;
  void SetLines(const QStringList& lines);
  QStringList Lines() const;

  void SB_PrintClick();
  void SB_LoadClick();
  void SB_SaveClick();
  // Reads or writes the memo as a text file; false with a message on failure.
  bool LoadFromFile(const QString& fileName);
  bool SaveToFile(const QString& fileName);

  // Builds the list again, as the check boxes ask.
  std::function<void()> OnRebuild;

private:
  QToolButton* SB_Print = nullptr;
  QToolButton* SB_Load = nullptr;
  QToolButton* SB_Save = nullptr;
  QCheckBox* CB_Makros = nullptr;
  QCheckBox* CB_Gruppen = nullptr;
  QPlainTextEdit* Memo = nullptr;
};
