// Inscription dialog.
#include "instruments/kommentardlg.h"

#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The point fields and the default text both show numbers in this one form.
QString PointText(double value) { return FloatToStrGeneral(value, 4, 4); }

} // namespace

TKommentarDlg::TKommentarDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KommentarDlg"));
  setWindowTitle(Tr("Beschriftung bearbeiten", "Edit inscription"));
  auto* point = new QGroupBox(Tr("kommentierter Punkt", "Point"), this);
  xEdit = new QLineEdit(point);
  xEdit->setObjectName(QStringLiteral("xEdit"));
  yEdit = new QLineEdit(point);
  yEdit->setObjectName(QStringLiteral("yEdit"));
  auto* pointForm = new QFormLayout(point);
  pointForm->addRow(Tr("x-Wert:", "x-value:"), xEdit);
  pointForm->addRow(Tr("y-Wert:", "y-value:"), yEdit);
  KommentarEdit = new QLineEdit(this);
  KommentarEdit->setObjectName(QStringLiteral("KommentarEdit"));
  FontBtn = new QPushButton(Tr("Schri&ftart...", "&Font..."), this);
  FontBtn->setObjectName(QStringLiteral("FontBtn"));
  defaultBtn = new QPushButton(Tr("&Standardtext", "Default inscription"), this);
  defaultBtn->setObjectName(QStringLiteral("defaultBtn"));
  DeleteBtn = new QPushButton(Tr(" Beschriftung &löschen", "      Delete inscription"), this);
  DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
  OKBtn = new QPushButton(QStringLiteral("&OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  // As the default button, OK answers the Enter key.
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(Tr("&Abrechen", "&Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* textForm = new QFormLayout;
  textForm->addRow(QStringLiteral("Text:"), KommentarEdit);
  auto* textButtons = new QHBoxLayout;
  textButtons->addWidget(FontBtn);
  textButtons->addWidget(defaultBtn);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DeleteBtn);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(point);
  layout->addLayout(textForm);
  layout->addLayout(textButtons);
  layout->addLayout(buttons);

  connect(defaultBtn, &QPushButton::clicked, this, &TKommentarDlg::DefaultClick);
  connect(FontBtn, &QPushButton::clicked, this, [this] { FontDialog(font_, this); });
  // Delete closes with mrIgnore, so the caller of Execute can tell deleting apart from OK and
  // Cancel; all three pass through done.
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(mrIgnore); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Only fills the fields and the font; x_, y_ and text_ are set by done on OK.
void TKommentarDlg::SetInscription(const QString& text, double x, double y, const TFont& font) {
  KommentarEdit->setText(text);
  xEdit->setText(PointText(x));
  yEdit->setText(PointText(y));
  font_ = font;
}

int TKommentarDlg::Execute() { return ShowModal(*this); }

// '.' or a first ',' is the point whatever the locale, as in every number field:
// the locale's reading took "1.500" for 1500 on a German desktop. A point off the
// graph's finite range is no point.
bool TKommentarDlg::NumberOf(const QLineEdit& edit, double& value) {
  // Example: "1,5" becomes "1.5" and reads as 1.5. Only the first comma is replaced, so "1,000,5"
  // stays unreadable. A text that parses to infinity or NaN is refused, and on failure value keeps
  // what it held.
  QString text = edit.text().trimmed();
  if (const qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0) text[comma] = QLatin1Char('.');
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

void TKommentarDlg::DefaultClick() {
  double x = 0.0, y = 0.0;
  // Both numbers must parse before the text is built; otherwise the warning shows and the current
  // text stays.
  if (!NumberOf(*xEdit, x) || !NumberOf(*yEdit, y)) {
    MessageDlg(Tr("Der Punkt ist keine Zahl.", "The point is not a number."), windowTitle(),
               TMsgIcon::Warning);
    return;
  }
  // The text is built from the parsed values, not from the raw field text, so a comma typed in a
  // field comes out in the dialog's own number form.
  KommentarEdit->setText(QStringLiteral("x=") + PointText(x) + QStringLiteral(" ; y=") + PointText(y));
}

// The numbers are read on OK only, and a text that is no number keeps the
// dialog open instead of failing on whatever way it closes.
void TKommentarDlg::done(int result) {
  if (result == mrOk) {
    double x = 0.0, y = 0.0;
    // The conditional sends each field's result to its own variable. The first field that fails
    // gets the warning and the focus, and returning without QDialog::done keeps the dialog open.
    for (QLineEdit* edit : {xEdit, yEdit}) {
      if (NumberOf(*edit, edit == xEdit ? x : y)) continue;
      MessageDlg(Tr("\"%1\" ist keine Zahl.", "\"%1\" is not a number.").arg(edit->text()), windowTitle(),
                 TMsgIcon::Warning);
      edit->setFocus();
      return;
    }
    // The results are stored only after both fields parse, so Cancel and Delete leave x_, y_ and
    // text_ as they were.
    x_ = x;
    y_ = y;
    text_ = KommentarEdit->text();
  }
  QDialog::done(result);
}
