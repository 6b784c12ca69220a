// Where files are found and written on Linux: the case-insensitive lookup of names
// stored in Windows form, the writable place for settings and the private
// temporary folder.
#pragma once

#include <QString>
#include <QStringList>

// Finds an existing file or folder for a name as projects and fixed names store it:
// either separator ('\' or '/'), any letter case. An absolute Linux path is tried as
// it stands; a relative name below each folder of `folders` in turn; a Windows
// absolute name ("C:\dir\file.dat", "\dir\file.dat") by its last component in each
// folder. Each path component that does not exist as written is matched without
// regard to case. Returns the path found, or empty.
QString FindFile(const QString& storedName, const QStringList& folders = {});

// The folder with a trailing '/' (an empty name stays empty).
QString WithSlash(QString folder);

// The stored name with '/' separators and without a drive letter ("C:\a\b" gives "/a/b").
QString ToLinuxPath(const QString& storedName);

// The folder for settings kept beside the program: `programDir` when a file can be
// created there, else the user's configuration folder for this program (created
// when missing). Ends with '/'.
QString SettingsDir(const QString& programDir);
// A settings file such as "KESTRA.INI" in the folder SettingsDir gives, found there
// in any letter case; the name as given when it does not exist yet.
QString SettingsPath(const QString& programDir, const QString& fileName);

// One private folder for this process's temporary files: created on first use with
// mode 0700, removed with its content at exit. Ends with '/'.
QString PrivateTempDir();
