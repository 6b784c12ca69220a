// The text is outside data: every token is bounded and the output stops at 255
// bytes whatever the text holds.
#include "hardware/bytesequence.h"

#include "platform/codec.h"

namespace {
// -1 marks a non-hex character so the caller can skip it.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
} // namespace

// Non-hex characters are skipped and reading stops after two digits: "1F3" gives 0x1F, 31, and
// "zz" gives 0.
int HexTokenToInt(const QByteArray& token) {
  int value = 0, digits = 0;
  for (const char c : token) {
    const int d = HexDigit(c);
    if (d < 0) continue;
    value = value * 16 + d;
    if (++digits == 2) break;
  }
  return value;
}

// Non-digits are skipped: "2a5" gives 25, and "300" gives 0 as soon as the value passes 255.
int DecTokenToByte(const QByteArray& token) {
  int value = 0;
  bool any = false;
  for (const char c : token) {
    if (c < '0' || c > '9') continue;
    any = true;
    value = value * 10 + (c - '0');
    if (value > 255) return 0;
  }
  return any ? value : 0;
}

int ParseByteSequence(const QString& text, uint8_t (&buffer)[MaxByteSequence + 1]) {
  // Quoted text sends the bytes of this conversion, one per byte of the result.
  const QByteArray bytes = ToCp1252(text);
  const int n = int(bytes.size());
  int pos = 0, count = 0;
  auto tokenEnd = [&](int from) {
    while (from < n && bytes[from] != ' ')
      ++from;
    return from;
  };
  // Each pass writes at most one byte, and the quote loop stops at the limit too, so count never
  // passes 255 and the terminating 0 still fits the 256-byte buffer.
  while (pos < n && count < MaxByteSequence) {
    const char c = bytes[pos];
    if (c == ' ') {
      ++pos;
    } else if (c == '"') {
      ++pos;
      while (pos < n && bytes[pos] != '"' && count < MaxByteSequence)
        buffer[count++] = uint8_t(bytes[pos++]);
      // An unclosed quote runs to the end of the text; stepping past the closing quote then leaves
      // pos at or beyond n, which ends the loop.
      while (pos < n && bytes[pos] != '"')
        ++pos; // what no longer fits
      ++pos;
    } else if (c == '$') {
      const int end = tokenEnd(pos + 1);
      buffer[count++] = uint8_t(HexTokenToInt(bytes.mid(pos + 1, end - pos - 1)));
      pos = end;
    } else {
      const int end = tokenEnd(pos);
      buffer[count++] = uint8_t(DecTokenToByte(bytes.mid(pos, end - pos)));
      pos = end;
    }
  }
  buffer[count] = 0;
  return count;
}

// Each byte as a space and two upper-case hex digits: 10 and 255 give " 0A FF".
QString HexPreview(const uint8_t* bytes, int count) {
  QString text;
  for (int i = 0; i < count; ++i)
    text += QStringLiteral(" %1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
  return text;
}
