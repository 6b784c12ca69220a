// Plastic lamp element: colour by voltage, record and dialog.
#include "frontpanel/fp_lamp.h"

#include "controls/iagaloled.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The colour box lists these entries in this order. Execute matches an element's base colour
// against this table by exact value.
struct TLampColour {
  const char* German;
  const char* English;
  TColor Colour;
};
constexpr TLampColour LampColours[] = {{"grau", "Grey", 0xC0C0C0},        {"rot", "Red", 0x0000FF},
                                       {"grün", "Green", 0x00FF00},       {"gelb", "Yellow", 0x00FFFF},
                                       {"blau", "Blue", 0xFF0000},        {"rosa", "Pink", 0xFF00FF},
                                       {"türkis", "Turquoise", 0xFFFF00}, {"weiß", "White", 0xFFFFFF}};
struct TLampShape {
  const char* German;
  const char* English;
  TIALedClass Shape;
};
// The shape box lists these entries in this order. Execute finds an element's entry by its lamp
// class.
constexpr TLampShape LampShapes[] = {
    {"Rechteck", "Rectangle", ialcRect},         {"Kreis", "Circle", ialcRound},
    {"Halbkreis", "Semicircle", ialcHalfCircle}, {"Dreieck", "Triangle", ialcTriangle},
    {"Trapez", "Trapezium", ialcTrapezium},      {"Raute", "Rhomb", ialcRomb}};

// This takes one 8-bit channel of a colour by its shift. SetIstSpannung rebuilds the colour with
// RGB in the same order it took the channels apart.
int Channel(TColor c, int shift) { return int((c >> shift) & 0xFF); }
// A rating of infinity gives infinity over infinity.
double Fraction(double f) { return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0); }

} // namespace

TPLampe::TPLampe(QWidget* parent) : TFP_Element(parent), lamp_(new TIAgaloLED(this)) {
  // Mouse events pass through the lamp child, so clicks and double clicks reach the element
  // beneath it.
  lamp_->setAttribute(Qt::WA_TransparentForMouseEvents);
  lamp_->SetLedPlasticDepth(1);
  // The base colour starts as the lamp's own plastic colour, replacing the field's initial value.
  Grundfarbe = lamp_->LedPlasticColor();
  setMinimumSize(16, 16);
  resize(25, 25);
  // The lamp always fills the element, and resizeEvent keeps it that way.
  lamp_->setGeometry(rect());
  Hint = Tr("Plastiklampe", "Plastic lamp");
}

void TPLampe::resizeEvent(QResizeEvent*) { lamp_->setGeometry(rect()); }

void TPLampe::SetEingeschaltet(bool on) {
  // Only a change is passed on to the lamp.
  if (on == on_) return;
  on_ = on;
  lamp_->SetLedOn(on);
}

void TPLampe::SetNennSpannung(Extended volts) {
  rated_ = volts;
  // Setting the actual voltage to the rating shows the base colour. If the actual voltage already
  // has that value, SetIstSpannung returns early and the colour stays as it was.
  SetIstSpannung(volts);
}

void TPLampe::SetIstSpannung(Extended volts) {
  // No number lights nothing.
  volts = std::isnan(volts) ? 0.0L : std::fabs(volts);
  // The cap at twice the rating keeps the fraction above the rating at most (2r - r) / r = 1.
  if (volts > 2 * rated_) volts = 2 * rated_;
  // applied_ starts at 0, so the first non-zero voltage always gets through.
  if (volts == applied_) return;
  applied_ = volts;
  actual_ = volts;
  // Any accepted change switches the lamp on, so a voltage of 0 leaves it on but dark.
  SetEingeschaltet(true);
  const int rgb[3] = {Channel(Grundfarbe, 0), Channel(Grundfarbe, 8), Channel(Grundfarbe, 16)};
  int out[3] = {rgb[0], rgb[1], rgb[2]};
  // Without a rating there is nothing to scale by: the lamp keeps its base colour.
  if (rated_ > 0 && actual_ > rated_) {
    // Above the rating each channel gets the same share of the room above the brightest channel.
    // For base (200, 100, 0) and a 5 V rating, 7.5 V gives headroom 55 and f = 0.5, so (228, 128,
    // 28); at 10 V the brightest channel reaches 255.
    const int headroom = 255 - std::max({rgb[0], rgb[1], rgb[2]});
    const double f = Fraction(double((actual_ - rated_) / rated_));
    for (int k = 0; k < 3; ++k)
      out[k] = std::min(255, int(std::lrint(headroom * f + rgb[k])));
  } else if (rated_ > 0) {
    // At or below the rating the channels scale down together, so 2.5 V on a 5 V rating turns
    // (200, 100, 0) into (100, 50, 0). At exactly the rating f is 1 and the base colour shows.
    const double f = Fraction(double(actual_ / rated_));
    for (int k = 0; k < 3; ++k)
      out[k] = std::max(0, int(std::lrint(rgb[k] * f)));
  }
  lamp_->SetLedPlasticColor(RGB(out[0], out[1], out[2]));
}

