// The frame of every component property dialog: a fixed-size form of group
// boxes above "&OK" and cancel, with the component's help on F1.
#pragma once

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class QLayout;
class TCtlSpinEdit;

// Closed by OK (result 1) or Cancel (result 2; also Escape and the close box).
// One with a help topic opens it on F1, the Linux place of the title-bar help button.
class TPropertyDialog : public QDialog {
public:
  TPropertyDialog(const char* name, const QString& caption, int helpTopic);
  void reject() override;
  // Kept as the property "HelpContext", where the caller's choice can be seen.
  void SetHelpTopic(int topic);

protected:
  // Adds a widget below the ones before it.
  void Add(QWidget* widget);
  // Adds the group box that holds the fields, then (once) the two buttons with
  // their object names, below `extra` when a row of further buttons is given.
  QGroupBox* AddGroup(const char* name, const QString& title);
  void AddButtons(const char* okName = "Button1", const char* cancelName = "Button2",
                  QLayout* extra = nullptr);
  // A spin edit for min..max in `group`, with a unit label after it when `unit` is set.
  TCtlSpinEdit* AddSpinEdit(QGroupBox* group, const char* name, int min, int max, const QString& unit = {});
  void keyPressEvent(QKeyEvent* event) override;
};
