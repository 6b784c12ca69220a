// Locales for one scope. Number texts the user reads follow Qt's default locale;
// fixed file formats must not follow even the C library's, which Qt takes from a
// desktop's LANG: their tests run under a German one, whose decimal sign is ','.
#pragma once

#include <QLocale>
#include <clocale>
#include <string>

// Qt's default locale.
class LocaleScope {
public:
  explicit LocaleScope(const QLocale& locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
  ~LocaleScope() { QLocale::setDefault(saved_); }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

private:
  QLocale saved_;
};

// The C library's locale, as a desktop's LANG sets it.
class DesktopLocaleScope {
public:
  explicit DesktopLocaleScope(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    set_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~DesktopLocaleScope() { std::setlocale(LC_ALL, saved_.c_str()); }
  DesktopLocaleScope(const DesktopLocaleScope&) = delete;
  DesktopLocaleScope& operator=(const DesktopLocaleScope&) = delete;
  // False when the machine lacks the locale.
  bool Set() const { return set_; }

private:
  std::string saved_;
  bool set_ = false;
};
