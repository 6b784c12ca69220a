// Byte-sequence text: the token rules and the 255-byte bound.
#include "hardware/bytesequence.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {
// The buffer is filled with 0xEE so that a missing terminator shows up. The byte just after the
// returned count must be 0, and the buffer has room for MaxByteSequence bytes plus that
// terminator.
std::vector<uint8_t> Parse(const QString& text) {
  uint8_t buffer[MaxByteSequence + 1];
  std::fill(std::begin(buffer), std::end(buffer), 0xEE);
  const int count = ParseByteSequence(text, buffer);
  EXPECT_EQ(buffer[count], 0) << "terminator";
  return {buffer, buffer + count};
}
} // namespace

// The cases show these rules. A $ token takes at most two hex digits and stops at a non-hex
// character, and a lone $ gives 0. A decimal above 255 gives 0, and trailing letters are dropped.
// A tab is not a separator, so "1\t2" reads as 12. Quotes keep their spaces, and an unclosed quote
// runs to the end of the text. ä is encoded as Windows-1252 0xE4.
TEST(ByteSequence, Tokens) {
  using B = std::vector<uint8_t>;
  const struct {
    const char* text;
    B bytes;
  } cases[] = {
      {"$0D $0A", {0x0D, 0x0A}},
      {"\"AB\" 13 10", {0x41, 0x42, 0x0D, 0x0A}},
      {"$1G2", {0x12}},
      {"$123", {0x12}},
      {"$", {0x00}},
      {"300", {0x00}},
      {"12a", {12}},
      {"99999999999999999999", {0x00}},
      {"1\t2", {12}}, // a tab is no separator
      {"\"a b\"", {'a', ' ', 'b'}},
      {"\"open", {'o', 'p', 'e', 'n'}},
      {"  7   8 ", {7, 8}},
      {"", {}},
      {"\"\xc3\xa4\"", {0xE4}}, // Windows-1252
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parse(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

// Both the 300 single-byte tokens and a 400-character quoted string end at 255 bytes, and the
// tokens after the string are dropped.
TEST(ByteSequence, StopsAt255Bytes) {
  QStringList tokens;
  for (int i = 0; i < 300; ++i)
    tokens << QStringLiteral("7");
  EXPECT_EQ(Parse(tokens.join(QLatin1Char(' '))).size(), 255u);
  EXPECT_EQ(Parse(QLatin1Char('"') + QString(400, QLatin1Char('x')) + QStringLiteral("\" 1 2")).size(), 255u);
}

TEST(ByteSequence, NibblesAndPreview) {
  EXPECT_EQ(HiNibble(0xA7), 0x0A);
  EXPECT_EQ(LoNibble(0xA7), 0x07);
  const uint8_t bytes[] = {0x02, 0xAF};
  EXPECT_EQ(HexPreview(bytes, 2), QStringLiteral(" 02 AF"));
}
