// Command lines split without a shell, the local message datagram as a
// receiver sees it, and a sound that can't play reporting in the status line.
#include "local_receiver.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

// Only a double-quoted leading name is split off as the program; unquoted, the whole line, spaces
// and ';' included, stays one file name with no arguments, and an unclosed quote takes the rest
// after the leading spaces.
TEST(Shell, CommandLinesSplitIntoProgramAndArguments) {
  struct Case {
    const char* line;
    const char* file;
    QStringList arguments;
  };
  const Case cases[] = {
      {R"("/opt/my tools/run" -x)", "/opt/my tools/run", {"-x"}},
      {R"("/opt/my tools/run" "a b" c)", "/opt/my tools/run", {"a b", "c"}},
      {R"("/opt/run")", "/opt/run", {}},
      {"/usr/bin/my tool -x", "/usr/bin/my tool -x", {}},
      {R"(  "unclosed name)", "unclosed name", {}},
      {"/bin/echo; rm -rf /", "/bin/echo; rm -rf /", {}},
  };
  for (const Case& c : cases) {
    const TLaunchRequest request = ParseCommandLine(QString::fromUtf8(c.line));
    EXPECT_EQ(request.File, QString::fromUtf8(c.file)) << c.line;
    EXPECT_EQ(request.Arguments, c.arguments) << c.line;
  }
}

TEST(Shell, ASoundThatCannotPlayGivesAStatusMessage) {
  QStringList messages;
  // The previous handler comes back from the call and is restored at once, so the lambda holding
  // the local list does not outlive the test.
  const TStatusFn saved = SetStatusHandler([&](const QString& text) { messages << text; });
  PlaySoundFile(QStringLiteral("/nonexistent/ding.wav"), QStringLiteral("no sound"));
  SetStatusHandler(saved);
  EXPECT_EQ(messages, QStringList{QStringLiteral("no sound")});
}

TEST(LocalMessage, AReceiverGetsMessageWParamAndLParam) {
  LocalReceiver receiver;
  TLocalMessenger messenger;
  messenger.Open(QStringLiteral("Receiver"));
  // Send reports false while nothing listens on the name, even after Open.
  EXPECT_FALSE(messenger.Send(1024, 33, -5)) << "nobody listens yet";
  receiver.Listen(QStringLiteral("Receiver"));
  EXPECT_TRUE(messenger.Send(1024, 33, -5));
  EXPECT_TRUE(messenger.Send(1024, 65535, 20999));
  // Each message arrives as its number and both parameters, in sending order, with -5 kept
  // negative.
  const std::vector<std::array<int64_t, 3>> expected{{1024, 33, -5}, {1024, 65535, 20999}};
  EXPECT_EQ(receiver.Received(), expected);
}
