// LED dialog.
#include "frontpanel/fp_led_dialog.h"

#include "core/sprachen.h"
#include "frontpanel/fp_colors.h"
#include "frontpanel/fp_dialog_tail.h"
#include "frontpanel/fp_led.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

// duo decides whether swatches 2 and 3 appear in the form; editing is passed on to the common
// dialog tail.
TLEDDialog::TLEDDialog(bool duo, bool editing, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LEDDialog"));
  setWindowTitle(Tr("Leuchtdiode", "LED"));
  auto* layout = new QVBoxLayout(this);
  auto* colours = new QGroupBox(Tr("Farben", "Colours"), this);
  auto* form = new QFormLayout(colours);
  // Three parallel arrays indexed by i: object name, row label and the member to fill; swatch i
  // edits colors_[i].
  const char* names[3] = {"S_LEDFarbe", "S_LED2Farbe", "S_LED3Farbe"};
  const char* labels[3] = {"LED:", "LED2:", "LED1+LED2:"};
  QPushButton** swatches[3] = {&S_LEDFarbe, &S_LED2Farbe, &S_LED3Farbe};
  for (int i = 0; i < 3; ++i) {
    QPushButton* swatch = *swatches[i] = new QPushButton(colours);
    swatch->setObjectName(QLatin1String(names[i]));
    swatch->setFixedSize(48, 20);
    // If the picker reports false, colors_[i] and the swatch stay as they were. The preview shows
    // only colour 0, since it is lit with status 1.
    connect(swatch, &QPushButton::clicked, this, [this, i, swatch] {
      if (!PickElementColor(colors_[i], this)) return;
      ShowSwatch(swatch, colors_[i]);
      UpdatePreview();
    });
    // For a plain LED, swatches 1 and 2 still exist but are hidden. CopyIn and CopyOut still use
    // them, so those colours pass through unchanged.
    if (i == 0 || duo)
      form->addRow(QLatin1String(labels[i]), swatch);
    else
      swatch->hide();
  }
  layout->addWidget(colours);
  auto* size = new QGroupBox(Tr("Groesse", "Size"), this);
  auto* sizeLayout = new QVBoxLayout(size);
  auto* previewArea = new QWidget(size);
  // The preview area is 132×140; UpdatePreview centres the LED at (66, 70) inside it.
  previewArea->setFixedSize(132, 140);
  Preview = new TPLED(previewArea);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->SetEingeschaltet(true);
  sizeLayout->addWidget(previewArea, 0, Qt::AlignHCenter);
  TrackBar1 = new QSlider(Qt::Horizontal, size);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  // Slider positions 0..90 stand for LED sizes 10..100; the label and the sizes add 10.
  TrackBar1->setRange(0, 90);
  SizeLabel = new QLabel(size);
  connect(TrackBar1, &QSlider::valueChanged, this, [this](int position) {
    SizeLabel->setText(QString::number(position + 10) + QStringLiteral(" Pixel"));
    UpdatePreview();
  });
  sizeLayout->addWidget(TrackBar1);
  sizeLayout->addWidget(SizeLabel);
  layout->addWidget(size);
  auto* shape = new QGroupBox(Tr("Form", "Shape"), this);
  auto* shapeLayout = new QVBoxLayout(shape);
  RundKnopf = new QRadioButton(Tr("&rund", "&Circle"), shape);
  QuerKnopf = new QRadioButton(Tr("&quer", "&Horizontal"), shape);
  HochKnopf = new QRadioButton(Tr("&hochkant", "&Vertical"), shape);
  for (QRadioButton* b : {RundKnopf, QuerKnopf, HochKnopf}) {
    shapeLayout->addWidget(b);
    // Both the button that unchecks and the one that checks emit toggled; only the newly checked
    // one updates the preview.
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      if (on) UpdatePreview();
    });
  }
  layout->addWidget(shape);
  // The tail adds the hint edit and the edit checkbox, which are kept for CopyIn and CopyOut.
  const TElementDialogTail tail = AddElementDialogTail(*this, *layout, editing, Tr("&Abbrechen", "&Cancel"));
  HintEdit = tail.HintEdit;
  cb_Editierbar = tail.cb_Editierbar;
}

void TLEDDialog::ShowSwatch(QPushButton* swatch, TColor color) {
  swatch->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

void TLEDDialog::UpdatePreview() {
  Preview->LedColor = colors_[0];
  // Checked radio buttons map to shapes: horizontal 1, vertical 2, otherwise round 0. Example:
  // size 100 horizontal is 100×50 and is moved to (16, 45).
  Preview->SetShape(QuerKnopf->isChecked() ? 1 : HochKnopf->isChecked() ? 2 : 0);
  Preview->SetGroesse(TrackBar1->value() + 10);
  Preview->move(66 - Preview->width() / 2, 70 - Preview->height() / 2);
  Preview->update();
}

void TLEDDialog::CopyIn(const TPLED& led) {
  colors_[0] = led.LedColor;
  colors_[1] = led.Led2Color;
  colors_[2] = led.Led12Color;
  ShowSwatch(S_LEDFarbe, colors_[0]);
  ShowSwatch(S_LED2Farbe, colors_[1]);
  ShowSwatch(S_LED3Farbe, colors_[2]);
  // A size outside 10..100 is clamped for the slider, so OK later writes the clamped size. The
  // label is set here because setValue emits valueChanged only when the position actually changes.
  TrackBar1->setValue(std::clamp(led.Groesse() - 10, 0, 90));
  SizeLabel->setText(QString::number(TrackBar1->value() + 10) + QStringLiteral(" Pixel"));
  (led.Shape() == 1 ? QuerKnopf : led.Shape() == 2 ? HochKnopf : RundKnopf)->setChecked(true);
  HintEdit->setText(led.Hint);
  cb_Editierbar->setChecked(led.Editierbar);
  // Besides the editable properties, only the panel colour is copied into the preview.
  Preview->PanelColor = led.PanelColor;
  UpdatePreview();
}

// PanelColor is not written back. The size always comes from the slider, so it lies in 10..100.
// The final update repaints the LED at once.
void TLEDDialog::CopyOut(TPLED& led) const {
  led.Editierbar = cb_Editierbar->isChecked();
  led.LedColor = colors_[0];
  led.Led2Color = colors_[1];
  led.Led12Color = colors_[2];
  led.SetShape(QuerKnopf->isChecked() ? 1 : HochKnopf->isChecked() ? 2 : 0);
  led.SetGroesse(TrackBar1->value() + 10);
  led.Hint = HintEdit->text();
  led.update();
}
