// The About box, which also serves as the start-up splash window.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The maker's web page, opened from the About box and the help menu.
extern const char* const MakerWebPage;
// Opens it in the default browser.
void OpenMakerWebPage();

class TInfoDlg final : public QDialog {
public:
  explicit TInfoDlg(QWidget* parent = nullptr);

  // Loads the title picture; a missing file leaves the picture empty.
  void LoadTitle(const QString& path);
  // The splash look: no border, only the picture panel.
  void SetSplashLayout();

  QFrame* P_Image;
  QLabel* Titel;
  QLabel* L_Adresse;
  QLabel* WebLabel;
  QPushButton* OKBtn;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Arrange();
};

// The About box of the help menu, modal: the title picture "titel.bmp" from the
// program folder, else the one built into the program.
void ShowInfoBox(QWidget* parent);
