// Drawing procedures for edges, bevels, frames, arrows, button faces and gradients.
#include "controls/ctldraw.h"

#include "controls/ctlapp.h"
#include "controls/ctldrawstate.h"
#include "controls/ctlutils.h"

#include <QPainter>
#include <cmath>

namespace {

// A negative d grows the rectangle instead of shrinking it.
TRect Inset(const TRect& r, int d) { return {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

// FrameRect outlines with the brush, so the colour goes into a solid brush; every caller here
// holds a TCtlCanvasState that restores it.
void Frame(TCanvas& canvas, const TRect& r, TColor color) {
  canvas.Brush = {color, bsSolid};
  canvas.FrameRect(r);
}

// Pen lines: the left and top side in `lt`, then the right and bottom in `rb`.
void Lines(TCanvas& canvas, const TRect& r, TColor lt, TColor rb) {
  // Each line is a one-pixel fill, not a pen stroke; the right and bottom fills come last, so the
  // top-right and bottom-left corner pixels end up in `rb`.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  CtlFill(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, lt);
  CtlFill(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, lt);
  CtlFill(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, rb);
  CtlFill(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, rb);
}

// Paints only the four corner pixels, so a frame drawn just before looks rounded at its corners.
void SetCorners(TCanvas& canvas, const TRect& r, TColor color) {
  CtlFill(canvas, {r.Left, r.Top, r.Left + 1, r.Top + 1}, color);
  CtlFill(canvas, {r.Right - 1, r.Top, r.Right, r.Top + 1}, color);
  CtlFill(canvas, {r.Left, r.Bottom - 1, r.Left + 1, r.Bottom}, color);
  CtlFill(canvas, {r.Right - 1, r.Bottom - 1, r.Right, r.Bottom}, color);
}

} // namespace

void CtlDrawEdge(TCanvas& canvas, TRect& rect, uint32_t edge, uint32_t flags) {
  TCtlCanvasState state(canvas);
  TRect r = rect;
  const bool soft = flags & BF_SOFT;
  // Pass 0 draws the outer line and pass 1 the inner one, each only when its raised or sunken bit
  // is set; only the flagged sides shrink by one, so the inner line lands inside the outer, and
  // the loop stops once the rectangle is empty.
  for (int inner = 0; inner < 2; ++inner) {
    const bool raised = edge & (inner ? BDR_RAISEDINNER : BDR_RAISEDOUTER);
    const bool sunken = edge & (inner ? BDR_SUNKENINNER : BDR_SUNKENOUTER);
    if (!raised && !sunken) continue;
    if (r.Width() <= 0 || r.Height() <= 0) break;
    TColor lt, rb;
    // EDGE_RAISED (0x5) without BF_SOFT gives an outer line of cl3DLight over cl3DDkShadow and an
    // inner one of clBtnHighlight over clBtnShadow; BF_SOFT swaps which light or dark colour the
    // top-left side takes.
    if (!inner && raised) {
      lt = soft ? clBtnHighlight : cl3DLight;
      rb = cl3DDkShadow;
    } else if (!inner) {
      lt = soft ? cl3DDkShadow : clBtnShadow;
      rb = clBtnHighlight;
    } else if (raised) {
      lt = soft ? cl3DLight : clBtnHighlight;
      rb = clBtnShadow;
    } else {
      lt = soft ? clBtnShadow : cl3DDkShadow;
      rb = cl3DLight;
    }
    // Left and top first, so the far corners take the right and bottom colour.
    if (flags & BF_TOP) CtlFill(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, lt);
    if (flags & BF_LEFT) CtlFill(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, lt);
    if (flags & BF_BOTTOM) CtlFill(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, rb);
    if (flags & BF_RIGHT) CtlFill(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, rb);
    if (flags & BF_LEFT) ++r.Left;
    if (flags & BF_TOP) ++r.Top;
    if (flags & BF_RIGHT) --r.Right;
    if (flags & BF_BOTTOM) --r.Bottom;
  }
  // BF_MIDDLE fills what is left inside the drawn lines; without BF_ADJUST the caller's rectangle
  // stays as it was passed.
  if (flags & BF_MIDDLE) CtlFill(canvas, r, clBtnFace);
  if (flags & BF_ADJUST) rect = r;
}

bool CtlDrawBevel(TCanvas& canvas, TRect& rect, TCtlBevelStyle style, int width, TColor shadowColor,
                  TColor lightColor) {
  // These two styles return before the canvas state is saved; a style matched by neither branch
  // below keeps both colours black.
  if (style == bvNone || style == bvShadow) return false;
  TColor first = clBlack, second = clBlack;
  if (style == bvLowered || style == bvFrameLowered) {
    first = lightColor;
    second = shadowColor;
  } else if (style == bvRaised || style == bvFrameRaised) {
    first = shadowColor;
    second = lightColor;
  }
  TCtlCanvasState state(canvas);
  const TRect r = rect;
  if (style == bvFrameLowered || style == bvFrameRaised) {
    // Each of the `width` passes draws two one-pixel frames offset against each other, the second
    // over the first where they cross; width 1 draws (L+1, T+1, R, B) in `first` and (L, T, R-1,
    // B-1) in `second`, and the rectangle shrinks by width + 1.
    for (int i = 0; i < width; ++i) {
      Frame(canvas, {r.Left + i + 1, r.Top + i + 1, r.Right, r.Bottom}, first);
      Frame(canvas, {r.Left, r.Top, r.Right - i - 1, r.Bottom - i - 1}, second);
    }
    rect = Inset(r, width + 1);
  } else if (width == 1) {
    // The left and top lines take `second`, which for the lowered styles is the shadow colour, and
    // the right and bottom lines take `first`.
    canvas.Pen = {second, 1, psSolid, pmCopy};
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right - 1, r.Top);
    canvas.Pen.Color = first;
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Bottom - 1);
    rect = Inset(r, 1);
  } else if (width > 1) {
    // With the pen cleared only the brush fills: a top-left band in `second` and a bottom-right
    // band in `first`, meeting along the diagonals at the top-right and bottom-left corners.
    canvas.Pen.Style = psClear;
    const int w = width;
    canvas.Brush = {second, bsSolid};
    canvas.Polygon({{r.Left, r.Top},
                    {r.Right, r.Top},
                    {r.Right - w, r.Top + w},
                    {r.Left + w, r.Top + w},
                    {r.Left + w, r.Bottom - w},
                    {r.Left, r.Bottom}});
    canvas.Brush.Color = first;
    canvas.Polygon({{r.Right, r.Top},
                    {r.Right, r.Bottom},
                    {r.Left, r.Bottom},
                    {r.Left + w, r.Bottom - w},
                    {r.Right - w, r.Bottom - w},
                    {r.Right - w, r.Top + w}});
    rect = Inset(r, w);
  }
  return true;
}

