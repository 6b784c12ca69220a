// Reading, writing and finding memory files.
#include "components/memoryfile.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Only the digits "0".."9" and the upper-case letters "A".."F" count; a lower-case "a".."f" gives
// -1 and so breaks a pair like any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Text lines hold no control characters but tab and the line ends.
bool IsTextByte(char c) { return uint8_t(c) >= 0x20 || c == '\t' || c == '\r' || c == '\n'; }

// The line number is counted from 1 by the reader, and the reason is translated separately from
// the frame around the file name and line.
EStreamError BadLine(const QString& name, int line, const char* german, const char* english) {
  return EStreamError(Tr("Speicherdatei \"%1\", Zeile %2: %3", "Memory file \"%1\", line %2: %3")
                          .arg(name)
                          .arg(line)
                          .arg(Tr(german, english)));
}

} // namespace

QString ResolveMemoryFile(const QString& storedName) {
  QString bare = ToLinuxPath(storedName);
  bare = bare.section(QLatin1Char('/'), -1);
  // A stored name that ends in "/" has an empty last section, so both folder searches are skipped
  // and only the name as given is tried.
  if (!bare.isEmpty()) {
    if (QString found = FindFile(bare, {ProjectDir}); !found.isEmpty()) return found;
    if (QString found = FindFile(bare, {ProgramDir}); !found.isEmpty()) return found;
  }
  return FindFile(storedName, {QStringLiteral(".")});
}

// Streams the text in blocks, so a file of any size or line length takes the
// same small memory; a pair of digits never spans a line break.
int ReadMemoryText(QIODevice& in, const QString& name, uint8_t* buffer, int size) {
  // Bytes are decoded into this zero-filled copy so that a throw halfway leaves `buffer`
  // untouched; its zeros become the cleared tail for a short file.
  std::vector<uint8_t> bytes(size_t(std::max(size, 0)), 0);
  char block[4096];
  int count = 0, line = 1, pending = -1; // pending: a digit waiting for its partner
  while (count < size) {
    const qint64 n = in.read(block, qint64(sizeof block));
    // The end of the device and a read error both just end the loop, keeping what was decoded so
    // far.
    if (n <= 0) break;
    // Once `size` bytes are read, the rest of the block and of the device is not examined, not
    // even for control characters.
    for (qint64 i = 0; i < n && count < size; ++i) {
      const char c = block[i];
      if (!IsTextByte(c)) throw BadLine(name, line, "kein Text", "not text");
      if (c == '\n') ++line;
      const int digit = HexDigit(c);
      // Any non-digit, a line end included, sets pending back to -1, so "A\r\nB" gives no byte;
      // "ABC" gives 0xAB and leaves C waiting.
      if (digit >= 0 && pending >= 0) {
        bytes[size_t(count++)] = uint8_t(pending << 4 | digit);
        pending = -1;
      } else {
        pending = digit;
      }
    }
  }
  if (size > 0) std::memcpy(buffer, bytes.data(), size_t(size));
  return count;
}

int LoadMemoryFile(const QString& path, uint8_t* buffer, int size) {
  // An empty path is never opened and reads like a file that can't be opened.
  const int fd = path.isEmpty() ? -1 : OpenRegularFile(QFile::encodeName(path).constData(), O_RDONLY);
  QFile file;
  if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    // QFile only takes the handle over when its open succeeds, so a failed open closes it here.
    if (fd >= 0) ::close(fd);
    std::fill(buffer, buffer + size, uint8_t(0));
    return 0;
  }
  return ReadMemoryText(file, path, buffer, size);
}

void SaveMemoryFile(const QString& path, const uint8_t* data, int size) {
  static const char digits[] = "0123456789ABCDEF";
  QByteArray text;
  text.reserve(size * 4);
  for (int i = 0; i < size; ++i) {
    // Byte 0x3F becomes "3F\r\n", which is why four characters per byte are reserved.
    const char line[4] = {digits[data[i] >> 4], digits[data[i] & 15], '\r', '\n'};
    text.append(line, 4);
  }
  TFileStream stream(path, TFileStream::Mode::Create);
  stream.Write(text.constData(), text.size());
  // Commit is called only after the whole text has been written to the stream.
  stream.Commit();
}
