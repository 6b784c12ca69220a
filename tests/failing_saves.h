// Makes opens and saves fail as a missing permission, a full disk or a failed
// rename does, whoever runs the test (root may open and write anything), and puts
// the real calls back at the end.
#pragma once

#include "platform/files.h"

#include <QFile>
#include <cerrno>
#include <functional>
#include <sys/stat.h>

class TFailingSaves {
public:
  enum class TFault {
    None,         // every call as the system makes it
    FullOnWrite,  // the first write stops halfway, the next finds the disk full
    FullOnSync,   // the bytes sit in the cache; the disk is found full when they go out
    RenameFails,  // the finished file cannot take the old one's place
    NoPermission, // no file may be opened, neither to read nor to save
  };

  // `onWrite` runs before each write of the save. With `only`, the fault is that
  // of the disk under that file alone: writes to other files go through.
  explicit TFailingSaves(TFault fault, std::function<void()> onWrite = {}, const QString& only = {})
      : saved_(SaveCalls()) {
    fault_ = fault;
    writes_ = 0;
    onWrite_ = std::move(onWrite);
    only_ = {};
    if (!only.isEmpty() && ::stat(QFile::encodeName(only).constData(), &only_) != 0) only_.st_ino = 0;
    SaveCalls().Write = &Write;
    SaveCalls().Sync = &Sync;
    SaveCalls().Rename = &Rename;
    SaveCalls().Open = &Open;
  }
  ~TFailingSaves() {
    SaveCalls() = saved_;
    onWrite_ = {};
  }
  TFailingSaves(const TFailingSaves&) = delete;
  TFailingSaves& operator=(const TFailingSaves&) = delete;

private:
  static ssize_t Write(int fd, const void* buffer, size_t count) {
    if (onWrite_) onWrite_();
    struct stat file {};
    if (only_.st_ino != 0 &&
        (::fstat(fd, &file) != 0 || file.st_ino != only_.st_ino || file.st_dev != only_.st_dev))
      return real_.Write(fd, buffer, count);
    if (fault_ == TFault::FullOnWrite && (writes_++ > 0 || count < 2)) {
      errno = ENOSPC;
      return -1;
    }
    const size_t part = fault_ == TFault::FullOnWrite ? count / 2 : count;
    return real_.Write(fd, buffer, part);
  }
  static int Sync(int fd) {
    if (fault_ != TFault::FullOnSync) return real_.Sync(fd);
    errno = ENOSPC;
    return -1;
  }
  static int Rename(const char* from, const char* to) {
    if (fault_ != TFault::RenameFails) return real_.Rename(from, to);
    errno = EACCES;
    return -1;
  }

  static int Open(const char* path, int flags, mode_t mode) {
    if (fault_ != TFault::NoPermission) return real_.Open(path, flags, mode);
    errno = EACCES;
    return -1;
  }

  TSaveCalls saved_;
  static inline const TSaveCalls real_ = SaveCalls();
  static inline TFault fault_ = TFault::None;
  static inline int writes_ = 0;
  static inline std::function<void()> onWrite_;
  static inline struct stat only_ {};
};
