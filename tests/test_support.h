// Helpers every test program shares: the application object, the message of an
// expected exception, and the source tree's own files.
#pragma once

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

// The widget application that drawing, fonts and widgets need. Made once and kept
// for the whole process, so every test that runs after it finds the same one.
inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "kestra_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// The fixture of tests that need the application object.
class ApplicationTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }
};

// The E that `action` throws. A different exception escapes; none at all fails
// the test.
template <class E> std::optional<E> Thrown(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e;
  }
  ADD_FAILURE() << "expected an exception of type " << typeid(E).name();
  return std::nullopt;
}

// The message of the E that `action` throws, as Thrown.
template <class E> QString MessageOf(const std::function<void()>& action) {
  const std::optional<E> error = Thrown<E>(action);
  return error ? QString::fromUtf8(error->what()) : QStringLiteral("(nothing thrown)");
}

// Sets one of the dialog handlers while it lives and puts the one before back,
// however the test ends: a handler often refers to the test's own locals.
template <class Fn> class HandlerScope {
public:
  HandlerScope(Fn (*set)(Fn), std::type_identity_t<Fn> handler)
      : set_(set), saved_(set(std::move(handler))) {}
  ~HandlerScope() { set_(std::move(saved_)); }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

private:
  Fn (*set_)(Fn);
  Fn saved_;
};

// Sets an environment variable while it lives and puts the value before back.
class EnvScope {
public:
  EnvScope(const char* name, const QString& value) : name_(name) {
    if (const char* before = std::getenv(name)) saved_ = before;
    setenv(name, QFile::encodeName(value).constData(), 1);
  }
  ~EnvScope() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

private:
  const char* name_;
  std::optional<std::string> saved_;
};

// Puts the pointer back where it was when the scope ends: its position is shared
// by every test in the process.
class CursorScope {
public:
  CursorScope() : saved_(QCursor::pos()) {}
  ~CursorScope() { QCursor::setPos(saved_); }
  CursorScope(const CursorScope&) = delete;
  CursorScope& operator=(const CursorScope&) = delete;

private:
  QPoint saved_;
};

// A file of the source tree, by its path from the tree's top.
inline QString SourcePath(const QString& relative) {
  return QStringLiteral(KESTRA_SOURCE_DIR "/") + relative;
}
