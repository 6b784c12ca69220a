// Small routines of the control library: rectangle and number helpers, strings,
// folders, the shortening of long paths for display, and the library's texts.
#pragma once

#include "controls/ctltypes.h"
#include "platform/canvas.h"
#include "platform/pascal.h"

#include <QString>
#include <span>

// a × b ÷ c over a 64-bit product, halves rounded away from zero; -1 when c is 0 or
// the result leaves the 32-bit range (the drawing code relies on these rules).
int CtlMulDiv(int a, int b, int c);

// The source rectangle scaled to fit the target with its aspect ratio kept, at the
// target's top-left corner. An empty source gives an empty rectangle there.
void CtlFitRectAspect(const TRect& source, const TRect& target, TRect& result);
void CtlRectSize(const TRect& rect, int& width, int& height);
// The bounding box of the rectangle turned by `angle` degrees, moved to (0, 0).
void CtlRotatedBounds(TRect& rect, int angle);
// Largest and smallest value; 0 for no values.
int CtlMaxInt(std::span<const int> values);
int CtlMinInt(std::span<const int> values);
Extended CtlMinExtended(std::span<const Extended> values);

bool CtlIsBlank(const QString& text); // empty or only blanks
QString CtlFillString(int count, QChar character);
QString CtlTrim(const QString& text); // blanks and control characters at both ends removed

// Folder texts end with the path separator '/' where these say "backslash".
QString CtlAddBackslash(const QString& path);
QString CtlRemoveBackslash(const QString& path);
QString CtlProgramFolder(); // with the trailing separator
// The platform's folders, without a trailing separator: the folder of the user's
// settings files (what the Windows folder was for profile files) and the folder of
// the system's shared libraries (what the system folder was).
QString CtlWindowsFolder();
QString CtlSystemFolder();
QString CtlGetFolder(TCtlPathPrefix prefix, bool withBackslash);

// One shortening step of a folder text: "/a/b/c/" becomes "/.../b/c/", then
// "/.../c/", then "/.../".
void CtlShortenPathStep(QString& folder);
// The path with leading folders replaced by "..." until it fits `maxLength`;
// the file name is never shortened.
QString CtlShortenPath(const QString& path, int maxLength);

// The library's text table, by the identifiers its resources give them.
enum TCtlTextId : int {
  SCtlInsert = 65288,
  SCtlCopy = 65289,
  SCtlCut = 65290,
  SCtlUndo = 65291,
  SCtlSelectAll = 65292,
  SCtlDelete = 65293,
  SCtlIntervalNotCompatible = 65294,
  SCtlNext = 65295,
  SCtlBack = 65264,
  SCtlFinish = 65265,
  SCtlHelp = 65266,
  SCtlClose = 65267,
  SCtlCancel = 65268
};
QString CtlLoadStr(TCtlTextId id);
