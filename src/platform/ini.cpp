// INI files as the Windows profile functions read and write them. The file is
// kept line by line, so that a rewrite keeps every line it does not touch.
#include "platform/ini.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QFile>
#include <charconv>
#include <vector>

namespace {

enum class Kind { Other, Section, Key };

struct Line {
  QString text;
  Kind kind = Kind::Other;
  QString name;  // section or key name
  QString value; // key value
};

Line Parse(const QString& text) {
  Line line;
  line.text = text;
  const QString t = text.trimmed();
  if (t.startsWith(u'[')) {
    const qsizetype end = t.lastIndexOf(u']');
    if (end > 0) {
      line.kind = Kind::Section;
      line.name = t.mid(1, end - 1).trimmed();
    }
  } else if (!t.startsWith(u';')) {
    const qsizetype eq = t.indexOf(u'=');
    if (eq >= 0) {
      line.kind = Kind::Key;
      line.name = t.left(eq).trimmed();
      line.value = t.mid(eq + 1).trimmed();
    }
  }
  return line;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A line break inside a name or value would split it into lines of its own.
QString OneLine(QString text) { return text.replace(u'\r', u' ').replace(u'\n', u' '); }

// Decimal, "$hex" or "0xhex", with an optional sign; false when it is not a 32-bit number.
bool ParseInteger(QStringView s, int& result) {
  bool negative = false;
  if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+')) {
    negative = s[0] == u'-';
    s = s.mid(1);
  }
  int base = 10;
  if (s.startsWith(u'$')) {
    base = 16;
    s = s.mid(1);
  } else if (s.startsWith(u"0x", Qt::CaseInsensitive)) {
    base = 16;
    s = s.mid(2);
  }
  // Hexadecimal covers all 32 bits ($FFFFFFFF is -1); decimal stays within int.
  const uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
  if (s.isEmpty()) return false;
  uint64_t value = 0;
  for (QChar c : s) {
    const char16_t u = c.unicode();
    int digit = base;
    if (u >= u'0' && u <= u'9')
      digit = u - u'0';
    else if (u >= u'a' && u <= u'f')
      digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
      digit = u - u'A' + 10;
    if (digit >= base) return false;
    value = value * base + uint64_t(digit);
    if (value > limit) return false;
  }
  const uint32_t bits = uint32_t(value);
  result = int(negative ? 0u - bits : bits);
  return true;
}

} // namespace

struct TIniFile::Data {
  QString path;
  std::vector<Line> lines;
  bool modified = false;
  QString loadError; // set when an existing file could not be read: it is then never overwritten

  // Index of the header of the first section of that name, -1 when none.
  qsizetype FindSection(const QString& section) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].kind == Kind::Section && SameName(lines[i].name, section)) return qsizetype(i);
    return -1;
  }
  // One past the last line of the section whose header is at `header`.
  qsizetype SectionEnd(qsizetype header) const {
    qsizetype i = header + 1;
    while (i < qsizetype(lines.size()) && lines[i].kind != Kind::Section)
      ++i;
    return i;
  }
  const Line* FindKey(const QString& section, const QString& key) const {
    const qsizetype header = FindSection(section);
    if (header < 0) return nullptr;
    for (qsizetype i = header + 1, end = SectionEnd(header); i < end; ++i)
      if (lines[i].kind == Kind::Key && SameName(lines[i].name, key)) return &lines[i];
    return nullptr;
  }
};

TIniFile::TIniFile(const QString& path) : d_(std::make_unique<Data>()) {
  d_->path = path;
  if (!QFile::exists(path)) return;
  QByteArray bytes;
  try {
    bytes = ReadFileContents(path);
  } catch (const EStreamError& e) {
    d_->loadError = e.Message();
    return;
  }
  const QString text = FromCp1252(bytes);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
      ++end;
    d_->lines.push_back(Parse(text.mid(start, end - start)));
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
}

