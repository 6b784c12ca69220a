// The main of every test program. After the tests it ends the application object
// and the threads Qt runs for it, so LeakSanitizer's check at exit finds no thread
// still winding down; and a failed run says how to repeat it in the same order.
#include "platform/dialogs.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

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
  std::printf("QT_QPA_PLATFORM=offscreen %s --gtest_shuffle --gtest_random_seed=%d\n", program,
              ::testing::UnitTest::GetInstance()->random_seed());
}

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TUnattendedMessages);
  const int result = RUN_ALL_TESTS();
  if (result != 0 && ::testing::GTEST_FLAG(shuffle)) PrintRepeatCommand(argv[0]);
  std::fflush(stdout);
  EndApplication();
  return result;
}
