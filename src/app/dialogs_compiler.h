// The compiler dialog: target folder, program name and the log of the compile.
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class TCompiler final : public QDialog {
public:
  explicit TCompiler(QWidget* parent = nullptr);

  QLineEdit* CompilePath;
  QToolButton* SpeedButton1; // browses for the folder that takes the compilation folder
  QLineEdit* FileEdit;       // program name
  QPushButton* CompileBtn;
  QPushButton* CancelBtn;
  QListWidget* StatusLines;
  QString FolderName; // "compilation_" and the project's base name

  // Bound each time the dialog is opened.
  std::function<void()> OnCompile;

  // A new log line, and text added to the last one.
  void AddLine(const QString& text);
  void CompleteLine(const QString& text);
  QStringList Lines() const;

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void SpeedButton1Click();
};
