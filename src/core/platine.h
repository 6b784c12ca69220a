// The circuit board of one circuit level: the ordered object list (drawing,
// file and simulation order), component numbering, net building, the
// simulation step, the 50 ms tick, the live level display and the stream.
#pragma once

#include "core/bauteil.h"
#include "core/undo.h"
#include "core/xordraw.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TIOBauteil;
class TSegment;
class TMakro;
class TBTPin;
class TWriter;
class TReader;
class TStream;
class TDesignLink;
class TText;
class TPlatine;

// What a board needs of the control that shows it.
class TBoardView {
public:
  virtual ~TBoardView() = default;
  virtual bool IsShown() const = 0;
  virtual void RepaintObject(TBauteil& object) = 0;
  // The level display of a running circuit shows new levels or pin states on the object.
  virtual void RepaintLevels(TBauteil& object) { RepaintObject(object); }
  // Brings pending repaints to the screen now (the level display's refresh).
  virtual void Update() {}
};

// The class of a component as running numbers count it: its name in any letter case.
QByteArray NumberingClass(const TIOBauteil& component);

// The running numbers in use on a board, per class name in any letter case, so
// that numbering many new components costs one pass over the board.
class TRunningNumbers {
public:
  explicit TRunningNumbers(const TPlatine& board);
  // The next number of the component's class.
  void Assign(TIOBauteil& component);

private:
  QHash<QByteArray, int32_t> highest_;
};

class TPlatine {
public:
  using TNeuesBauteilEvent =
      std::function<void(TPlatine& sender, TIOBauteil& component, int fileVersion, TReader& reader)>;
  using TWriteFPDatenEvent = std::function<void(TPlatine& sender, TIOBauteil& component, TWriter& writer)>;
  using TNeuesMakroEvent =
      std::function<void(TPlatine& sender, TMakro& macro, TReader& reader, int fileVersion)>;
  using TEntferneBauteilEvent = std::function<void(TPlatine& sender, TIOBauteil& component)>;
  using TNotifyEvent = std::function<void(TPlatine& sender)>;

  TPlatine();
  ~TPlatine();
  TPlatine(const TPlatine&) = delete;
  TPlatine& operator=(const TPlatine&) = delete;

  // Object list. The board owns its objects.
  int Count() const { return int(Objects.size()); }
  TBauteil* Object(int i) const { return Objects[i].get(); }
  int IndexOf(const TBauteil* object) const;
  // Appends an object placed by the editor or pasted: numbers it and creates its pin stubs.
  void AddObject(std::unique_ptr<TBauteil> object);
  // Removes and frees one object; a component takes its pin stubs along.
  void DeleteObject(TBauteil* object);
  // Removes and frees objects given in list order, none of them a pin stub, as
  // DeleteObject on each in turn would, in one pass over the list.
  void DeleteObjects(const std::vector<TBauteil*>& objects);
  void Clear();
  void DeselectAll();

  // Pin stubs and wire pieces.
  void ConnectObject(TIOBauteil& component);
  void RemovePinStubs(TIOBauteil& component);
  TSegment* AddSegment(TPoint from, TPoint to);

  // Running numbers.
  void RenumberClass(const TIOBauteil& component);
  TBTPin* FindMacroPin(int number) const;
  QString GetMacroPinName(int number) const;
  int CountMacroPins() const;

  // Simulation (the main window calls these on the root board only).
  void StartSimulation();
  void SimulationStep();
  void TimerTick();
  void StopSimulation();
  void ResetComponents();
  void SetShowLevels(bool on);
  void SetDisplayFlag(bool on);
  void RefreshNets();
  void RefreshComponents();

  // Stream body.
  void SaveToStream(TWriter& writer, bool selectedOnly);
  void LoadFromStream(TReader& reader, int fileVersion);
  void WriteMacroData(TMakro& macro, TWriter& writer);
  void ReadMacroData(TMakro& macro, TReader& reader, int fileVersion);

  // The owner macro's designation on an inner board, empty on the root.
  QString BoardCaption() const;
  // Level of macro nesting: 0 on the root.
  int Depth() const;
  bool IsShown() const { return View && View->IsShown(); }

  std::vector<std::unique_ptr<TBauteil>> Objects;
  std::vector<TIOBauteil*> CalcList;
  std::vector<TBauteil*> TickList;
  std::vector<TMakro*> MacroList;
  std::vector<TSegment*> SegmentList;

  bool LibraryMode = false;
  int32_t StepCounter = 0;
  int32_t StepRate = 0;
  TPlatine* ParentBoard = nullptr;
  TMakro* OwnerMacro = nullptr;
  TPlatine* RootBoard = this;
  bool NoPaint = false;
  bool DeletingMacroPin = false;
  bool ShowLevels = false, ShowStates = false, ShowGrid = true;
  bool PlainDraw = false;
  bool RunLook = false;
  TDesignLink* Design = nullptr;
  TBoardView* View = nullptr;

  TNotifyEvent OnChange;
  TNeuesBauteilEvent OnNeuesBauteil;
  TWriteFPDatenEvent OnWriteFPDaten;
  TNeuesMakroEvent OnNeuesMakro;
  TEntferneBauteilEvent OnEntferneBauteil;

  // Creates the inner board of a macro on this board, with this board's handlers.
  TPlatine& MakeInnerBoard(TMakro& macro);

private:
  friend class TNetBuilder;
  void BuildSimLists();
  void ClearNetLinks();
  void NoteLevelChanges(bool repaintWires);
  void InstallHandlers(TBauteil& object);
  void InstallMacroHooks(TMakro& macro);
  void Repaint(TBauteil& object);
  void RepaintLevels(TBauteil& object);
  bool RefreshDue();
  bool preparing_ = false;
  // The root's refresh cadence (RefreshDue).
  bool refreshDue_ = false;
  bool stepsRefreshed_ = false; // since the last tick
  int32_t phaseRate_ = 0, phaseCounter_ = 0, refreshEvery_ = 1, phase_ = 0;

