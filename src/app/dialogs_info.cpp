// The About box and the splash window.
#include "app/dialogs_info.h"

#include "core/sprachen.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

const char* const MakerWebPage = "https://tessovar-kestra.example/";

void OpenMakerWebPage() { OpenWithDesktop(QUrl(QString::fromLatin1(MakerWebPage))); }

TInfoDlg::TInfoDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Info"));
  // The picture label sits at the panel's origin, and Arrange sizes the panel to the picture.
  P_Image = new QFrame(this);
  P_Image->move(0, 0);
  Titel = new QLabel(P_Image);
  Titel->move(0, 0);
  L_Adresse = new QLabel(this);
  L_Adresse->setAlignment(Qt::AlignHCenter);
  L_Adresse->setText(Tr("Tessovar Kestra 3.0\nMessen, Steuern und Simulieren\nunter Linux",
                        "Tessovar Kestra 3.0\nMeasuring, controlling and simulating\non Linux"));
  WebLabel = new QLabel(QString::fromLatin1(MakerWebPage), this);
  QPalette link = WebLabel->palette();
  link.setColor(QPalette::WindowText, Qt::blue);
  WebLabel->setPalette(link);
  WebLabel->setCursor(Qt::PointingHandCursor);
  // The filter underlines the link while the mouse is over it and opens the page on a mouse
  // release.
  WebLabel->installEventFilter(this);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  // Laid out once here with no picture yet; LoadTitle lays the dialog out again for the picture's
  // size.
  Arrange();
}

void TInfoDlg::LoadTitle(const QString& path) {
  const QPixmap picture(path);
  Titel->setPixmap(picture);
  Titel->resize(picture.size());
  Arrange();
}

// Labels centred under the picture; button and window end at fixed distances.
void TInfoDlg::Arrange() {
  P_Image->resize(Titel->size());
  L_Adresse->adjustSize();
  WebLabel->adjustSize();
  OKBtn->adjustSize();
  // Widest of the picture, each label plus a 40-pixel margin, and 240. For example, a 400-pixel
  // picture and a 300-pixel address label give 400.
  const int width = std::max({P_Image->width(), L_Adresse->width() + 40, WebLabel->width() + 40, 240});
  L_Adresse->move((width - L_Adresse->width()) / 2, P_Image->height() + 12);
  WebLabel->move((width - WebLabel->width()) / 2, L_Adresse->y() + L_Adresse->height() + 10);
  OKBtn->move((width - OKBtn->width()) / 2, WebLabel->y() + 34);
  // The window ends 65 pixels below the button's top.
  setFixedSize(width, OKBtn->y() + 65);
}

void TInfoDlg::SetSplashLayout() {
  // The fixed size equals the picture panel, so the labels and button lie outside the visible
  // window.
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  P_Image->move(0, 0);
  setFixedSize(P_Image->size());
}

bool TInfoDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == WebLabel) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
      QFont font = WebLabel->font();
      font.setUnderline(event->type() == QEvent::Enter);
      WebLabel->setFont(font);
    } else if (event->type() == QEvent::MouseButtonRelease) {
      OpenMakerWebPage();
      // Consuming the release keeps the label from handling it further.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ShowInfoBox(QWidget* parent) {
  TInfoDlg dialog(parent);
  // A picture beside the program replaces the one built in.
  const QString title = FindFile(QStringLiteral("titel.bmp"), {ProgramDir});
  dialog.LoadTitle(title.isEmpty() ? QStringLiteral(":/TITEL.BMP") : title);
  ShowModal(dialog);
}
