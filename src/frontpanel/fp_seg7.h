// The seven-segment element: one digit whose segments are driven one by one,
// and its property dialog.
#pragma once

#include "frontpanel/fp_dlgparts.h"
#include "frontpanel/fp_element.h"

#include <QDialog>
#include <memory>

class QComboBox;
class TLcdDisplay;

class T7Segment final : public TFP_Element {
public:
  explicit T7Segment(QWidget* parent = nullptr);
  const char* ClassName() const override { return "T7Segment"; }

  TLcdDisplay& Display() const { return *display_; }

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  TLcdDisplay* display_;
};

class TSeg7Dlg final : public QDialog {
public:
  explicit TSeg7Dlg(QWidget* parent = nullptr);
  // Shows the element's look, runs the dialog and on OK takes the choice over.
  bool Execute(T7Segment& element);

  TLcdDisplay* Segment;
  QComboBox* CB_Farbe;
  std::unique_ptr<TElementDlgParts> Common;
};
