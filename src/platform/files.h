// Where files are found and written on Linux: the case-insensitive lookup of names
// stored in Windows form, the writable place for settings and the private
// temporary folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <sys/types.h>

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

// The user's data folder for this program, created when missing: what must
// outlive the program and has no place of its own goes there. Ends with '/'.
QString UserDataDir();

// One private folder for this process's temporary files: created on first use with
// mode 0700 and a lock held while the process lives, removed with its content at
// exit. Ends with '/'.
QString PrivateTempDir();

// This process's folder for temporary files that must outlive it when it ends
// without tidying up (killed, crashed, a power cut): in the user's data folder,
// mode 0700, made on first use and again when it went, held under a lock while
// the process lives and removed with its content at a normal exit. Throws
// EStreamError when it can't be made. Ends with '/'.
QString SurvivingTempDir();
// Hands `take` each folder SurvivingTempDir or PrivateTempDir gave a process
// that has ended without removing it (only this user's, and only those whose
// lock tells that their process ended); the folder and what is left in it go
// afterwards, unless `take` returns false, which leaves it for a later start.
void TakeLeftBehindTempDirs(const std::function<bool(const QString& dir)>& take);

// The largest file the program reads: anything bigger is damage or the wrong file.
constexpr int64_t MaxFileSize = int64_t(256) << 20;

// Opens the file `path` names with open(2)'s `flags` and `mode`, but only when
// it is a regular file: a name from a project may turn out to be a FIFO, a
// terminal, a device or a folder, which must neither block the caller nor be
// read or written as data. Such a file is refused before it is opened where
// stat tells, and the open itself never waits (O_NONBLOCK, which regular files
// ignore). A file whose mode has no write bit is not opened for writing, even
// by root. Returns the descriptor (close-on-exec), or -1 with errno set: EISDIR
// for a folder, ENODEV for any other file that is no regular file, EACCES for a
// read-only one opened for writing.
int OpenRegularFile(const char* path, int flags, mode_t mode = 0666);

// What was being done to a file when it failed.
enum class TFileAction { Open, Read, Write };
// The message the user reads when `action` failed on the file `path`, in the
// interface's language: the file and what failed, then `reason`.
QString FileFault(TFileAction action, const QString& path, const QString& reason);
// Why `action` on `path` failed with the system error `error`: the common causes
// (a missing file or folder, no permission, a read-only file or drive, a full
// disk, a folder or another file that is not a regular one, links in a circle,
// too little memory) in the interface's language, any other in the system's own
// words.
QString FileErrorReason(TFileAction action, const QString& path, int error);

// The whole content of a regular file of at most MaxFileSize bytes. Devices, FIFOs,
// folders and larger files are refused before anything is read. Throws EStreamError
// naming the file.
QByteArray ReadFileContents(const QString& path);

// Saves `bytes` as the file `path` without ever leaving it half written: they go
// to a temporary file in the same folder, every byte is checked to have reached
// the disk, and only then is it renamed over the old file (whose permissions it
// takes). A symbolic link is followed to the end of its chain, which is saved
// (and made when it does not exist yet) while every link stays a link; links that
// lead round in a circle are refused. An old file that is read-only (by its mode,
// whoever saves), a folder or no regular file is refused before anything is
// written. On failure the old file stays as it was, the temporary file is removed
// and EStreamError gives the reason. Every save of the program goes through here.
void SaveFileContents(const QString& path, const QByteArray& bytes);
// As SaveFileContents, with the bytes handed over piece by piece: `fill` calls
// `put` for each piece, and may throw EStreamError to abandon the save.
using TPutBytes = std::function<void(const char* bytes, size_t count)>;
void SaveFileWith(const QString& path, const std::function<void(const TPutBytes& put)>& fill);
// Copies the regular file `from` to `to` as SaveFileWith saves, `chunk` bytes at
// a time: no size limit and never the whole file in memory.
void CopyFileContents(const QString& from, const QString& to, size_t chunk = size_t(1) << 20);

// The system calls behind OpenRegularFile and SaveFileContents. Tests replace
// them to make an open or a save fail as a missing permission, a full disk or a
// failed rename would, whoever runs the test.
struct TSaveCalls {
  ssize_t (*Write)(int fd, const void* buffer, size_t count);
  int (*Sync)(int fd);
  int (*Close)(int fd);
  int (*Rename)(const char* from, const char* to);
  int (*Open)(const char* path, int flags, mode_t mode);
};
TSaveCalls& SaveCalls();
