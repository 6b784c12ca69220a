// Rectangle, string and folder helpers of the control library and its text table.
#include "controls/ctlutils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// Rounds to the nearest value by adding or subtracting half the divisor before C++'s truncating
// division. For example, 7 × 3 ÷ 2 gives (21 + 1) / 2 = 11, and -7 × 3 ÷ 2 gives (-21 - 1) / 2 =
// -11.
int CtlMulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t num = int64_t(a) * b;
  int64_t den = c;
  // A negative divisor is moved onto the numerator, so the rounding below only has to handle den >
  // 0. For example, 10 ÷ -4 becomes -10 ÷ 4 and gives -3.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const int64_t q = num >= 0 ? (num + den / 2) / den : (num - den / 2) / den;
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return int(q);
}

void CtlFitRectAspect(const TRect& source, const TRect& target, TRect& result) {
  const int sw = source.Width(), sh = source.Height();
  if (sw <= 0 || sh <= 0) {
    result = {target.Left, target.Top, target.Left, target.Top};
    return;
  }
  // The smaller of the two scale factors keeps both sides inside the target. A 200×100 source in a
  // 100×100 target takes f = min(0.5, 1) = 0.5 and becomes 100×50.
  const Extended f = std::min(Extended(target.Width()) / sw, Extended(target.Height()) / sh);
  result = {target.Left, target.Top, target.Left + int32_t(Round(sw * f)),
            target.Top + int32_t(Round(sh * f))};
}

void CtlRectSize(const TRect& rect, int& width, int& height) {
  width = rect.Width();
  height = rect.Height();
}

void CtlRotatedBounds(TRect& rect, int angle) {
  // Angle 0 leaves the rectangle where it is, not moved to (0, 0).
  if (angle == 0) return;
  const int w = rect.Width(), h = rect.Height();
  const int cx = rect.Left + w / 2, cy = rect.Top + h / 2;
  // Half sizes come from integer division, so odd sizes lose a pixel: a width of 5 counts as 2 on
  // each side.
  const int hw = w / 2, hh = h / 2;
  const Extended a = angle * std::numbers::pi_v<Extended> / 180;
  const Extended c = std::cos(a), s = std::sin(a);
  const int p = int(Round(hw * c - hh * s)), q = int(Round(hw * c + hh * s));
  const int r = int(Round(hw * s - hh * c)), t = int(Round(hw * s + hh * c));
  // Traced for 90° on a 4×2 rectangle: hw = 2, hh = 1, c = 0 and s = 1 give p = -1, q = 1 and r =
  // t = 2. The x values then span 2 and the y values 4, so the result is 2×4.
  const int xs[] = {cx - p, cx - q, cx + q, cx + p};
  const int ys[] = {cy + r, cy + t, cy - t, cy - r};
  const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
  const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
  rect = {0, 0, *maxX - *minX, *maxY - *minY};
}