void CtlDrawShadowBevel(TCanvas& canvas, TRect& rect, TColor lightColor, bool transparent, int frameWidth,
                        int shadowWidth, TColor cornerColor, TColor shadowColor) {
  TCtlCanvasState state(canvas);
  const TRect r = rect;
  const int s = shadowWidth;
  // The shadow strips start `s` pixels in from the top and left; rect (0, 0, 100, 50) with s 3
  // gets strips (97, 3, 100, 50) and (3, 47, 100, 50), and with frameWidth 1 ends as (1, 1, 96,
  // 46).
  CtlFill(canvas, {r.Right - s, r.Top + s, r.Right, r.Bottom}, shadowColor);
  CtlFill(canvas, {r.Left + s, r.Bottom - s, r.Right, r.Bottom}, shadowColor);
  if (!transparent) {
    CtlFill(canvas, {r.Right - s, r.Top, r.Right, r.Top + s}, cornerColor);
    CtlFill(canvas, {r.Left, r.Bottom - s, r.Left + s, r.Bottom}, cornerColor);
  }
  rect.Right -= s;
  rect.Bottom -= s;
  for (int i = 0; i < frameWidth; ++i) {
    Frame(canvas, rect, lightColor);
    rect = Inset(rect, 1);
  }
}

int CtlStandardBorderWidth(TCtlBorderStyle style) {
  switch (style) {
  case lsNone:
    return 0;
  case lsSingle:
  case lsSingleRaised:
  case lsSingleLowered:
    return 1;
  default:
    return 2;
  }
}

