// Language, help and the number texts of stored data and device displays. Digits
// are produced and rounded here, never by the C library, so no locale leaks in.
#include "core/sprachen.h"

#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

// Empty means unset, and ProgramFolder then falls back to the executable's folder.
QString ProgramDir;

namespace {

QString ProgramFolder() {
  return WithSlash(ProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : ProgramDir);
}

// Fixed names ignore case; a file not found keeps the name as written.
QString FileInFolder(const QString& folder, const QString& name) {
  const QString found = FindFile(name, {folder});
  return found.isEmpty() ? folder + name : found;
}

// A finite value as significant digits: value = 0.d1d2d3... * 10^exponent. Zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Eighteen significant digits first, then rounding half away from zero, as the
// original platform's conversion does (so 123456785 shows as 1.2345679E8).
Decimal ToDecimal(Extended value) {
  Decimal d;
  // signbit also catches -0. Zero returns with no digits, so FixedText drops the minus and
  // GeneralText returns "0".
  d.negative = std::signbit(value);
  if (value == 0) return d;
  char buffer[64];
  // Scientific format with 17 decimals gives 18 significant digits, for example
  // 1.23456785000000000e+08.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 17);
  const std::string text(buffer, result.ptr);
  const size_t e = text.find('e');
  // Keeps the mantissa digits without the point. The exponent gets +1 because Decimal puts the
  // point before the first digit: 1.5e+02 becomes 0.15 * 10^3.
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') d.digits += text[i];
  d.exponent = std::stoi(text.substr(e + 1)) + 1;
  return d;
}

// Keeps `count` significant digits.
void RoundDigits(Decimal& d, int count) {
  if (count >= int(d.digits.size())) return;
  // A negative count means the value lies below the kept place. FixedText(0.0004, 2) has exponent
  // -3, so count is -1 and the value becomes zero.
  if (count < 0) {
    d.digits.clear();
    return;
  }
  // Only the first dropped digit decides, and the digits are of the magnitude, so halves round
  // away from zero.
  const bool up = d.digits[size_t(count)] >= '5';
  d.digits.resize(size_t(count));
  if (!up) return;
  int i = count - 1;
  while (i >= 0 && d.digits[size_t(i)] == '9')
    d.digits[size_t(i--)] = '0';
  if (i >= 0) {
    ++d.digits[size_t(i)];
  } else { // all nines: one more integer digit
    d.digits.insert(d.digits.begin(), '1');
    ++d.exponent;
  }
}

void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
}

// The general format: shortest text of `precision` significant digits, fixed while
// the integer digits fit and the value is at least 0.0001, else with an exponent of
// at least `exponentDigits` digits and a sign only when negative.
QString GeneralText(Extended value, int precision, int exponentDigits, const QString& point) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  Decimal d = ToDecimal(value);
  RoundDigits(d, precision);
  StripTrailingZeros(d);
  if (d.digits.empty()) return QStringLiteral("0");
  const QString digits = QString::fromLatin1(d.digits);
  QString text = d.negative ? QStringLiteral("-") : QString();
  // Exponent form is used when the integer digits exceed precision or the value is below 0.0001
  // (exponent < -3). FloatToStrPoint(123456785) rounds to "12345679" with exponent 9 > 8, giving
  // "1.2345679E0008".
  if (d.exponent > precision || d.exponent < -3) {
    text += digits.left(1);
    if (digits.size() > 1) text += point + digits.mid(1);
    const int exponent = d.exponent - 1;
    text += QLatin1Char('E') + (exponent < 0 ? QStringLiteral("-") : QString()) +
            QString::number(std::abs(exponent)).rightJustified(exponentDigits, QLatin1Char('0'));
  } else if (d.exponent <= 0) {
    // For 0.00125 the digits are "125" with exponent -2, giving "0." + "00" + "125".
    text += QLatin1Char('0') + point + QString(-d.exponent, QLatin1Char('0')) + digits;
  } else {
    // Zeros fill the integer part when it is longer than the digits: "12" with exponent 4 gives
    // "1200".
    text += digits.left(d.exponent).leftJustified(d.exponent, QLatin1Char('0'));
    if (digits.size() > d.exponent) text += point + digits.mid(d.exponent);
  }
  return text;
}

