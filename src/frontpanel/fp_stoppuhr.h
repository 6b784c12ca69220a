// The stopwatch: an elapsed time in tenths of a second, started, stopped and
// reset by the component's inputs or the element's pop-up menu.
#pragma once

#include "frontpanel/fp_element.h"

#include <functional>

class QMenu;

class TStopUhr final : public TFP_Element {
public:
  explicit TStopUhr(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TStopUhr"; }

  TColor BKFarbe = TColor(0x80000010); // the system colour of button shadows
  TColor ZeichenFarbe = 0;
  int Zehntel = 0;
  // The menu's actions; the component connects them when bound.
  std::function<void()> OnStart, OnStop, OnReset;

  // Hours, minutes and seconds of at least two digits and the tenth: "00:02:03:4".
  static QString FormatZehntel(int tenths);
  // Repaints when the shown time changed.
  void DrawTime();
  QMenu* Menu() const { return menu_; }

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void paintEvent(QPaintEvent*) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void MenuClick(int item);

  QMenu* menu_;
  int shown_ = 0;
};