void TPLampe::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  // Fields are written in the order LoadFromStream reads them. The rating comes last, so records
  // without it can stop short.
  writer.WriteInteger(width());
  writer.WriteInteger(height());
  writer.WriteRawInt32(Grundfarbe);
  writer.WriteRawInt8(int8_t(lamp_->LedClass()));
  writer.WriteInteger(lamp_->Angle());
  writer.WriteInteger(lamp_->OuterBorderDepth());
  writer.WriteRawInt8(int8_t(lamp_->OuterBorderStyle()));
  writer.WriteFloat(rated_);
}

void TPLampe::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int w = reader.ReadInteger();
  const int h = reader.ReadInteger();
  // The size is held to 16..4000 pixels per side; 16 matches the minimum size set in the
  // constructor.
  resize(std::clamp(w, 16, 4000), std::clamp(h, 16, 4000));
  Grundfarbe = reader.ReadRawInt32();
  lamp_->SetLedPlasticColor(Grundfarbe);
  // The shape and border-style bytes are read as unsigned and capped, so no stored byte gives an
  // enumerator above the cap.
  lamp_->SetLedClass(TIALedClass(std::min<int>(uint8_t(reader.ReadRawInt8()), ialcTrapezium)));
  lamp_->SetAngle(reader.ReadInteger());
  // Border depth is held to 0..6, the range of the dialog's spin box.
  lamp_->SetOuterBorderDepth(std::clamp(reader.ReadInteger(), 0, 6));
  lamp_->SetOuterBorderStyle(TIABorderLedStyle(std::min<int>(uint8_t(reader.ReadRawInt8()), iablsDown)));
  lamp_->setGeometry(rect());
  // Records before version 3 carry no rating and keep the current one, which is 5 V for a new
  // element.
  if (fileVersion < 3) return;
  const Extended rated = reader.ReadFloat();
  // A non-finite rating becomes 5 V. SetNennSpannung also re-colours the lamp.
  SetNennSpannung(std::isfinite(rated) ? rated : 5.0L);
}

void TPLampe::EditProperties() {
  TLampeDlg dialog(this);
  dialog.Execute(*this);
}

