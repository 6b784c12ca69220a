// GRF file writer and reader.
#include "instruments/grf.h"

#include "platform/codec.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

// The largest double as a file holds it: " 1.79769313486232E+0308".
constexpr long double LargestWritten = 1.79769313486232e308L;

// Splits the file into lines up front, so reading is a walk over an index and every error can name
// the line where it stopped.
class TLines {
public:
  // Lines end at LF and a CR just before it is dropped, so CR LF and bare LF files read alike. A
  // final LF adds no empty line, while "a\n\nb" gives three lines with an empty middle one.
  explicit TLines(const QByteArray& bytes) {
    qsizetype start = 0;
    while (start < bytes.size()) {
      qsizetype end = bytes.indexOf('\n', start);
      if (end < 0) end = bytes.size();
      QByteArray line = bytes.mid(start, end - start);
      if (line.endsWith('\r')) line.chop(1);
      lines_.push_back(std::move(line));
      start = end + 1;
    }
  }

  [[noreturn]] void Fail(const QString& what) const {
    throw EGrfError(QStringLiteral("Line %1: %2").arg(next_).arg(what));
  }
  qsizetype Remaining() const { return lines_.size() - next_; }

  // Reading past the end still counts up, so the message names the line that was expected, one
  // past the last.
  const QByteArray& Next() {
    if (next_ >= lines_.size()) {
      ++next_;
      Fail(QStringLiteral("the file ends too early"));
    }
    return lines_[next_++];
  }
  QString Text() { return FromCp1252(Next()); }

  // Whitespace around the number is ignored. The range check runs on the 64-bit value, so a value
  // out of range is reported instead of being cut to fit.
  int64_t Integer(int64_t low, int64_t high, const char* what) {
    const QByteArray line = Next().trimmed();
    bool ok = false;
    const qlonglong v = line.toLongLong(&ok);
    if (!ok) Fail(QStringLiteral("\"%1\" is no whole number").arg(Excerpt(line)));
    if (v < low || v > high)
      Fail(QStringLiteral("%1 %2 lies outside %3..%4").arg(QLatin1String(what)).arg(v).arg(low).arg(high));
    return v;
  }

  // A count of items of `linesEach` lines that must still be in the file.
  int Count(int linesEach, const char* what) {
    const int64_t n = Integer(0, INT32_MAX, what);
    // The product fits in 64 bits even for INT32_MAX times 5. Only the lines of these items are
    // checked, not those of what follows them: a record count of 3 with 2 lines each needs 6 lines
    // left. The check keeps a false count from sizing a vector that the file cannot fill.
    if (n * linesEach > Remaining())
      Fail(QStringLiteral("%1 %2 goes past the end of the file").arg(QLatin1String(what)).arg(n));
    return int(n);
  }

  // Tries the non-finite spellings the writer uses, in any letter case, then an ordinary number,
  // and last the rounded largest double.
  double Real() {
    const QByteArray line = Next().trimmed();
    const QByteArray lower = line.toLower();
    if (lower == "nan") return std::nan("");
    if (lower == "+inf" || lower == "inf") return INFINITY;
    if (lower == "-inf") return -INFINITY;
    bool ok = false;
    const double v = line.toDouble(&ok);
    if (ok && std::isfinite(v)) return v;
    // The largest doubles are written rounded up to 15 digits, just past the
    // range of a double: such a number is the largest double.
    long double wide = 0;
    // Example: " 1.79769313486232E+0308" is trimmed, and from_chars must take the whole line. The
    // value lies above DBL_MAX but not above LargestWritten, so DBL_MAX comes back with the
    // written sign.
    const auto [end, error] = std::from_chars(line.constBegin(), line.constEnd(), wide);
    if (error == std::errc() && end == line.constEnd() && std::fabs(wide) > DBL_MAX &&
        std::fabs(wide) <= LargestWritten)
      return std::copysign(DBL_MAX, double(wide));
    Fail(QStringLiteral("\"%1\" is no number").arg(Excerpt(line)));
  }

private:
  static QString Excerpt(const QByteArray& line) { return FromCp1252(line.left(40)); }
  QList<QByteArray> lines_;
  qsizetype next_ = 0;
};

// Carriage returns and line feeds inside a text become spaces, so every text item takes exactly
// one line and the reader's line counting stays in step.
void Line(QByteArray& out, const QString& text) {
  QString clean = text;
  clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  out += ToCp1252(clean);
  out += "\r\n";
}

