// The slide projector element: shows one picture file of its slide tray; and the
// dialog that edits the tray.
#pragma once

#include "frontpanel/fp_dlgparts.h"
#include "frontpanel/fp_element.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

class TProjektor final : public TFP_Element {
public:
  explicit TProjektor(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TProjektor"; }

  int PictureIndex() const { return index_; }
  // Slide n (1-based); beyond the tray the last one; 0 shows nothing.
  void SetPictureIndex(int n);
  // Loads the current slide again, for a changed tray or file.
  void ApplyPicture();
  bool PictureShown() const;

  QStringList Bilder;

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  QLabel* image_;
  int index_ = 0;
};

class TProjektor_Dlg final : public QDialog {
public:
  explicit TProjektor_Dlg(QWidget* parent = nullptr);
  bool Execute(TProjektor& element);

  QTableWidget* Grid;
  QPushButton* AddBtn;
  QPushButton* DelBtn;
  QPushButton* UpBtn;
  QPushButton* DownBtn;
  QLabel* Image1;
  std::unique_ptr<TElementDlgParts> Common;

private:
  void ShowTray(int selectRow);
  void Preview();
  void Move(int by);

  QStringList tray_;
};