void CtlDrawStandardBorder(TCanvas& canvas, TRect& rect, TCtlBorderStyle style, uint32_t extraFlags) {
  // Each call carrying `a` shrinks `rect`, so the next edge is drawn inside the previous one; `x`
  // joins only the calls listed with it.
  const uint32_t a = BF_ADJUST, x = extraFlags;
  switch (style) {
  case lsNone:
    break;
  case lsSingle:
    // Draws the top-left line and moves Left and Top in; the bottom-right line is then drawn on
    // the original right and bottom without moving them.
    CtlDrawEdge(canvas, rect, BDR_SUNKENOUTER, a | BF_SOFT | BF_TOPLEFT | x);
    CtlDrawEdge(canvas, rect, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
    break;
  case lsLowered:
    CtlDrawEdge(canvas, rect, EDGE_SUNKEN, a | BF_SOFT | BF_RECT | x);
    break;
  case lsRaised:
    CtlDrawEdge(canvas, rect, EDGE_RAISED, a | BF_SOFT | BF_RECT | x);
    break;
  case lsRaisedspb:
  case lsRaisedExt:
    CtlDrawEdge(canvas, rect, BDR_RAISEDOUTER, a | BF_SOFT | BF_RECT | x);
    CtlDrawEdge(canvas, rect, BDR_RAISEDINNER, a | BF_BOTTOMRIGHT);
    if (style == lsRaisedExt) {
      // Leaves a one-pixel gap inside the top-left of the border.
      ++rect.Left;
      ++rect.Top;
    }
    break;
  case lsLoweredspb:
    CtlDrawEdge(canvas, rect, BDR_SUNKENOUTER, a | BF_RECT | x);
    CtlDrawEdge(canvas, rect, BDR_SUNKENINNER, a | BF_TOPLEFT | x);
    break;
  case lsLoweredExt:
    CtlDrawEdge(canvas, rect, BDR_SUNKENOUTER, a | BF_RECT | x);
    CtlDrawEdge(canvas, rect, BDR_SUNKENINNER, a | BF_TOPLEFT);
    // The inner edge is drawn only on the top-left, so the right and bottom are pulled in by hand
    // to match it.
    --rect.Right;
    --rect.Bottom;
    break;
  case lsFrameInset:
    CtlDrawEdge(canvas, rect, EDGE_ETCHED, a | BF_RECT | x);
    break;
  case lsFrameOffset:
    CtlDrawEdge(canvas, rect, BDR_RAISEDINNER, a | BF_RECT | x);
    CtlDrawEdge(canvas, rect, BDR_SUNKENOUTER, a | BF_RECT | x);
    break;
  case lsWindowBorder:
    // The outer line is drawn only on the bottom-right; moving Left and Top by hand leaves a
    // one-pixel gap in its place before the inner edge goes round all four sides.
    CtlDrawEdge(canvas, rect, BDR_RAISEDOUTER, a | BF_BOTTOMRIGHT | x);
    ++rect.Left;
    ++rect.Top;
    CtlDrawEdge(canvas, rect, BDR_RAISEDINNER, a | BF_RECT | x);
    break;
  case lsSingleRaised:
    CtlDrawEdge(canvas, rect, BDR_RAISEDINNER, a | BF_RECT | x);
    break;
  case lsSingleLowered:
    CtlDrawEdge(canvas, rect, BDR_SUNKENOUTER, a | BF_RECT | x);
    break;
  case lsDoubleRaised:
    CtlDrawEdge(canvas, rect, BDR_RAISEDINNER, a | BF_RECT | x);
    CtlDrawEdge(canvas, rect, BDR_RAISEDINNER, a | BF_RECT | x);
    break;
  case lsDoubleLowered:
    CtlDrawEdge(canvas, rect, BDR_SUNKENOUTER, a | BF_RECT | x);
    CtlDrawEdge(canvas, rect, BDR_SUNKENOUTER, a | BF_RECT | x);
    break;
  }
}

void CtlDrawArrow(TCanvas& canvas, int x, int y, bool enabled, bool pointsDown, TColor color, int size) {
  // Out-of-range sizes return before the canvas state is saved.
  if (size < 2 || size > 15) return;
  TCtlCanvasState state(canvas);
  // Rows as the pen draws them, both ends included.
  auto draw = [&](int x0, int y0, TColor c) {
    if (pointsDown) {
      // Row i spans 2 * size - 2i - 1 pixels, and a single tip pixel follows the last row; size 4
      // gives rows 7, 5 and 3 wide, then 1.
      for (int i = 0; i <= size - 2; ++i)
        CtlFill(canvas, {x0 + i, y0 + i, x0 + 2 * size - i - 1, y0 + i + 1}, c);
      CtlFill(canvas, {x0 + size - 1, y0 + size - 1, x0 + size, y0 + size}, c);
    } else {
      // Row i spans 2i + 1 pixels around column x0 + size / 2; size 4 gives rows 1, 3, 5 and 7
      // wide, the last running from x0 - 1 to x0 + 5.
      const int h = size / 2;
      for (int i = 0; i <= size - 1; ++i)
        CtlFill(canvas, {x0 + h - i, y0 + i, x0 + h + i + 1, y0 + i + 1}, c);
    }
  };
  // A disabled arrow is a highlight copy one pixel down and right with the grey arrow drawn over
  // it, which makes it look etched.
  if (enabled) {
    draw(x, y, color);
  } else {
    draw(x + 1, y + 1, clHighlightText);
    draw(x, y, clGrayText);
  }
}

TRect CtlDrawButtonFace(TCanvas& canvas, bool mouseInControl, const TRect& rect, TColor faceColor,
                        uint32_t flags, uint8_t state, TCtlUserButtonStyle style) {
  TCtlCanvasState saved(canvas);
  TRect r = rect;
  const TCtlUserButtonStyle given = style;
  // Linux desktops have the new look, so automatic detection picks it.
  if (style == ubsAutoDetect) style = ubsWin40;
  // ubsWin40 without 0x04 falls back to ubsDelphi, and ubsDelphi with 0x04 becomes the framed
  // face; a ubsDelphi from this fallback never has 0x04, so it stays unframed.
  if (style == ubsWin40 && !(flags & 0x04)) style = ubsDelphi;
  const bool fifth = style == ubsDelphi && (flags & 0x04);
  // This range depends on the enum's order: every style declared from ubsDelphiFlat to
  // ubsExplorerColored counts as flat.
  const bool flat = style >= ubsDelphiFlat && style <= ubsExplorerColored;
  const bool pressed = state == 3 || state == 4 || state == 6 || state == 7;

  // The background depends on the style passed in, not on the resolved one: the explorer styles
  // leave it unpainted, and state 3 gets the pattern brush unless a flat button is under the
  // mouse.
  if (given != ubsExplorer && given != ubsExplorerColored) {
    if (state == 3 && !(flat && mouseInControl)) {
      const QImage& pattern = CtlApplication().GetPatternBitmap(faceColor);
      canvas.Painter().fillRect(CtlDeviceRect(canvas, r), QBrush(pattern));
    } else {
      CtlFill(canvas, r, faceColor);
    }
  }
  // When not pressed and focused or framed, a single outline goes round a copy of r and r shrinks
  // by one, so the style's own frame sits inside it; for ubsWin31 the corners are painted here and
  // 0x01 is cleared so the inner frame does not paint them again.
  if (!pressed && (flags & (0x02 | 0x20))) {
    TRect outer = r;
    CtlDrawEdge(canvas, outer, BDR_SUNKENOUTER, BF_SOFT | BF_TOPLEFT | ((flags & 0x10) ? BF_MIDDLE : 0));
    CtlDrawEdge(canvas, outer, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
    if (given == ubsWin31 && (flags & 0x01)) {
      SetCorners(canvas, r, clBtnFace);
      flags &= ~0x01u;
    }
    r = Inset(r, 1);
  }

  // A raised face is inset by 3 (one outline plus two adjusting edges), a pressed one by 2, so the
  // pressed face is one pixel larger on each side.
  if (style == ubsWin31) {
    TRect outer = r;
    CtlDrawEdge(canvas, outer, BDR_SUNKENOUTER, BF_SOFT | BF_TOPLEFT);
    CtlDrawEdge(canvas, outer, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
    if (flags & 0x01) SetCorners(canvas, r, clBtnFace);
    r = Inset(r, 1);
    if (!pressed) {
      CtlDrawEdge(canvas, r, BDR_RAISEDINNER, BF_ADJUST | BF_RECT);
      CtlDrawEdge(canvas, r, BDR_RAISEDINNER, BF_ADJUST | BF_RECT);
    } else {
      TRect inner = r;
      CtlDrawEdge(canvas, inner, BDR_SUNKENINNER, BF_TOPLEFT);
      r = Inset(r, 1);
    }
  } else if (style == ubsWin40) {
    // The sunken edge is drawn on a copy and r is inset by its two lines; the standard border
    // shrinks r by itself.
    if (pressed && (flags & 0x08)) {
      TRect edge = r;
      CtlDrawEdge(canvas, edge, EDGE_SUNKEN, BF_RECT);
      r = Inset(r, 2);
    } else {
      CtlDrawStandardBorder(canvas, r, pressed ? lsLowered : lsRaised, 0);
    }
  } else if (style == ubsDelphi && !fifth) {
    // A focused, unpressed face gets a soft raised outline on all sides and an inner line only on
    // the bottom-right.
    if (!pressed && (flags & 0x02)) {
      CtlDrawEdge(canvas, r, BDR_RAISEDOUTER, BF_ADJUST | BF_SOFT | BF_RECT);
      CtlDrawEdge(canvas, r, BDR_RAISEDINNER, BF_ADJUST | BF_BOTTOMRIGHT);
    } else if (!pressed) {
      CtlDrawStandardBorder(canvas, r, lsRaised, 0);
    } else {
      // Two line pairs drawn without adjusting, so r is inset by 2 by hand.
      Lines(canvas, r, clBtnShadow, clBtnHighlight);
      Lines(canvas, Inset(r, 1), cl3DDkShadow, cl3DLight);
      r = Inset(r, 2);
    }
  } else if (flat) {
    // Only ubsDelphiFlat and ubsNavigator get a shadow outline when hot or pressed; after it a hot
    // face is raised, a pressed face sunken, and an idle face is only inset by the one pixel that
    // edge would take.
    if ((style == ubsDelphiFlat || style == ubsNavigator) && (pressed || state == 2)) {
      Frame(canvas, r, clBtnShadow);
      r = Inset(r, 1);
    }
    if (state == 2 && !pressed)
      CtlDrawEdge(canvas, r, BDR_RAISEDINNER, BF_ADJUST | BF_RECT);
    else if (pressed)
      CtlDrawEdge(canvas, r, BDR_SUNKENOUTER, BF_ADJUST | BF_RECT);
    else
      r = Inset(r, 1);
  } else if (fifth) {
    // An outline in the window-frame colour, then either a flat pressed look (shadow over face
    // colour) or a raised inner edge.
    Frame(canvas, r, clWindowFrame);
    r = Inset(r, 1);
    if (pressed) {
      Lines(canvas, r, clBtnShadow, clBtnFace);
      r = Inset(r, 1);
    } else {
      CtlDrawEdge(canvas, r, BDR_RAISEDINNER, BF_ADJUST | BF_RECT);
    }
  } else { // ubsIntegrated
    // Two line pairs, the dark pair outside when pressed and the light pair outside when not,
    // always leaving a face inset by 2.
    if (pressed) {
      Lines(canvas, r, cl3DDkShadow, clBtnHighlight);
      Lines(canvas, Inset(r, 1), clBtnShadow, cl3DLight);
    } else {
      Lines(canvas, r, clBtnHighlight, cl3DDkShadow);
      Lines(canvas, Inset(r, 1), cl3DLight, clBtnShadow);
    }
    r = Inset(r, 2);
  }

  // The dotted focus rectangle lies one pixel inside the returned face, with the brush cleared so
  // the face stays visible; it does not shrink the rectangle returned.
  if (flags & 0x02) {
    canvas.Pen = {clBtnText, 1, psDot, pmCopy};
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(Inset(r, 1));
  }
  return r;
}

std::vector<TColor> CtlMakeGradientColors(TColor startColor, TColor endColor, int count) {
  std::vector<TColor> colors;
  if (count <= 0) return colors;
  // System colours are resolved to RGB before the channels are split.
  const TColor s = ColorToRGB(startColor), e = ColorToRGB(endColor);
  if (count == 1) return {s}; // a single step has no slope to divide by
  colors.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    // Each channel runs from start to end in count - 1 even steps and is masked to 0..255; start
    // 0, end 200 and count 5 give 0, 50, 100, 150 and 200, so the last entry is the end colour.
    auto channel = [&](int a, int b) { return (a + CtlMulDiv(i, b - a, count - 1)) & 255; };
    colors.push_back(RGB(channel(GetRValue(s), GetRValue(e)), channel(GetGValue(s), GetGValue(e)),
                         channel(GetBValue(s), GetBValue(e))));
  }
  return colors;
}

namespace {

// The bands of a gradient over (0, 0, w, h) moved to `origin`; colour 0 at the
// left, the top, the centre or the named corner.
void PaintBands(TCanvas& canvas, TPoint origin, int w, int h, TCtlGradientStyle style,
                const std::vector<TColor>& colors) {
  // Band i covers i * size / n to (i + 1) * size / n, so the bands tile the area; width 100 with 4
  // colours gives edges at 0, 25, 50, 75 and 100.
  const int n = int(colors.size());
  const int x0 = origin.x, y0 = origin.y, cx = w / 2, cy = h / 2;
  canvas.Pen.Style = psClear;
  auto fill = [&](int l, int t, int r, int b, int i) {
    CtlFill(canvas, {x0 + l, y0 + t, x0 + r, y0 + b}, colors[size_t(i)]);
  };
  switch (style) {
  case gstHorizontal:
    for (int i = 0; i < n; ++i)
      fill(CtlMulDiv(i, w, n), 0, CtlMulDiv(i + 1, w, n), h, i);
    break;
  case gstVertical:
    for (int i = n - 1; i >= 0; --i)
      fill(0, CtlMulDiv(i, h, n), w, CtlMulDiv(i + 1, h, n), i);
    break;
  case gstSquare:
    // The largest shape, in the last colour, is drawn first and each smaller one covers its
    // middle, so colour 0 ends up at the centre; the + 1 takes in the centre column and row.
    for (int i = n - 1; i >= 0; --i) {
      const int hw = CtlMulDiv(i + 1, w, n) / 2, hh = CtlMulDiv(i + 1, h, n) / 2;
      fill(cx - hw, cy - hh, cx + hw + 1, cy + hh + 1, i);
    }
    break;
  case gstElliptic:
    for (int i = n - 1; i >= 0; --i) {
      // The semi-axes are the band sizes divided by 1.4, so the outermost ellipse still covers the
      // corners: a corner at (w/2, h/2) from the centre gives 0.7² + 0.7² = 0.98, inside the
      // ellipse.
      const int ax = int(Round(CtlMulDiv(i + 1, w, n) / 1.4L)),
                ay = int(Round(CtlMulDiv(i + 1, h, n) / 1.4L));
      canvas.Brush = {colors[size_t(i)], bsSolid};
      canvas.Ellipse(x0 + cx - ax, y0 + cy - ay, x0 + cx + ax, y0 + cy + ay);
    }
    break;
  case gstTopLeft:
  case gstTopRight:
  case gstBottomLeft:
  case gstBottomRight:
    for (int i = n - 1; i >= 0; --i) {
      // Each rectangle is anchored at the named corner and grows with i, the largest drawn first,
      // so colour 0 covers that corner.
      const int dx = CtlMulDiv(i + 1, w, n), dy = CtlMulDiv(i + 1, h, n);
      const int l = (style == gstTopLeft || style == gstBottomLeft) ? 0 : w - dx;
      const int t = (style == gstTopLeft || style == gstTopRight) ? 0 : h - dy;
      fill(l, t, l + dx, t + dy, i);
    }
    break;
  }
}

} // namespace

void CtlFillGradient(TCanvas& canvas, const TRect& rect, TPoint offset, TCtlGradientStyle style,
                     const std::vector<TColor>& colors, uint16_t flags) {
  const int w = rect.Width(), h = rect.Height();
  // No colours or an empty rectangle returns before the canvas state is saved.
  if (colors.empty() || w <= 0 || h <= 0) return;
  TCtlCanvasState state(canvas);
  if (flags & 0x0001)
    CtlIntersectClip(
        canvas, {rect.Left + offset.x, rect.Top + offset.y, rect.Right + offset.x, rect.Bottom + offset.y});
  if (flags & 0x0004) {
    // The image is filled with the last colour first, so pixels no band reaches, such as those
    // outside the ellipses, take the outermost colour.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ToQColor(colors.back()));
    {
      // The painter on the image ends with this scope, before the image is drawn onto the canvas.
      QPainter painter(&image);
      TCanvas offscreen(painter);
      PaintBands(offscreen, {0, 0}, w, h, style, colors);
    }
    canvas.Painter().setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.Painter().drawImage(CtlDeviceRect(canvas, rect), image);
  } else {
    // Direct painting is always clipped to the rectangle, whatever flag 0x0001 says.
    CtlIntersectClip(canvas, rect); // the middle bands of an even-sized square reach one pixel past
    PaintBands(canvas, {rect.Left, rect.Top}, w, h, style, colors);
  }
}
