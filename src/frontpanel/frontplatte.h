// The front-panel window: the root designer under page tabs, the edit and run
// looks, the window record and the page activation.
#pragma once

#include "frontpanel/fp_record.h"

#include <QWidget>
#include <functional>

class QTabBar;
class TDesign;
class TIniFile;

// The settings file kept beside a project: folder, upper-case base name, "_Default.set".
QString DefaultSettingsFile(const QString& projectFile);
QString ExtractUpperBaseName(const QString& fileName);

class TFrontplatte final : public QWidget {
public:
  explicit TFrontplatte(QWidget* parent = nullptr);
  ~TFrontplatte() override;
  // The program's one front-panel window, or null; the page activation finds it here.
  static TFrontplatte* Instance();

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
  // Page commands of the tab menu: a new page takes the selection; only an empty
  // page can be deleted, later pages move down; a page swaps with its neighbour.
  void AddPage();
  bool DeletePage();
  void MovePage(int direction);
  void RenamePage();
  // The properties dialog; on OK the options, colour and hints apply at once.
  void SetupBtnClick();
  // The window caption of the root panel, at most 50 characters.
  void SetTitle(const QString& title);
  // Removes every element of the root designer.
  void CloseAllPanels();

  // Settings files: the window placement and every element's operating state.
  void WritePlacement(TIniFile& ini) const;
  void ReadPlacement(TIniFile& ini);
  // An ".EST" file: its old sections go, the project's name and the states come in.
  void SaveSettings(const QString& path, const QString& projectFile);
  // Loads an ".EST" file after its checks; false when the user was told it holds no setting.
  bool LoadSettings(const QString& path);
  void SaveDefaultSettings(const QString& projectFile);
  void LoadDefaultSettings(const QString& projectFile);
  // The run look's F2 and F3: the file dialogs, then the two above.
  void SaveBtnClick(const QString& projectFile);
  void OpenBtnClick();

  // The open project, which names the settings files.
  QString ProjectFileName;
  std::function<void()> OnStop;
  std::function<void()> OnStart;
  // The run look's hardware configuration (F6).
  std::function<void()> OnHardware;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void TabChanged();

  TDesign* design_;
  QTabBar* tabs_;
  TFrontPanelRecord options_;
  QString lastSettingsFile_;
  bool runLook_ = false;
};
