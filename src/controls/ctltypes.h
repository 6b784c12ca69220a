// The control library's enumerations and flag words, in one place. Their numbers
// are the ones stored with the library's published properties: never reorder.
#pragma once

#include <cstdint>

enum TCtlBevelStyle : uint8_t {
  bvNone = 0,
  bvLowered = 1,
  bvRaised = 2,
  bvFrameLowered = 3,
  bvFrameRaised = 4,
  bvNormal = 5,
  bvShadow = 6
};

enum TCtlBorderStyle : uint8_t {
  lsNone = 0,
  lsSingle = 1,
  lsLowered = 2,
  lsRaised = 3,
  lsRaisedspb = 4,
  lsLoweredspb = 5,
  lsRaisedExt = 6,
  lsLoweredExt = 7,
  lsFrameInset = 8,
  lsFrameOffset = 9,
  lsWindowBorder = 10,
  lsSingleRaised = 11,
  lsSingleLowered = 12,
  lsDoubleRaised = 13,
  lsDoubleLowered = 14
};

enum TCtlEdgeStyle : uint8_t {
  etRaisedInner = 0,
  etRaisedOuter = 1,
  etSunkenInner = 2,
  etSunkenOuter = 3,
  etBump = 4,
  etEtched = 5,
  etRaised = 6,
  etSunken = 7
};

// Members of the set TCtlFrameSides; the set is a bit word, bit n for the member of value n.
enum TCtlFrameSide : uint8_t { fsBottom = 0, fsLeft = 1, fsRight = 2, fsTop = 3 };
using TCtlFrameSides = uint8_t;
constexpr TCtlFrameSides CtlSide(TCtlFrameSide side) { return TCtlFrameSides(1u << side); }
constexpr TCtlFrameSides CtlAllSides = 0x0F;

enum TCtlAlignment : uint8_t {
  agTopLeft = 0,
  agTopCenter = 1,
  agTopRight = 2,
  agCenterLeft = 3,
  agCenter = 4,
  agCenterRight = 5,
  agBottomLeft = 6,
  agBottomCenter = 7,
  agBottomRight = 8
};

// Where a caption stands relative to its glyph.
enum TCtlTextArrange : uint8_t {
  taLeft = 0,
  taLeftTop = 1,
  taRight = 2,
  taRightTop = 3,
  taTop = 4,
  taTopLeft = 5,
  taBottom = 6,
  taBottomLeft = 7
};

enum TCtlArrowPosition : uint8_t { apRightText = 0, apLeftText = 1, apRightGlyph = 2, apLeftGlyph = 3 };

enum TCtlThreeDStyle : uint8_t {
  tdNone = 0,
  tdSunken = 1,
  tdRaised = 2,
  tdSunkenShadow = 3,
  tdRaisedShadow = 4,
  tdPColorSunken = 5,
  tdPColorRaised = 6,
  tdShadow = 7
};

enum TCtlDisabledStyle : uint8_t { dsAuto = 0, dsStandard = 1, ds3d = 2, dsNone = 3 };

enum TCtlGradientStyle : uint8_t {
  gstHorizontal = 0,
  gstVertical = 1,
  gstSquare = 2,
  gstElliptic = 3,
  gstTopLeft = 4,
  gstTopRight = 5,
  gstBottomLeft = 6,
  gstBottomRight = 7
};

enum TCtlBitmapStyle : uint8_t {
  sbNone = 0,
  sbAutosize = 1,
  sbCenter = 2,
  sbStretch = 3,
  sbTile = 4,
  sbKeepAspRatio = 5,
  sbKeepWidth = 6,
  sbKeepHeight = 7
};

enum TCtlSavePixelFormat : uint8_t { spfDefault = 0, spfMono = 1, spf4bit = 2, spf8bit = 3 };

enum TCtlDlgPosRel : uint8_t { brScreen = 0, brScreenWorkArea = 1, brMainForm = 2, brActiveWindow = 3 };

enum TCtlDlgPosition : uint8_t {
  bpCustom = 0,
  bpTopLeft = 1,
  bpTopCenter = 2,
  bpTopRight = 3,
  bpCenterLeft = 4,
  bpCenter = 5,
  bpCenterRight = 6,
  bpBottomLeft = 7,
  bpBottomCenter = 8,
  bpBottomRight = 9
};

enum TCtlPathPrefix : uint8_t { ppWindows = 0, ppSystem = 1, ppProgram = 2, ppFixed = 3 };

// Button styles of the speed buttons and of CtlDrawButtonFace.
enum TCtlUserButtonStyle : uint8_t {
  ubsAutoDetect = 0,
  ubsWin31 = 1,
  ubsWin40 = 2,
  ubsDelphi = 3,
  ubsDelphiFlat = 4,
  ubsFlat = 5,
  ubsFlatUnColored = 6,
  ubsNavigator = 7,
  ubsExplorer = 8,
  ubsExplorerColored = 9,
  ubsIntegrated = 10
};

enum TCtlBevelMode : uint8_t { bmCustom = 0, bmStandard = 1, bmEdge = 2, bmWindows = 3 };

enum TCtlFillStyle : uint8_t {
  sfNone = 0,
  sfBrush = 1,
  sfBrushBitmap = 2,
  sfBitmap = 3,
  sfBitmapList = 4,
  sfGradient = 5
};
enum TCtlTileMode : uint8_t { tmNone = 0, tmCenter = 1, tmStretch = 2, tmTile = 3 };
// Members of the set TCtlFillOptions (bit n for the member of value n).
enum TCtlFillOption : uint8_t { foFillInner = 0, foGrUseBitmap = 1, foQuickDraw = 2 };
using TCtlFillOptions = uint8_t;
constexpr TCtlFillOptions CtlOption(TCtlFillOption option) { return TCtlFillOptions(1u << option); }

// Flags of CtlDrawBitmapEx and the routines that forward to it.
constexpr uint16_t dbClip = 0x0001; // CtlDrawBitmapClipped: clip to the target first
constexpr uint16_t dbCenter = 0x0008;
constexpr uint16_t dbStretch = 0x0010;
constexpr uint16_t dbKeepHeight = 0x0200; // with dbStretch
constexpr uint16_t dbKeepWidth = 0x0400;  // with dbStretch
constexpr uint16_t dbKeepAspect = 0x0600; // with dbStretch
constexpr uint16_t dbTile = 0x0020;
constexpr uint16_t dbTransparentColor = 0x0040;
constexpr uint16_t dbSelfDraw = 0x0080;
constexpr uint16_t dbTransparentMask = 0x0100;
// Accepted for the callers' sake: painting is true colour, there is no palette to realise.
constexpr uint16_t dbRealizePalette = 0x1000;
