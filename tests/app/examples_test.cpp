// Every example project that ships opens and runs; those whose behaviour is
// known are checked.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/globals.h"
#include "core/iobauteil.h"
#include "core/platine.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

struct RunResult {
  int steps = 0;
  bool stopped = false; // a stop component ended the run
};

// Steps the circuit as the run loop does, up to `limit` steps.
RunResult RunExample(TPlatine& board, int limit) {
  RunResult result;
  board.StartSimulation();
  SimRunning = true;
  while (SimRunning && result.steps < limit) {
    board.SimulationStep();
    ++result.steps;
  }
  result.stopped = !SimRunning;
  SimRunning = false;
  return result;
}

const TIOBauteil* Find(const TPlatine& board, const char* className) {
  for (int i = 0; i < board.Count(); ++i)
    if (QLatin1String(board.Object(i)->ClassName()) == QLatin1String(className))
      return static_cast<const TIOBauteil*>(board.Object(i));
  return nullptr;
}

TEST(Examples, EachOpensAndRuns) {
  RegisterStreamClasses();
  // What each known example does in its run; the board has stopped already.
  const std::map<QString, std::function<void(const TPlatine&, const RunResult&)>> checks = {
      {QStringLiteral("rom_ablauf.prj"),
       [](const TPlatine& board, const RunResult& run) {
         // The ROM steps through 1..199 and wraps to 0: the fall of D7 stops the run.
         EXPECT_TRUE(run.stopped);
         EXPECT_EQ(run.steps, 200);
         ASSERT_NE(Find(board, "TBTROM"), nullptr);
       }},
  };
  const QDir folder(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../resources/examples"));
  const QStringList files = folder.entryList({QStringLiteral("*.prj")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty()) << folder.path().toStdString();
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    TPlatine board;
    OpenProjectFile(folder.filePath(name), board);
    const RunResult run = RunExample(board, 10000);
    board.StopSimulation();
    if (auto check = checks.find(name); check != checks.end()) check->second(board, run);
  }
  for (const auto& [name, check] : checks)
    EXPECT_TRUE(files.contains(name)) << name.toStdString();
}

} // namespace
