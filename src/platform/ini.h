// INI files with the Windows profile semantics that existing files rely on:
// case-insensitive section and key names, first match wins, values neither
// quoted nor escaped, Windows-1252 text (UTF-16 behind its byte-order mark
// where Windows-1252 can't hold a letter), CRLF line ends.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TIniFile {
public:
  // Reads the file when it exists; a missing file is an empty one.
  explicit TIniFile(const QString& path);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const QString& FileName() const;

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const; // decimal or $hex
  bool ReadBool(const QString& section, const QString& key,
                bool def) const; // "0" is false, other numbers true
  double ReadFloat(const QString& section, const QString& key, double def) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value); // "1" or "0"
  void WriteFloat(const QString& section, const QString& key, double value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const; // the keys, in file order
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);

  // Writes the file through a temporary file renamed over the old one.
  // Throws EStreamError on failure; the old file is then untouched.
  void UpdateFile();
  bool Modified() const;

private:
  struct Data;
  std::unique_ptr<Data> d_;
};
