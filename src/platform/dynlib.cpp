// dlopen, dlsym and dlclose.
#include "platform/dynlib.h"

#include <QFileInfo>
#include <dlfcn.h>

bool TDynLib::Load(const QString& path) {
  // Closes any library loaded before, so an empty or failing path leaves none loaded.
  Unload();
  error_.clear();
  if (path.isEmpty()) return false;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // RTLD_NOW resolves every symbol now, so a missing one fails this load rather than a later call.
  handle_ = ::dlopen(QFile::encodeName(absolute).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) error_ = QString::fromLocal8Bit(::dlerror());
  return handle_ != nullptr;
}

void TDynLib::Unload() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
}

void* TDynLib::Symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }
