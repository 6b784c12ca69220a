// Message boxes, file, font and modal dialogs as thin wrappers. Each goes through
// one process-wide replaceable function, so tests answer them without a user.
// All of them are shown through ShowModal, which makes each the child of the
// window it is opened from. Each is a pause of the circuit while it is open,
// wherever it opens, also from a timer inside a device's wait that the run
// loop's own pause does not cover: what samples the circuit takes no copies.
#pragma once

#include "platform/canvas.h"

#include <QString>
#include <functional>

class QAbstractItemView;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// Results as the original platform numbers them (IDOK .. IDNO).
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

// Button sets of a message box.
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
// The icon of a message box.
enum class TMsgIcon { None, Information, Warning, Error, Question };

struct TMessageRequest {
  QString Text; // lines separated by carriage returns or line feeds
  QString Caption;
  TMsgIcon Icon = TMsgIcon::None;
  TMsgButtons Buttons = TMsgButtons::Ok;
};

// A task-modal message box; returns the pressed button (mrOk, mrCancel, mrYes, mrNo).
int MessageDlg(const QString& text, const QString& caption, TMsgIcon icon = TMsgIcon::None,
               TMsgButtons buttons = TMsgButtons::Ok);

struct TFileDialogRequest {
  QString Title;
  QString FileName;    // preset name; a pattern such as "*.prj" only selects the filter
  QString DefaultExt;  // without dot; added when the chosen name has no extension
  QString Filter;      // Qt form: "Projekte (*.prj);;Makros (*.mak)"
  int FilterIndex = 1; // 1-based
  QString InitialDir;
};

// The chosen path, or an empty string when the user cancelled.
QString OpenFileDialog(const TFileDialogRequest& request);
QString SaveFileDialog(const TFileDialogRequest& request);

// Font dialog with effects (style and colour), scalable fonts only. Returns true on
// OK and then changes `font`; on cancel `font` stays as it was.
bool FontDialog(TFont& font, QWidget* parent = nullptr);

// "&OK" (the default button) and a cancel button, right-aligned in a row; they
// close the dialog with mrOk and mrCancel. The caller adds the row to its layout.
struct TOkCancelButtons {
  QPushButton* Ok;
  QPushButton* Cancel;
  QHBoxLayout* Row;
};
TOkCancelButtons MakeOkCancelButtons(QDialog& dialog, const QString& cancelText);

// How wide a window must be for its title to show whole in the title bar,
// beside the bar's icon and buttons.
int TitleWidth(const QWidget& window);

// Keeps a dialog at least as wide as its title needs, whenever the title or the
// font changes; also a dialog whose layout fixes its size.
void KeepTitleWhole(QDialog& dialog);

// The width a cell of `view` needs to show `text` whole, as the view's delegate
// measures it, with the grid line of a table.
int CellWidth(const QAbstractItemView& view, const QString& text);

// Shows a dialog modally and returns its result code (QDialog::Accepted is 1 = mrOk).
// The dialog belongs to the window of its parent widget while that is shown and
// is not the main window, else to the program's active window, else to the main
// window while that is shown: its native window is their transient one. While it
// is open, a window of the program that becomes active brings it back above
// itself, and so does every modal window opened inside it. It is at least as wide
// as its title needs, and its fields' completion lists leave the keys in the field.
int ShowModal(QDialog& dialog);

// The program's main window, which dialogs belong to while no window of the
// program is active. Forgotten when it is deleted.
void SetMainWindow(QWidget* window);

// The replaceable functions. Each setter returns the one it replaced; an empty
// function restores the real dialog.
using TMessageDlgFn = std::function<int(const TMessageRequest&)>;
using TFileDlgFn = std::function<QString(const TFileDialogRequest&, bool save)>;
using TFontDlgFn = std::function<bool(TFont&)>;
using TShowModalFn = std::function<int(QDialog&)>;
TMessageDlgFn SetMessageDlgHandler(TMessageDlgFn handler);
TFileDlgFn SetFileDlgHandler(TFileDlgFn handler);
TFontDlgFn SetFontDlgHandler(TFontDlgFn handler);
TShowModalFn SetShowModalHandler(TShowModalFn handler);
