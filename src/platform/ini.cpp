// INI files as the Windows profile functions read and write them. The file is
// kept line by line, so that a rewrite keeps every line it does not touch, and
// grouped into sections with an index of their names and keys, so that files of
// many sections read in time that grows with their size alone.
#include "platform/ini.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/language.h"
#include "platform/stream.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>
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

// Names a program wrote itself mostly match exactly, which is quick to see.
bool SameName(const QString& a, const QString& b) { return a == b || a.compare(b, Qt::CaseInsensitive) == 0; }

// A section or key name as lookups take it: without regard to case.
struct TName {
  QString text;
  friend bool operator==(const TName& a, const TName& b) { return SameName(a.text, b.text); }
};

// Over the case-folded characters, which are equal exactly where SameName is
// true. Folding keeps the length: a character outside the first plane folds
// into its own block of 1024, which Qt's comparison relies on as well.
size_t qHash(const TName& name, size_t seed) {
  const QString& s = name.text;
  QVarLengthArray<char16_t, 64> folded(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (c < 0x80) {
      folded[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    } else if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
      const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(c, s[i + 1].unicode()));
      folded[i] = QChar::highSurrogate(f);
      folded[++i] = QChar::lowSurrogate(f);
    } else {
      folded[i] = char16_t(QChar::toCaseFolded(char32_t(c)));
    }
  }
  return qHash(QStringView(folded.data(), folded.size()), seed);
}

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

// Windows keeps a profile as UTF-16 when it begins with the byte-order mark,
// and reads every other one as Windows-1252.
constexpr char Utf16Mark[] = "\xFF\xFE";

QString DecodeProfile(const QByteArray& bytes) {
  if (!bytes.startsWith(Utf16Mark)) return FromCp1252(bytes);
  QStringDecoder decode(QStringConverter::Utf16LE);
  return decode(bytes.mid(2));
}

// Windows-1252 as long as it holds every letter, so that what older versions
// and other programs read stays as it was; else UTF-16, never a '?'.
QByteArray EncodeProfile(const QString& text) {
  bool ok = true;
  const QByteArray bytes = ToCp1252(text, &ok);
  if (ok) return bytes;
  QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  return encode(text);
}

} // namespace

struct TIniFile::Data {
  struct Section {
    explicit Section(Line h) : header(std::move(h)) {}
    Line header;
    std::vector<Line> lines;      // up to the next header
    QHash<TName, qsizetype> keys; // the first line of each key name, once a scan would be long
    qsizetype keysEnd = 0;        // one past the last key: new keys go there, before trailing blank lines
    qsizetype nextOfName = -1;    // the next section of the same name
    bool erased = false;
  };

  QString path;
  std::vector<QString> leading;  // the lines before the first section
  std::vector<Section> sections; // erased ones stay, so that positions in the index hold
  QHash<TName, qsizetype> index; // the first section of each name
  bool modified = false;
  QString loadError; // set when an existing file could not be read: it is then never overwritten

  // Built from the end, so that the first of each name is what stays.
  void Reindex() {
    index.clear();
    for (qsizetype i = qsizetype(sections.size()) - 1; i >= 0; --i) {
      Section& s = sections[size_t(i)];
      if (s.erased) continue;
      const TName name{s.header.name};
      s.nextOfName = index.value(name, -1);
      index.insert(name, i);
    }
  }
  // Up to this many lines a key is found by a scan: most sections hold a few
  // keys, and an index for each would take far more memory than the file.
  static constexpr qsizetype ScanLimit = 8;

  static void IndexKeys(Section& s) {
    s.keys.clear();
    s.keysEnd = 0;
    for (qsizetype i = qsizetype(s.lines.size()) - 1; i >= 0; --i) {
      const Line& line = s.lines[size_t(i)];
      if (line.kind != Kind::Key) continue;
      if (s.keysEnd == 0) s.keysEnd = i + 1;
      if (s.keysEnd <= ScanLimit) return;
      s.keys.insert(TName{line.name}, i);
    }
  }
  // The first line of that key, -1 when none.
  static qsizetype FindKeyLine(const Section& s, const QString& key) {
    if (s.keysEnd > ScanLimit) return s.keys.value(TName{key}, -1);
    for (qsizetype i = 0; i < s.keysEnd; ++i)
      if (s.lines[size_t(i)].kind == Kind::Key && SameName(s.lines[size_t(i)].name, key)) return i;
    return -1;
  }

