// The pin list editor that device dialogs embed: the device's groups, the pins
// of the chosen group with editable descriptions, and the value range of pins
// whose range may be changed. It works on the live pins; cancelling the device
// dialog restores them from the flat list.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
class TIOPort;
class TPin;

class TPinEdit final : public QWidget {
public:
  explicit TPinEdit(QWidget* parent = nullptr);

  void SetPortliste(std::vector<std::unique_ptr<TIOPort>>* ports);
  void ShowPort(int group);
  void ShowRange(const TPin* pin);
  void StoreComments(int group);
  void StoreRange(int pin);
  // Stores the edits of the shown group and pin, as OK of a device dialog does.
  void CommitPending();

  QListWidget* PortList;
  QTableWidget* Grid;
  QLineEdit *MinEdit, *MaxEdit;

protected:
  void changeEvent(QEvent* event) override;

private:
  void Fit();
  void GridSelected(int row);
  void ListClicked(int line);

  QGroupBox* range_;
  std::vector<std::unique_ptr<TIOPort>>* ports_ = nullptr;
  int group_ = 0, pin_ = -1;
};