// Fixed notation with `decimals` places and '.', right-aligned in `width` characters.
QString FixedText(Extended value, int decimals, int width = 0) {
  Decimal d = ToDecimal(value);
  // The count exponent + decimals keeps digits through the last decimal place. 2.5 with 0 decimals
  // has count 1, and "25" rounds up to "3".
  RoundDigits(d, d.exponent + decimals);
  StripTrailingZeros(d);
  // Positions before the first digit or past the last read as '0', which fills both the integer
  // zeros and any missing decimals.
  auto digitAt = [&d](int position) { // position 0 is the first digit before the point
    return position >= 0 && position < int(d.digits.size()) ? QLatin1Char(d.digits[size_t(position)])
                                                            : QLatin1Char('0');
  };
  // A value that rounds to zero loses its minus, so -0.001 with 2 decimals gives "0.00".
  QString text = d.negative && !d.digits.empty() ? QStringLiteral("-") : QString();
  if (d.exponent <= 0)
    text += QLatin1Char('0');
  else
    for (int i = 0; i < d.exponent; ++i)
      text += digitAt(i);
  if (decimals > 0) {
    text += QLatin1Char('.');
    for (int i = 0; i < decimals; ++i)
      text += digitAt(d.exponent + i);
  }
  // rightJustified pads but never truncates; FixedWidthText relies on this to see an overflow.
  return text.rightJustified(width, QLatin1Char(' '));
}

// The '.'-based conversion: the longest number at the start (after blanks), else 0.
Extended ParsePoint(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  const char* p = bytes.constData();
  const char* end = p + bytes.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // A digit, or a point followed by a digit, must follow the sign, so ".", "e5" or "inf" give 0.
  // The sign is taken off first because from_chars accepts no '+'.
  const bool number =
      p != end && ((*p >= '0' && *p <= '9') || (*p == '.' && p + 1 != end && p[1] >= '0' && p[1] <= '9'));
  if (!number) return 0;
  Extended value = 0;
  // from_chars stops at the first character that does not fit, so "12.5abc" gives 12.5. An
  // out-of-range value reports an error and gives 0.
  if (std::from_chars(p, end, value, std::chars_format::general).ec != std::errc()) return 0;
  return negative ? -value : value;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Significant-digit display: `digits` digits in all, a blank for the plus sign, ',' as point.
QString SignificantText(int digits, double value) {
  // The overflow text is digits+1 '>' characters after a blank when value > 0, else after '-'.
  const QString overflow =
      (value > 0 ? QStringLiteral(" ") : QStringLiteral("-")) + QString(digits + 1, QLatin1Char('>'));
  if (!std::isfinite(value)) return overflow;
  // Formatting with `digits` decimals leaves enough decimals for any split. Only the decimals that
  // fit are then kept, cut rather than rounded: digits 4 and 12.345 give " 12,34".
  const QString fixed = FixedText(value, digits);
  const bool minus = fixed.startsWith(QLatin1Char('-'));
  const QString body = minus ? fixed.mid(1) : fixed;
  const qsizetype point = body.indexOf(QLatin1Char('.'));
  const int integers = int(point < 0 ? body.size() : point);
  const int decimals = digits - integers;
  // A negative count of decimals means more integer digits than places, which shows as overflow,
  // as does anything beyond ±1e12.
  if (decimals >= 0 && value >= -1e12 && value <= 1e12) {
    QString text = (minus ? QStringLiteral("-") : QString()) + body.left(integers);
    if (decimals > 0) text += QLatin1Char('.') + body.mid(integers + 1, decimals);
    if (value >= 0) text.prepend(QLatin1Char(' '));
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    // Without a comma a blank is appended, so both shapes are digits+2 wide: " 1234 " and "
    // 12,34".
    if (!text.contains(QLatin1Char(','))) text += QLatin1Char(' ');
    return text;
  }
  return overflow;
}

// Fixed-width display: sign in the first column, padded with zeros or (bit 2) blanks.
QString FixedWidthText(uint8_t flags, int digits, int decimals, double value) {
  // One column for the sign, plus the digits, plus a point when decimals exist: 3 digits and 2
  // decimals give 7 columns, 3 and 0 give 4.
  const int width = std::max(1, digits + decimals + 2 - (decimals == 0 ? 1 : 0));
  const bool negative = value < 0;
  const QString overflow =
      (negative ? QStringLiteral("-") : QStringLiteral(" ")) + QString(width - 1, QLatin1Char('>'));
  if (!std::isfinite(value)) return overflow;
  QString text = FixedText(value, decimals, width);
  // A positive text must leave column 0 blank for its sign. A negative one may fill the width,
  // since its minus takes that column.
  if (negative ? text.size() > width : (text.size() > width || !text.startsWith(QLatin1Char(' '))))
    return overflow;
  // Moves the minus from after the padding to column 0: "  -1.50" becomes "-  1.50".
  if (const qsizetype minus = text.indexOf(QLatin1Char('-'), 1); minus > 0) {
    text[minus] = QLatin1Char(' ');
    text[0] = QLatin1Char('-');
  }
  // Without bit 2, blanks become zeros (12.5 gives " 012,50"). With bit 2, each blank swaps left,
  // which walks a minus back beside the digits ("  -1,50").
  for (qsizetype i = 1; i < text.size(); ++i) {
    if (text[i] != QLatin1Char(' ')) continue;
    if (flags & 2)
      std::swap(text[i], text[i - 1]);
    else
      text[i] = QLatin1Char('0');
  }
  return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

int ReadLanguage() {
  return TIniFile(FileInFolder(ProgramFolder(), QStringLiteral("SPRACHE.INI")))
      .ReadInteger(QStringLiteral("Sprache"), QStringLiteral("Sprache"), 0);
}

QTranslator* InstallQtTranslation(int language) {
  // Only language 0 loads a Qt translation.
  if (language != 0) return nullptr;
  // The application is the parent, so the application owns a translator once released; on failure
  // the unique_ptr deletes it.
  auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get()))
    return nullptr;
  return translator.release();
}