  // ---- Wire tidying (tidy.cpp), undo and redo (undo.cpp), drawing aids (xordraw.h) ----
public:
  // Keeps wires canonical, so that nets join only where end points are equal.
  void AddWire(TPoint from, TPoint to);
  void DetachSelectedWires();
  void TidySelectedWires();
  // New pin stubs for a component that stays where it is: the wires at its old
  // stubs are tidied as if those were gone and its new stubs are tidied in,
  // whatever is selected.
  void RenewPinStubs(TIOBauteil& component);
  // After a whole circuit was read or restored: splits pieces where others end on
  // them (a file may hold them whole), sets the dots and marks the connected pins.
  void TidyWires();
  // Makes a new piece axis-parallel: vertical when it is at least as tall as wide.
  static TPoint AxisSnap(TPoint from, TPoint to);
  std::vector<TSegment*> TidyList;

  // Undo history: every edit calls BeforeChange first.
  void BeforeChange();
  void Undo();
  void Redo();
  void SaveSnapshot(TBackupStream& stream);
  void RestoreSnapshot(TBackupStream& stream);
  std::array<TBackupStream, UndoRingSize> UndoRing;
  int32_t OldestUndo = 0;
  int32_t UndoIndex = 0;
  int32_t RestoreIndex = 0;
  int32_t RedoIndex = 0;
  int32_t RedoCount = 0;
  bool CanUndo = false;

  // The editor's drag and drawing aids (null when not in use); undo waits for them to end.
  bool Dragging = false;
  std::unique_ptr<TSelector> RubberBand;
  std::unique_ptr<TTempline> TempLine;
  std::unique_ptr<TFadenKreuz> Crosshair;

private:
  friend class TWireTidy;
  void NextUndoIndex(int32_t& index);
  void RestoreSlot(int32_t slot, int32_t live);
  void AfterRestore();

  // ---- Board editor (editor.cpp): the edits behind the mouse and the edit commands ----
public:
  static constexpr int32_t BoardWidth = 20000, BoardHeight = 20000, GridSpacing = 20;
  // Each coordinate to the nearest multiple of GridSpacing, half to even.
  static TPoint SnapToGrid(TPoint p);

  // Queries. Pin stubs never count: they belong to their components.
  bool HasSelection() const;
  int CountSelected() const;                // selected components
  TIOBauteil* GetSelectedComponent() const; // the one selected component, else null
  bool OneComponentSelected() const;        // exactly one, and it computes
  bool SelectionIsMacro() const;
  bool CanEditSelected() const;
  bool CanPaste(const TStream& copyStream) const;
  // Union of the bounds of all objects, or of the selected ones; false when there are none.
  bool SelectionBounds(bool selectedOnly, TRect& bounds) const;

  // Selection. Deselecting a component deselects its pin stubs too.
  void SelectObject(TBauteil& object, bool selected);
  void SelectAll(bool selected);
  // The object under a device point (the canvas carries the board's mapping):
  // the first in list order, or with `topmost` the last.
  TBauteil* ObjectAt(QPoint device, TCanvas& canvas, bool topmost) const;
  enum class THit { Nothing, Toggled, Selected };
  // A click of the select mode: Shift toggles what it hits, else what it hits
  // becomes the selection unless it belongs to it already. A miss changes nothing.
  THit SelectAt(QPoint device, TCanvas& canvas, bool shift);
  // Selects every object meeting the rectangle (corners in any order); others keep their state.
  void SelectInRect(const TRect& r);

  // Moves the selection by delta rounded to the grid, as far as it stays on the
  // board (0..20000); the first move of a drag takes the snapshot and detaches
  // the wires. Returns the move made.
  TPoint DragMove(TPoint delta);
  // Ends a drag: left tidies the moved wires, right deletes the selection.
  void EndDrag(bool left);
  bool Moved = false;
  bool FirstMove = true;
  TPoint Anchor, DragEnd; // board units

  // Edits. Each takes its snapshot first, except DeleteSelected, whose callers do.
  void DeleteSelected();
  void BringToFront();
  void SendToBack();
  void EditSelected();
  // Opens an object's dialog and tidies wires at pins it may have changed; false without dialog.
  bool EditObject(TBauteil& object);
  void MirrorSelected();
  // Writes the selection (without pin stubs) into the copy stream and rewinds it.
  void CopySelection(TMemoryStream& copyStream);
  // Reads a clipboard body; the new objects arrive selected, with their pin stubs.
  // False when the stream is too short to hold one.
  bool PasteFromStream(TStream& stream, int fileVersion);
  TText& PlaceText(TPoint p, const TFont& font);
  // The pin stub whose tip or whose root lies at a board point.
  TSegment* PinEndAt(TPoint p) const;
  TSegment* PinStubAt(TPoint p) const;
  // Toggles the inversion of the pin whose root lies at p; false when there is none.
  bool ToggleInversionAt(TPoint p);
  // Wire mode: a left click starts a wire at the nearest grid point or adds a
  // piece up to the click; a right click ends the wire in progress. False when
  // a right click with no wire in progress leaves wire mode.
  bool DrawWire(TPoint p, bool left);
  // The wire in progress follows the mouse: axis-parallel, on the grid.
  void MoveWireEnd(TPoint p);

  // The view's repaint request for an area in board units, given to the drawing aids.
  TInvalidateEvent InvalidateArea;
  TNotifyEvent OnAktTools;
};

// Deepest macro nesting a stream may hold; deeper data is refused as malformed.
constexpr int MaxMacroDepth = 32;
