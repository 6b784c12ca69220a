// Reading, writing and finding memory files.
#include "components/memoryfile.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Text lines hold no control characters but tab and the line ends.
bool IsTextByte(char c) { return uint8_t(c) >= 0x20 || c == '\t' || c == '\r' || c == '\n'; }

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
  if (!bare.isEmpty()) {
    if (QString found = FindFile(bare, {ProjectDir}); !found.isEmpty()) return found;
    if (QString found = FindFile(bare, {ProgramDir}); !found.isEmpty()) return found;
  }
  return FindFile(storedName, {QStringLiteral(".")});
}

int ReadMemoryText(QIODevice& in, const QString& name, uint8_t* buffer, int size) {
  std::vector<uint8_t> bytes(size_t(std::max(size, 0)), 0);
  std::vector<char> line(MemoryFileMaxLine + 2);
  int count = 0;
  for (int number = 1; count < size && !in.atEnd(); ++number) {
    const qint64 n = in.readLine(line.data(), qint64(line.size()));
    if (n < 0) break;
    if (n > MemoryFileMaxLine && line[size_t(n - 1)] != '\n')
      throw BadLine(name, number, "Zeile zu lang", "line too long");
    for (qint64 i = 0; i < n; ++i)
      if (!IsTextByte(line[size_t(i)])) throw BadLine(name, number, "kein Text", "not text");
    for (qint64 i = 0; i + 1 < n && count < size;) {
      const int high = HexDigit(line[size_t(i)]), low = HexDigit(line[size_t(i + 1)]);
      if (high < 0 || low < 0) {
        ++i;
        continue;
      }
      bytes[size_t(count++)] = uint8_t(high << 4 | low);
      i += 2;
    }
  }
  if (size > 0) std::memcpy(buffer, bytes.data(), size_t(size));
  return count;
}

int LoadMemoryFile(const QString& path, uint8_t* buffer, int size) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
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
    const char line[4] = {digits[data[i] >> 4], digits[data[i] & 15], '\r', '\n'};
    text.append(line, 4);
  }
  TFileStream stream(path, TFileStream::Mode::Create);
  stream.Write(text.constData(), text.size());
  stream.Commit();
}