TLampeDlg::TLampeDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Plastiklampe", "Plastic lamp"));
  Lampe = new TIAgaloLED(this);
  Lampe->setFixedSize(95, 60);
  Lampe->SetLedPlasticDepth(1);
  // The preview lamp toggles once a second, so both its lit and unlit looks show. The timer is a
  // child of the dialog and goes with it.
  auto* blink = new QTimer(this);
  connect(blink, &QTimer::timeout, this, [this] { Lampe->SetLedOn(!Lampe->LedOn()); });
  blink->start(1000);

  CB_Farbe = new QComboBox(this);
  CB_Farbe->setObjectName(QStringLiteral("CB_Farbe"));
  for (const TLampColour& c : LampColours)
    CB_Farbe->addItem(Tr(c.German, c.English));
  connect(CB_Farbe, &QComboBox::currentIndexChanged, this, [this](int index) {
    // An index of -1, which Execute sets when the element's colour is not in the table, leaves the
    // preview colour untouched.
    if (index >= 0) Lampe->SetLedPlasticColor(LampColours[index].Colour);
  });
  CB_Form = new QComboBox(this);
  CB_Form->setObjectName(QStringLiteral("CB_Form"));
  for (const TLampShape& s : LampShapes)
    CB_Form->addItem(Tr(s.German, s.English));
  connect(CB_Form, &QComboBox::currentIndexChanged, this,
          [this](int index) { Lampe->SetLedClass(LampShapes[std::max(index, 0)].Shape); });
  auto* angles = new QHBoxLayout;
  for (int k = 0; k < 4; ++k) {
    RB_Angle[k] = new QRadioButton(QStringLiteral("%1°").arg(90 * k), this);
    RB_Angle[k]->setObjectName(QStringLiteral("RB_%1").arg(90 * k));
    connect(RB_Angle[k], &QRadioButton::toggled, this, [this, k](bool on) {
      // The label reads 90·k degrees while the lamp gets 900·k, so a quarter turn is 900 in the
      // lamp's angle.
      if (on) Lampe->SetAngle(900 * k);
    });
    angles->addWidget(RB_Angle[k]);
  }
  SE_Rand = new QSpinBox(this);
  SE_Rand->setObjectName(QStringLiteral("SE_Rand"));
  SE_Rand->setRange(0, 6);
  connect(SE_Rand, &QSpinBox::valueChanged, this, [this](int depth) { Lampe->SetOuterBorderDepth(depth); });
  RB_Aussen = new QRadioButton(Tr("&Aussen", "&Raised"), this);
  RB_Innen = new QRadioButton(Tr("&Innen", "&Lowered"), this);
  RB_Innen->setObjectName(QStringLiteral("RB_Innen"));
  // Only the raised button is connected. Checking the lowered one unchecks it, and its
  // toggled(false) sets the lowered style.
  connect(RB_Aussen, &QRadioButton::toggled, this,
          [this](bool on) { Lampe->SetOuterBorderStyle(on ? iablsUp : iablsDown); });
  auto* borderStyle = new QHBoxLayout;
  borderStyle->addWidget(RB_Aussen);
  borderStyle->addWidget(RB_Innen);
  SpannungEdit = new QLineEdit(this);
  SpannungEdit->setObjectName(QStringLiteral("SpannungEdit"));

  auto* preview = new QGroupBox(Tr("Vorschau", "Preview"), this);
  (new QVBoxLayout(preview))->addWidget(Lampe, 0, Qt::AlignCenter);
  auto* style = new QGroupBox(Tr("Darstellung", "Style"), this);
  auto* form = new QFormLayout(style);
  form->addRow(Tr("Farbe:", "Colour:"), CB_Farbe);
  form->addRow(Tr("Form:", "Shape:"), CB_Form);
  form->addRow(Tr("Winkel:", "Angle:"), angles);
  form->addRow(Tr("Randbreite:", "Borderwidth:"), SE_Rand);
  form->addRow(Tr("Randart:", "Borderstyle:"), borderStyle);
  auto* rating = new QGroupBox(Tr("Nennspannung", "Lamp rating"), this);
  auto* ratingRow = new QHBoxLayout(rating);
  ratingRow->addWidget(SpannungEdit);
  ratingRow->addWidget(new QLabel(QStringLiteral("V"), this));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(preview);
  layout->addWidget(style);
  layout->addWidget(rating);
  Common = std::make_unique<TElementDlgParts>(*this, *layout);
}

bool TLampeDlg::Execute(TPLampe& element) {
  const TIAgaloLED& lamp = element.Lamp();
  int colour = -1, shape = 0;
  for (int k = 0; k < int(std::size(LampColours)); ++k)
    if (LampColours[k].Colour == element.Grundfarbe) colour = k;
  for (int k = 0; k < int(std::size(LampShapes)); ++k)
    if (LampShapes[k].Shape == lamp.LedClass()) shape = k;
  CB_Farbe->setCurrentIndex(colour);
  CB_Form->setCurrentIndex(shape);
  // The preview is also set directly because setCurrentIndex emits nothing when the index is
  // unchanged, and an unmatched colour has no table entry to set it.
  Lampe->SetLedPlasticColor(element.Grundfarbe);
  Lampe->SetLedClass(lamp.LedClass());
  // The angle is folded into a quarter: 2700 gives 3, -900 becomes 2700 and also gives 3, and 1000
  // rounds down to 1.
  const int quarter = ((lamp.Angle() + 3600) % 3600) / 900;
  RB_Angle[quarter]->setChecked(true);
  Lampe->SetAngle(lamp.Angle());
  SE_Rand->setValue(lamp.OuterBorderDepth());
  (lamp.OuterBorderStyle() == iablsUp ? RB_Aussen : RB_Innen)->setChecked(true);
  Lampe->SetOuterBorderStyle(lamp.OuterBorderStyle());
  SpannungEdit->setText(FloatToStrPoint(element.NennSpannung()));
  Common->Show(element);
  if (ShowModal(*this) != QDialog::Accepted) return false;
  Common->Take(element);
  // The base colour is taken from the preview, so a colour not in the table is kept when the box
  // was not touched.
  element.Grundfarbe = Lampe->LedPlasticColor();
  TIAgaloLED& target = element.Lamp();
  target.SetLedClass(Lampe->LedClass());
  target.SetAngle(Lampe->Angle());
  target.SetOuterBorderDepth(Lampe->OuterBorderDepth());
  target.SetOuterBorderStyle(Lampe->OuterBorderStyle());
  target.setGeometry(element.rect());
  // Through value + 1 so that the lamp is re-coloured even with an unchanged rating.
  const Extended rated = StrToFloatPoint(SpannungEdit->text());
  element.SetNennSpannung(rated + 1);
  element.SetNennSpannung(rated);
  return true;
}
