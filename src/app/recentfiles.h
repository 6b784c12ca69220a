// The four most recently opened or saved projects, newest first, kept in the
// settings file as [History] D1..D4.
#pragma once

#include <QString>
#include <array>

class TIniFile;

class TRecentFiles {
public:
  static constexpr int Count = 4;

  // Reads [History] D1..D4 (missing keys are empty).
  void Load(const TIniFile& ini);
  // Puts a ".prj" name first as a full path, dropping the oldest; a name already
  // listed keeps its place. Nothing in runtime mode. True when the list changed.
  bool Add(const QString& fileName);
  // Writes D1..D4 and updates the file at once; nothing in runtime mode. Throws EStreamError.
  void Save(TIniFile& ini) const;

  const QString& Entry(int i) const { return entries_[i]; } // 0-based, newest first
  // Menu caption of entry i: "&1 " + the name as it is on disk.
  QString MenuCaption(int i) const;
  // The file menu shows an entry only when its name has at least 2 characters.
  bool Visible(int i) const { return entries_[i].size() >= 2; }

private:
  std::array<QString, Count> entries_;
};
