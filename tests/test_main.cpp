// The main of every test program. Before anything reads the environment it gives
// the program one of its own, so that a run says the same on every desktop and
// leaves the user's home alone. After the tests it ends the application object
// and the threads Qt runs for it, so LeakSanitizer's check at exit finds no thread
// still winding down; and a failed run says how to repeat it in the same order.
#include "platform/dialogs.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// What a desktop hands its programs that changes how Qt draws, sizes, words or
// finds things: every Qt setting but the platform the runner chose (scale, font
// DPI, platform theme, style), the desktop's name that Qt picks a theme by, the
// search paths, the session bus, and the locale's parts.
bool IsDesktopVariable(std::string_view name) {
  static constexpr std::string_view named[] = {
      "XDG_CURRENT_DESKTOP",      "XDG_SESSION_DESKTOP",      "DESKTOP_SESSION", "KDE_FULL_SESSION",
      "KDE_SESSION_VERSION",      "GNOME_DESKTOP_SESSION_ID", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS",
      "DBUS_SESSION_BUS_ADDRESS", "FONTCONFIG_PATH",          "LANGUAGE"};
  if (name.starts_with("QT_")) return name != "QT_QPA_PLATFORM";
  if (name.starts_with("LC_")) return true;
  for (const std::string_view n : named)
    if (name == n) return true;
  return false;
}

// A path as a value in a D-Bus address, where only these characters stand for
// themselves: a comma or a semicolon in TMPDIR would end it.
std::string BusAddressValue(const std::string& path) {
  std::string value;
  for (const char c : path) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        std::string_view("-_/.\\*").find(c) != std::string_view::npos) {
      value += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", unsigned(static_cast<unsigned char>(c)));
      value += escaped;
    }
  }
  return value;
}

// Gives the program a home and XDG folders in a new temporary folder, which it
// returns; no session bus; only the fonts the install script installs; the
// locale C.UTF-8, or the one KESTRA_TEST_LOCALE names; and UTC. A test program
// that a test starts keeps the environment that test gave it, and gets no folder
// of its own.
//
// The session bus is named, in the runtime folder, where none listens: without
// an address libdbus would have dbus-launch start one for the X display, which
// leaves a bus behind where dbus-launch is installed, and leaks memory on the
// failed path where it is not.
std::filesystem::path UseOwnEnvironment() {
  if (std::getenv("KESTRA_TEST_HOME")) return {};
  std::vector<std::string> desktop;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    if (const std::string_view name = text.substr(0, text.find('=')); IsDesktopVariable(name))
      desktop.emplace_back(name);
  }
  for (const std::string& name : desktop)
    unsetenv(name.c_str());
  // A run that stands for a HiDPI desktop asks for its scale by a name of its
  // own, and one that stands for a GNOME or KDE session for the desktop's name.
  if (const char* scale = std::getenv("KESTRA_TEST_SCALE")) setenv("QT_SCALE_FACTOR", scale, 1);
  if (const char* desktop = std::getenv("KESTRA_TEST_DESKTOP")) setenv("XDG_CURRENT_DESKTOP", desktop, 1);

  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestra-test.XXXXXX";
  // Wayland's runtime folder must be the user's alone.
  if (!mkdtemp(folder.data()) || mkdir((folder + "/runtime").c_str(), 0700) != 0) {
    std::perror("No temporary home for the tests");
    std::exit(1);
  }
  const std::filesystem::path home = folder;
  // A compositor the runner started stays reachable from the new runtime folder.
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* displayFolder = std::getenv("XDG_RUNTIME_DIR");
  if (display && *display != '/' && displayFolder)
    setenv("WAYLAND_DISPLAY", (std::string(displayFolder) + '/' + display).c_str(), 1);

  const char* locale = std::getenv("KESTRA_TEST_LOCALE");
  const std::pair<const char*, std::string> own[] = {
      {"KESTRA_TEST_HOME", home},
      {"HOME", home},
      {"XDG_CONFIG_HOME", home / ".config"},
      {"XDG_DATA_HOME", home / ".local/share"},
      {"XDG_STATE_HOME", home / ".local/state"},
      {"XDG_CACHE_HOME", home / ".cache"},
      {"XDG_RUNTIME_DIR", home / "runtime"},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + BusAddressValue(home / "runtime/bus")},
      {"FONTCONFIG_FILE", KESTRA_SOURCE_DIR "/tests/fonts.conf"},
      {"LANG", locale ? locale : "C.UTF-8"},
      {"LC_ALL", locale ? locale : "C.UTF-8"},
      {"TZ", "UTC"}};
  for (const auto& [name, value] : own)
    setenv(name, value.c_str(), 1);
  tzset();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return home;
}

void EndApplication() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Objects handed to deleteLater (a timer's finished thread among them) go now,
  // while the application can still run their destructors.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete app; // waits for the global thread pool's workers to end
}

// A message a test queued and left behind must not pop up as a real, modal box
// in a later test, where nobody answers it and the run would wait for ever: what
// a test left queued is delivered when it ends, answered with the safe choice,
// and fails that test, which should have met its own messages.
int AnswerUnattended(const TMessageRequest& request) {
  ADD_FAILURE() << "The test left a message box unanswered: " << request.Text.toStdString();
  switch (request.Buttons) {
  case TMsgButtons::Ok:
    return mrOk;
  case TMsgButtons::YesNo:
    return mrNo;
  default:
    return mrCancel;
  }
}

class TUnattendedMessages final : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!QCoreApplication::instance()) return;
    const TMessageDlgFn previous = SetMessageDlgHandler(AnswerUnattended);
    QCoreApplication::sendPostedEvents();
    SetMessageDlgHandler(previous);
  }
};

void PrintRepeatCommand(const char* program) {
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  const char* index = std::getenv("GTEST_SHARD_INDEX");
  std::printf("To repeat this run in the same order:\n  ");
  if (total && index) std::printf("GTEST_TOTAL_SHARDS=%s GTEST_SHARD_INDEX=%s ", total, index);
  if (const char* locale = std::getenv("KESTRA_TEST_LOCALE")) std::printf("KESTRA_TEST_LOCALE=%s ", locale);
  if (const char* scale = std::getenv("KESTRA_TEST_SCALE")) std::printf("KESTRA_TEST_SCALE=%s ", scale);
  std::printf("QT_QPA_PLATFORM=offscreen %s --gtest_shuffle --gtest_random_seed=%d\n", program,
              ::testing::UnitTest::GetInstance()->random_seed());
}

} // namespace

int main(int argc, char** argv) {
  const std::filesystem::path home = UseOwnEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TUnattendedMessages);
  const int result = RUN_ALL_TESTS();
  if (result != 0 && ::testing::GTEST_FLAG(shuffle)) PrintRepeatCommand(argv[0]);
  std::fflush(stdout);
  EndApplication();
  std::error_code ignored;
  if (!home.empty()) std::filesystem::remove_all(home, ignored);
  return result;
}
