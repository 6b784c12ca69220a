// The front-panel window: the root designer under page tabs, the edit and run
// looks, the window record and the page activation.
#pragma once

#include "frontpanel/fp_record.h"

#include <QWidget>
#include <functional>

class QTabBar;
class QVBoxLayout;
class TDesign;

class TFrontplatte final : public QWidget {
public:
  explicit TFrontplatte(QWidget* parent = nullptr);
  ~TFrontplatte() override;

  TDesign& RootDesign() const { return *design_; }
  QTabBar& Tabs() const { return *tabs_; }
  bool RunLook() const { return runLook_; }
  void SetRunMode(bool run);

  // The window record: applied from a project, collected for writing one.
  void ApplyRecord(const TFrontPanelRecord& record);
  TFrontPanelRecord Record() const;
  const TFrontPanelRecord& Options() const { return options_; }

  // Adds pages until every element's page exists.
  void CheckeFrontplattenNummern();
  // Shows a page as its tab does; pages that don't exist are ignored.
  void ActivatePage(int page);
  QString GetPanelCaption() const;
  // Removes every element of the root designer.
  void CloseAllPanels();

  std::function<void()> OnStop;
  std::function<void()> OnStart;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void TabChanged();

  TDesign* design_;
  QTabBar* tabs_;
  TFrontPanelRecord options_;
  bool runLook_ = false;
};