  // The first section of that name, -1 when none.
  qsizetype FindSection(const QString& section) const { return index.value(TName{section}, -1); }
  const Section* Find(const QString& section) const {
    const qsizetype at = FindSection(section);
    return at < 0 ? nullptr : &sections[size_t(at)];
  }
  const Line* FindKey(const QString& section, const QString& key) const {
    const Section* s = Find(section);
    if (!s) return nullptr;
    const qsizetype at = FindKeyLine(*s, key);
    return at < 0 ? nullptr : &s->lines[size_t(at)];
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
  const QString text = DecodeProfile(bytes);
  auto& sections = d_->sections;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
      ++end;
    Line line = Parse(text.mid(start, end - start));
    if (line.kind == Kind::Section)
      sections.emplace_back(std::move(line));
    else if (sections.empty())
      d_->leading.push_back(std::move(line.text));
    else
      sections.back().lines.push_back(std::move(line));
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  for (Data::Section& s : sections)
    Data::IndexKeys(s);
  d_->Reindex();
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
  auto& sections = d_->sections;
  d_->modified = true;
  qsizetype at = d_->FindSection(sectionName);
  if (at < 0) {
    at = qsizetype(sections.size());
    sections.emplace_back(Parse(u'[' + sectionName + u']'));
    d_->index.insert(TName{sections.back().header.name}, at);
  }
  Data::Section& s = sections[size_t(at)];
  if (const qsizetype found = Data::FindKeyLine(s, keyName); found >= 0) {
    s.lines[size_t(found)] = std::move(line);
    return;
  }
  const qsizetype insertAt = s.keysEnd;
  switch (line.kind) {
  case Kind::Key: {
    const TName name{line.name};
    s.lines.insert(s.lines.begin() + insertAt, std::move(line));
    ++s.keysEnd;
    if (s.keysEnd <= Data::ScanLimit) break;
    if (s.keys.isEmpty())
      Data::IndexKeys(s); // the section has just outgrown a scan
    else if (!s.keys.contains(name))
      s.keys.insert(name, insertAt);
    break;
  }
  case Kind::Other:
    s.lines.insert(s.lines.begin() + insertAt, std::move(line));
    break;
  case Kind::Section: {
    // A key name like "[B]x" makes a header, as it will when the file is read
    // again: the lines after it are its section's.
    Data::Section split(std::move(line));
    split.lines.assign(std::make_move_iterator(s.lines.begin() + insertAt),
                       std::make_move_iterator(s.lines.end()));
    s.lines.erase(s.lines.begin() + insertAt, s.lines.end());
    sections.insert(sections.begin() + at + 1, std::move(split));
    d_->Reindex();
    break;
  }
  }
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
  const auto& sections = d_->sections;
  for (size_t i = 0; i < sections.size(); ++i)
    if (!sections[i].erased && d_->FindSection(sections[i].header.name) == qsizetype(i))
      names.append(sections[i].header.name);
  return names;
}

QStringList TIniFile::ReadSection(const QString& section) const {
  QStringList keys;
  const Data::Section* s = d_->Find(section);
  if (!s) return keys;
  for (size_t i = 0; i < s->lines.size(); ++i) {
    const Line& line = s->lines[i];
    if (line.kind == Kind::Key && Data::FindKeyLine(*s, line.name) == qsizetype(i)) keys.append(line.name);
  }
  return keys;
}

void TIniFile::EraseSection(const QString& section) {
  // Every section of that name goes, else a later duplicate would take its place.
  const auto found = d_->index.constFind(TName{section});
  if (found == d_->index.cend()) return;
  for (qsizetype i = *found; i >= 0; i = d_->sections[size_t(i)].nextOfName) {
    Data::Section& s = d_->sections[size_t(i)];
    s.erased = true;
    s.lines = {};
    s.keys = {};
  }
  d_->index.erase(found);
  d_->modified = true;
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  const qsizetype at = d_->FindSection(section);
  if (at < 0) return;
  Data::Section& s = d_->sections[size_t(at)];
  if (Data::FindKeyLine(s, key) < 0) return;
  std::erase_if(s.lines,
                [&](const Line& line) { return line.kind == Kind::Key && SameName(line.name, key); });
  Data::IndexKeys(s);
  d_->modified = true;
}

void TIniFile::UpdateFile() {
  if (!d_->loadError.isEmpty())
    throw EStreamError(Tr("Die Datei \"%1\" wird nicht überschrieben, weil sie sich nicht lesen ließ: %2",
                          "\"%1\" was not written because it could not be read: %2")
                           .arg(d_->path, d_->loadError));
  QString text;
  const auto addLine = [&text](const QString& line) {
    text += line;
    text += QLatin1String("\r\n");
  };
  for (const QString& line : d_->leading)
    addLine(line);
  for (const Data::Section& s : d_->sections) {
    if (s.erased) continue;
    addLine(s.header.text);
    for (const Line& line : s.lines)
      addLine(line.text);
  }
  SaveFileContents(d_->path, EncodeProfile(text));
  d_->modified = false;
}

bool TIniFile::Modified() const { return d_->modified; }