TIniFile::~TIniFile() {
  if (!d_->modified) return;
  try {
    UpdateFile();
  } catch (...) {
    // Nothing can report from here; UpdateFile is the call that reports.
  }
}

const QString& TIniFile::FileName() const { return d_->path; }

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const Line* line = d_->FindKey(section, key);
  return line ? line->value : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  int value = 0;
  return ParseInteger(ReadString(section, key, QString()), value) ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
  QString s = ReadString(section, key, QString());
  // Files written on a system with a decimal comma hold "2,5".
  if (!s.contains(u'.')) s.replace(u',', u'.');
  if (s.startsWith(u'+')) s.remove(0, 1);
  const QByteArray latin = s.toLatin1();
  double value = 0;
  const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
  return s.isEmpty() || error != std::errc() || end != latin.constData() + latin.size() ? def : value;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const QString sectionName = OneLine(section).trimmed();
  const QString keyName = OneLine(key).trimmed();
  Line line = Parse(keyName + u'=' + OneLine(value));
  auto& lines = d_->lines;
  d_->modified = true;
  qsizetype header = d_->FindSection(sectionName);
  if (header < 0) {
    lines.push_back(Parse(u'[' + sectionName + u']'));
    lines.push_back(std::move(line));
    return;
  }
  const qsizetype end = d_->SectionEnd(header);
  qsizetype insertAt = header + 1;
  for (qsizetype i = header + 1; i < end; ++i) {
    if (lines[i].kind != Kind::Key) continue;
    if (SameName(lines[i].name, keyName)) {
      lines[i] = std::move(line);
      return;
    }
    insertAt = i + 1; // a new key goes after the section's last key, before trailing blank lines
  }
  lines.insert(lines.begin() + insertAt, std::move(line));
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value); // shortest text that reads back exactly
  WriteString(section, key, QString::fromLatin1(buffer, result.ptr - buffer));
}

bool TIniFile::SectionExists(const QString& section) const { return d_->FindSection(section) >= 0; }

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return d_->FindKey(section, key) != nullptr;
}

QStringList TIniFile::ReadSections() const {
  QStringList names;
  for (const Line& line : d_->lines)
    if (line.kind == Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
      names.append(line.name);
  return names;
}

QStringList TIniFile::ReadSection(const QString& section) const {
  QStringList keys;
  const qsizetype header = d_->FindSection(section);
  if (header < 0) return keys;
  for (qsizetype i = header + 1, end = d_->SectionEnd(header); i < end; ++i) {
    const Line& line = d_->lines[i];
    if (line.kind == Kind::Key && !keys.contains(line.name, Qt::CaseInsensitive)) keys.append(line.name);
  }
  return keys;
}

void TIniFile::EraseSection(const QString& section) {
  // Every section of that name goes, else a later duplicate would take its place.
  qsizetype header;
  while ((header = d_->FindSection(section)) >= 0) {
    d_->lines.erase(d_->lines.begin() + header, d_->lines.begin() + d_->SectionEnd(header));
    d_->modified = true;
  }
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  const qsizetype header = d_->FindSection(section);
  if (header < 0) return;
  auto& lines = d_->lines;
  for (qsizetype i = d_->SectionEnd(header) - 1; i > header; --i) {
    if (lines[i].kind == Kind::Key && SameName(lines[i].name, key)) {
      lines.erase(lines.begin() + i);
      d_->modified = true;
    }
  }
}

void TIniFile::UpdateFile() {
  if (!d_->loadError.isEmpty())
    throw EStreamError(QStringLiteral("\"%1\" was not written because it could not be read: %2")
                           .arg(d_->path, d_->loadError));
  QString text;
  for (const Line& line : d_->lines)
    text += line.text + QStringLiteral("\r\n");
  const QByteArray bytes = ToCp1252(text);
  SaveFileContents(d_->path, bytes);
  d_->modified = false;
}

bool TIniFile::Modified() const { return d_->modified; }
