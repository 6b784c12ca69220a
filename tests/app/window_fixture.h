// The main window in a folder of its own per test, with every message box and
// file dialog answered by the test.
#pragma once

#include "app/mainwindow.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "platform/dialogs.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    RegisterStreamClasses();
    Language = 0;
    previousMessage_ = SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages << r.Text;
      return int(mrNo);
    });
    previousFile_ = SetFileDlgHandler([this](const TFileDialogRequest&, bool) { return chosenFile; });
  }
  void TearDown() override {
    window.reset();
    SetMessageDlgHandler(previousMessage_);
    SetFileDlgHandler(previousFile_);
  }

  TForm1& Start() {
    window = std::make_unique<TForm1>(TStartOptions{dir.filePath("tessovar30"), {}, false});
    EXPECT_TRUE(window->ShowAndStart());
    return *window;
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  const GlobalsScope globals;
  QTemporaryDir dir;
  std::unique_ptr<TForm1> window;
  QStringList messages;
  QString chosenFile; // the answer of every file dialog

private:
  TMessageDlgFn previousMessage_;
  TFileDlgFn previousFile_;
};
