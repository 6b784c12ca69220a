// The circuit board of one circuit level: the ordered object list (drawing,
// file and simulation order), component numbering, net building, the
// simulation step, the 50 ms tick, the live level display and the stream.
#pragma once

#include "core/bauteil.h"
#include "core/undo.h"
#include "core/xordraw.h"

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

// What a board needs of the control that shows it.
class TBoardView {
public:
  virtual ~TBoardView() = default;
  virtual bool IsShown() const = 0;
  virtual void RepaintObject(TBauteil& object) = 0;
  // Brings pending repaints to the screen now (the level display's refresh).
  virtual void Update() {}
};

class TPlatine {
public:
  using TNeuesBauteilEvent = std::function<void(TPlatine& sender, TIOBauteil& component, int fileVersion, TReader& reader)>;
  using TWriteFPDatenEvent = std::function<void(TPlatine& sender, TIOBauteil& component, TWriter& writer)>;
  using TNeuesMakroEvent = std::function<void(TPlatine& sender, TMakro& macro, TReader& reader, int fileVersion)>;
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
  void Clear();
  void DeselectAll();

  // Pin stubs and wire pieces.
  void ConnectObject(TIOBauteil& component);
  void RemovePinStubs(TIOBauteil& component);
  TSegment* AddSegment(TPoint from, TPoint to);

  // Running numbers.
  void AssignNumber(TIOBauteil& component);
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
  void InstallHandlers(TBauteil& object);
  void InstallMacroHooks(TMakro& macro);
  void Repaint(TBauteil& object);
  bool preparing_ = false;

  // ---- Wire tidying (tidy.cpp), undo and redo (undo.cpp), drawing aids (xordraw.h) ----
public:
  // Keeps wires canonical, so that nets join only where end points are equal.
  void AddWire(TPoint from, TPoint to);
  void DetachSelectedWires();
  void TidySelectedWires();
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
};

// Deepest macro nesting a stream may hold; deeper data is refused as malformed.
constexpr int MaxMacroDepth = 32;