void ShowHelp(int) {
  const QString name = QStringLiteral("Tessovar30.CHM");
  const QString file = FileInFolder(ProgramFolder(), name);
  // Checked first so the message can name both the file and the folder searched.
  if (!QFileInfo(file).isFile()) {
    MessageDlg(Tr("Die Hilfedatei \"%1\" ist nicht im Programmordner\n%2",
                  "The help file \"%1\" is not in the program folder\n%2")
                   .arg(name, QDir::toNativeSeparators(ProgramFolder())),
               Tr("Hilfe", "Help"), TMsgIcon::Information);
    return;
  }
  if (!OpenWithDesktop(QUrl::fromLocalFile(file)))
    MessageDlg(Tr("Kein Programm öffnet die Hilfedatei\n%1", "No program opens the help file\n%1")
                   .arg(QDir::toNativeSeparators(file)),
               Tr("Hilfe", "Help"), TMsgIcon::Warning);
}

QString FloatToStrPoint(Extended value) { return GeneralText(value, 8, 4, QStringLiteral(".")); }

QString FloatToStrGeneral(Extended value, int precision, int exponentDigits) {
  return GeneralText(value, precision, exponentDigits, QLocale().decimalPoint());
}

Extended StrToFloatPoint(const QString& text) {
  QString s = text;
  const qsizetype comma = s.indexOf(QLatin1Char(','));
  // Only the first comma becomes a point, so "1,234,5" reads as 1.234.
  if (comma >= 0) s[comma] = QLatin1Char('.');
  return ParsePoint(s);
}

QString FormatExtended(uint8_t flags, int digits, int decimals, double value) {
  digits = std::max(0, digits);
  decimals = std::max(0, decimals);
  QString result;
  // Bit 8's text is returned only when neither bit 1 nor bit 4 is set; with no bits the result is
  // empty.
  if (flags & 8) result = GeneralText(value, 15, 0, QLocale().decimalPoint());
  if (flags & 1) return FixedWidthText(flags, digits, decimals, value);
  if (flags & 4) return SignificantText(digits, value);
  return result;
}

Extended TextToExtended(const QString& text) {
  if (text.isEmpty()) return 0;
  QString s = text;
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  qsizetype first = 0;
  while (first < s.size() && !IsDigit(s[first]))
    ++first;
  if (first == s.size()) return 0;
  qsizetype end = first;
  static const QString numberChars = QStringLiteral("+-.Ee");
  while (end < s.size() && (IsDigit(s[end]) || numberChars.contains(s[end])))
    ++end;
  const Extended value = ParsePoint(s.mid(first, end - first));
  // The sign comes only from the character just before the first digit: "T= -12,5 C" gives the
  // span "12.5" preceded by '-', so -12.5.
  return first > 0 && s[first - 1] == QLatin1Char('-') ? -value : value;
}

uint16_t HexToWord(const QString& text) {
  uint16_t value = 0;
  // Only the last four characters count, so "12345" gives 0x2345.
  const qsizetype first = std::max<qsizetype>(0, text.size() - 4);
  for (qsizetype i = first; i < text.size(); ++i) {
    const char16_t c = text[i].toUpper().unicode();
    const int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : 0;
    value = uint16_t(value << 4 | digit);
  }
  return value;
}
