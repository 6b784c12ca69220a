// A user's shared library, loaded by absolute path with dlopen, its exports
// looked up by name, and unloaded when the object goes.
#pragma once

#include <QString>

class TDynLib {
public:
  TDynLib() = default;
  TDynLib(const TDynLib&) = delete;
  TDynLib& operator=(const TDynLib&) = delete;
  ~TDynLib() { Unload(); }

  // Loads the library at `path`, made absolute first so the loader never
  // searches its own folders for a bare name. False, with Error() set, when it
  // could not be loaded.
  bool Load(const QString& path);
  void Unload();
  bool IsLoaded() const { return handle_ != nullptr; }
  // The export's address, or null when the library lacks it.
  void* Symbol(const char* name) const;
  const QString& Error() const { return error_; }

private:
  void* handle_ = nullptr;
  QString error_;
};