int CtlMaxInt(std::span<const int> values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

int CtlMinInt(std::span<const int> values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

Extended CtlMinExtended(std::span<const Extended> values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

bool CtlIsBlank(const QString& text) {
  // An empty text counts as blank, because all_of over no characters is true. Only the space
  // character counts; tabs do not.
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

QString CtlFillString(int count, QChar character) {
  return count > 0 ? QString(count, character) : QString();
}

QString CtlTrim(const QString& text) {
  qsizetype first = 0, last = text.size();
  // Every code up to the space (32) is cut, which covers tabs, line breaks and the other control
  // characters.
  while (first < last && text[first].unicode() <= u' ')
    ++first;
  while (last > first && text[last - 1].unicode() <= u' ')
    --last;
  return text.mid(first, last - first);
}

QString CtlAddBackslash(const QString& path) {
  // A blank path always gets the separator, so an empty path becomes "/".
  if (!CtlIsBlank(path) && path.endsWith(u'/')) return path;
  return path + u'/';
}

QString CtlRemoveBackslash(const QString& path) {
  // The root "/" becomes an empty text, and CtlAddBackslash would turn it back into "/".
  if (!CtlIsBlank(path) && path.endsWith(u'/')) return path.left(path.size() - 1);
  return path;
}

// CtlProgramFolder always ends with the separator, and CtlAddBackslash leaves that one as it is.
QString CtlProgramFolder() {
  // Without an application object Qt cannot tell the program's folder; the kernel can.
  const QString dir = QCoreApplication::instance()
                          ? QCoreApplication::applicationDirPath()
                          : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  return CtlAddBackslash(dir);
}

QString CtlWindowsFolder() {
  return CtlRemoveBackslash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString CtlSystemFolder() { return CtlRemoveBackslash(QLibraryInfo::path(QLibraryInfo::LibrariesPath)); }

QString CtlGetFolder(TCtlPathPrefix prefix, bool withBackslash) {
  QString folder;
  switch (prefix) {
  case ppWindows:
    folder = CtlWindowsFolder();
    break;
  case ppSystem:
    folder = CtlSystemFolder();
    break;
  case ppProgram:
    folder = CtlProgramFolder();
    break;
  // ppFixed returns an empty text at once, without the separator handling the other prefixes get.
  case ppFixed:
    return folder;
  }
  return withBackslash ? CtlAddBackslash(folder) : CtlRemoveBackslash(folder);
}

void CtlShortenPathStep(QString& folder) {
  // The bare root has nothing left to shorten and becomes empty.
  if (folder == u"/") {
    folder.clear();
    return;
  }
  const bool rooted = folder.startsWith(u'/');
  if (rooted) folder.remove(0, 1);
  if (folder.startsWith(u'.')) folder.remove(0, 4); // the ".../" of an earlier step
  const qsizetype slash = folder.indexOf(u'/');
  // Only what follows the first name is kept behind ".../". With no separator left the text
  // empties, so "/.../" by itself would end as "/".
  folder = slash < 0 ? QString() : QStringLiteral(".../") + folder.mid(slash + 1);
  if (rooted) folder.prepend(u'/');
}

QString CtlShortenPath(const QString& path, int maxLength) {
  // A path without any separator has an empty folder part, so the loop never runs and the path
  // comes back unchanged however long it is.
  const qsizetype slash = path.lastIndexOf(u'/');
  QString folder = path.left(slash + 1);
  const QString name = path.mid(slash + 1);
  QString text = path;
  // Traced for maxLength 20: "/usr/share/doc/readme.txt" has 25 characters. The first step gives
  // "/.../share/doc/readme.txt", still 25, and the second gives "/.../doc/readme.txt", 19, which
  // fits.
  while (!folder.isEmpty() && text.size() > maxLength) {
    // Past "/.../" the rooted marker falls back to ".../". Its next step empties the folder, which
    // ends the loop with the bare name even if that still exceeds maxLength.
    if (folder == u"/.../")
      folder = QStringLiteral(".../");
    else
      CtlShortenPathStep(folder);
    text = folder + name;
  }
  return text;
}

QString CtlLoadStr(TCtlTextId id) {
  switch (id) {
  case SCtlInsert:
    return QStringLiteral("&Insert");
  case SCtlCopy:
    return QStringLiteral("&Copy");
  case SCtlCut:
    return QStringLiteral("&Cut");
  case SCtlUndo:
    return QStringLiteral("&Undo");
  case SCtlSelectAll:
    return QStringLiteral("Select all");
  case SCtlDelete:
    return QStringLiteral("&Delete");
  case SCtlIntervalNotCompatible:
    return QStringLiteral("Interval not compatible with MinInterval property!");
  case SCtlNext:
    return QStringLiteral("Ne&xt >");
  case SCtlBack:
    return QStringLiteral("< &Back");
  case SCtlFinish:
    return QStringLiteral("&Finish");
  case SCtlHelp:
    return QStringLiteral("&Help");
  case SCtlClose:
    return QStringLiteral("&Close");
  case SCtlCancel:
    return QStringLiteral("Cancel");
  }
  // An identifier outside the table gives an empty text.
  return {};
}
