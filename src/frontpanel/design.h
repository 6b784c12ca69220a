// The surface of one front panel: it owns the panel's elements in stacking
// order, shows the active page, selects, moves, aligns and stacks elements in
// the edit look, and writes and reads the element and decorations records.
#pragma once

#include "frontpanel/fp_element.h"
#include "frontpanel/sizer.h"

#include <QRect>
#include <set>
#include <vector>

class QAction;
class QMenu;

class TDesign final : public TFP_Element {
public:
  explicit TDesign(QWidget* parent = nullptr);
  ~TDesign() override;
  const char* ClassName() const override { return "TDesign"; }

  // Null when the class is unknown.
  TFP_Element* AddElement(const QString& className);
  void RemoveElement(TFP_Element* element);
  TFP_Element* DuplicateElement(TFP_Element* element);
  int IndexOfElement(const TFP_Element* element) const;
  const std::vector<TFP_Element*>& Elements() const { return elements_; }

  void SelectElement(int index);
  bool IsSelected(const TFP_Element* element) const;
  void Deselect(int index); // index into the selection, -1 for all
  void DeselectElement(TFP_Element* element);
  const std::vector<TFP_Element*>& Selection() const { return selection_; }
  // The move-and-size frames, one per selected element in the same order.
  const std::vector<TSizer*>& Sizers() const { return sizers_; }
  // Topmost element under the point (designer coordinates), or -1.
  int HitTest(QPoint point) const;
  // A press on the frame of `framed`: an unselected element above it under the
  // point is selected instead (added with Shift). True when the selection changed.
  bool SelectAtCursor(const TFP_Element* framed, QPoint at, bool shift);

  // Element record: position, then the element's own record.
  void ReadElement(TFP_Element* element, TReader& reader, int fileVersion);
  void WriteElement(TFP_Element* element, TWriter& writer);
  void LoadDecorations(TReader& reader, int fileVersion);
  void SaveDecorations(TWriter& writer);
  void RemoveDecorations();
  static bool IsDecoration(const TFP_Element* element);
  static bool IsDecorationClass(const QString& className);

  void NumberZOrder();
  void RestoreZOrder();
  // The stacking number that puts `element`, one of the designer's, above every
  // other element: one above the highest of the others, and at least the count.
  int TopZOrder(const TFP_Element* element) const;
  void ToFront();
  void ToBack();
  // Shows the active page, here and in nested designers; hides the hover hint.
  void ShowActivePanel();
  // The edit look's hover hint: the element's hint and caption, or none.
  void ShowHoverHint(QPoint point);
  void SetAktiveFrontplatte(int page);
  int AktiveFrontplatte() const { return activePage_; }
  void MoveSelectionToPanel(int page);
  QRect GetElementsBounds();
  void AlignSelection(int mode);
  // Moves the selection, clamped so that no element leaves the surface.
  void MoveSelection(int dx, int dy);
  void SetisEditing(bool editing);
  bool IsEditing() const { return editing_; }
  int Grid = 4;

  void ApplyState() override;
  void Reset() override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;
  void AddSectionNames(const QString& prefix, QSet<QString>& names) const override;
  QStringList ReferencedFiles() const override;

  // Called before every change the user makes on the panel (the undo snapshot).
  std::function<void()> OnBeforeChange;
  // Set on every move or resize (the project's modified flag).
  std::function<void()> OnModified;
  // The undo snapshot, taken before every change the user makes.
  void BeforeChange();

  // The element menu of the edit look; PrepareMenu sets its items as opening does.
  QMenu& PopupMenu() const { return *menu_; }
  void PrepareMenu();

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;
  void leaveEvent(QEvent*) override;

private:
  friend class TFP_Element; // tells of every change of a stacking number
  void ZOrderChanged(int from, int to);
  void BuildMenu();
  void AddDecoration(const char* className);
  void DeleteSelection();
  void DuplicateSelection();
  // The page items exist only on the panel window's own designer.
  void BuildPageItems();
  // To the front-panel window that shows the designer; empty hides the hint box.
  void SendHint(const QString& text);
  QString ChildPrefix(const QString& prefix) const;
  // One frame per selected element, in the order of the selection.
  void SyncSizers();
  TSizer* MakeSizer(TFP_Element* element);

  std::vector<TFP_Element*> elements_; // owned, bottom first
  std::multiset<int> zOrders_;         // the stacking numbers of the elements
  std::vector<TFP_Element*> selection_;
  std::vector<TSizer*> sizers_; // owned through Qt
  int activePage_ = 0;
  bool editing_ = true;
  QPoint press_;
  QRect band_;
  bool banding_ = false;
  bool moving_ = false;
  QMenu* menu_;
  QAction* propertiesItem_;
  QAction* transparentItem_;
  QAction* frontItem_;
  QAction* backItem_;
  QAction* deleteItem_;
  QAction* duplicateItem_;
};