// Counts and colours are written as plain decimal text through the text form.
void Line(QByteArray& out, int64_t value) { Line(out, QString::number(value)); }
void Real(QByteArray& out, double value) { Line(out, GrfReal(value)); }

} // namespace

QString GrfReal(double value) {
  if (std::isnan(value)) return QStringLiteral("Nan");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("+Inf");
  // Not printf: under a German locale it writes a decimal comma, which no reader takes.
  char buffer[64];
  // Precision 14 gives one digit before the point and fourteen after, e.g. 1 as
  // "1.00000000000000e+00". The mantissa gets a space where a plus would stand, and the exponent
  // is rewritten with its sign and four digits: " 1.00000000000000E+0000", or 0.0025 as "
  // 2.50000000000000E-0003".
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long double>(value),
                                          std::chars_format::scientific, 14);
  const QString text = QString::fromLatin1(buffer, end - buffer);
  const qsizetype e = text.indexOf(QLatin1Char('e'));
  QString mantissa = text.left(e);
  if (!mantissa.startsWith(QLatin1Char('-'))) mantissa.prepend(QLatin1Char(' '));
  const int exponent = text.mid(e + 1).toInt();
  return mantissa + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
         QString::number(std::abs(exponent)).rightJustified(4, QLatin1Char('0'));
}

// Items are written in exactly the order ReadGrf takes them, with each count just before its
// items; changing one side without the other shifts every later line.
QByteArray WriteGrf(const TGrfData& d) {
  QByteArray out;
  Line(out, d.Timebase);
  Line(out, d.XCaption);
  Line(out, d.Unit);
  for (double v : {d.X0, d.X1, d.YLow, d.YHigh, d.XLowLimit, d.XHighLimit, d.YLowLimit, d.YHighLimit})
    Real(out, v);
  Line(out, d.Headline);
  Line(out, d.Comments.size());
  for (const QString& c : d.Comments)
    Line(out, c);
  Line(out, int64_t(d.Channels.size()));
  for (const TGrfChannel& channel : d.Channels) {
    Line(out, channel.Spare);
    Line(out, channel.Name);
    Line(out, channel.Colour);
    Line(out, int64_t(channel.Samples.size()));
    for (const TSample& s : channel.Samples) {
      Real(out, s.t);
      Real(out, s.y);
    }
  }
  Line(out, int64_t(d.Inscriptions.size()));
  for (const TGrfInscription& k : d.Inscriptions) {
    Line(out, k.Text);
    for (double v : {k.LabelX, k.LabelY, k.PointX, k.PointY})
      Real(out, v);
  }
  return out;
}

TGrfData ReadGrf(const QByteArray& bytes) {
  TLines in(bytes);
  TGrfData d;
  // Every check throws on failure, so a caller gets either a complete TGrfData or an EGrfError and
  // never a part of a file.
  d.Timebase = int(in.Integer(0, TimebaseCount - 1, "time base"));
  d.XCaption = in.Text();
  d.Unit = in.Text();
  for (double* v :
       {&d.X0, &d.X1, &d.YLow, &d.YHigh, &d.XLowLimit, &d.XHighLimit, &d.YLowLimit, &d.YHighLimit})
    *v = in.Real();
  d.Headline = in.Text();
  const int comments = in.Count(1, "comment count");
  for (int i = 0; i < comments; ++i)
    d.Comments << in.Text();
  // The channel count is capped at GrfMaxChannels; the lines of each channel are checked through
  // its record count.
  const int64_t channels = in.Integer(0, GrfMaxChannels, "channel count");
  for (int64_t c = 0; c < channels; ++c) {
    TGrfChannel channel;
    channel.Spare = in.Text();
    channel.Name = in.Text();
    channel.Colour = TColor(in.Integer(INT32_MIN, INT32_MAX, "colour"));
    const int n = in.Count(2, "record count");
    channel.Samples.resize(size_t(n));
    for (TSample& s : channel.Samples) {
      s.t = in.Real();
      s.y = in.Real();
    }
    d.Channels.push_back(std::move(channel));
  }
  // Each inscription needs five lines: its text and four reals.
  const int inscriptions = in.Count(5, "inscription count");
  for (int i = 0; i < inscriptions; ++i) {
    TGrfInscription k;
    k.Text = in.Text();
    for (double* v : {&k.LabelX, &k.LabelY, &k.PointX, &k.PointY})
      *v = in.Real();
    d.Inscriptions.push_back(std::move(k));
  }
  return d;
}
