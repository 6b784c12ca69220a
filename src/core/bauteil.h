// Base of every object on a circuit board: components, wire segments and text
// labels. Holds selection, capability flags and the record version.
#pragma once

#include "platform/canvas.h"
#include "platform/pascal.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TWriter;
class TReader;

constexpr Extended LogicHigh = 5.0L;
constexpr Extended LogicLow = 0.0L;
constexpr Extended LogicThreshold = 2.5L;
// LogicHigh in the x87 format, 1.25 * 2^2, for code that tells the exact levels by their bits.
constexpr uint64_t LogicHighMantissa = 0xA000000000000000ull;
constexpr uint16_t LogicHighExponent = 0x4001;

// A board coordinate from a stream. Objects lie on the board; one board's size of
// margin either way keeps files whose objects stray past an edge, and anything
// further is damage that would overflow the geometry: EStreamError.
int32_t ReadCoordinate(TReader& reader);

class TBauteil {
public:
  TBauteil();
  virtual ~TBauteil();
  TBauteil(const TBauteil&) = delete;
  TBauteil& operator=(const TBauteil&) = delete;

  // The name under which streams store and re-create the object.
  virtual const char* ClassName() const = 0;

  virtual void Paint(TCanvas& canvas);
  virtual void SetSelected(bool selected);
  virtual bool IsSelected() const { return Selected; }
  // Does the device point lie on the object (the canvas carries the board mapping)?
  virtual bool HitTest(QPoint device, TCanvas& canvas);
  // The wire end point near a board point, if any.
  virtual bool EndpointAt(TPoint p, TPoint* endpoint) const;
  // Does the board point lie at a pin root (where the editor toggles inversion)?
  virtual bool JunctionAt(TPoint p) const;
  virtual void MoveBy(TPoint delta);
  virtual TRect GetBounds() const;
  virtual void SaveToStream(TWriter& writer);
  virtual void LoadFromStream(TReader& reader, int fileVersion);
  virtual void Tick();
  virtual void EditProperties();
  virtual QString GetInfoText() const;
  // The files the component reads, as full paths, which a compiled program keeps beside it.
  virtual QStringList ReferencedFiles() const { return {}; }
  // For objects whose look changes during a run in nothing but the colours of
  // their level display: lists those colours by calling LevelColour in the order
  // PaintLevels draws them, and returns true. The board view then recolours
  // them in place instead of repainting. False: the look may change otherwise.
  virtual bool ListLevelColours() const { return false; }
  // The level display's drawing alone.
  virtual void PaintLevels(TCanvas&) {}

  bool Selected = false;
  // The record layout version this class writes; never overwritten by reading.
  int32_t DataVersion = 0;
  // The version of the record last read, for the reading class to branch on.
  int32_t StoredVersion = 0;
  int32_t GridUnit = 20;
  bool IsComponent = false;
  bool IsMacro = false;
  bool IsMacroPin = false;
  bool WantsTick = false;
  bool HasDialog = false;
  bool ShowLevels = false;
  bool ShowStates = false;
  bool LinesDirty = false;
  bool StatesDirty = false;
  bool PlainDraw = false;
  bool HasDevice = false;
  int32_t HelpContext = 0;
};

// Converts a board rectangle to device pixels with the canvas mapping.
QRect DeviceRect(TCanvas& canvas, const TRect& r);
