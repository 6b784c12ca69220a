// Dialogs of the scale, the label, the frame and the shape.
#include "frontpanel/fp_decoration_dialogs.h"

#include "core/sprachen.h"
#include "frontpanel/fp_colors.h"
#include "frontpanel/fp_decorations.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/fp_scale.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// What every decoration dialog ends with: the run-time edit flag (offered only
// in the edit look) and OK / Cancel.
QCheckBox* AddTail(QDialog& dialog, QVBoxLayout& layout, bool editing) {
  auto* box = new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"), &dialog);
  box->setObjectName(QStringLiteral("cb_Editierbar"));
  // When hidden, the box still carries the flag set by CopyIn, so CopyOut writes it back
  // unchanged.
  box->setVisible(editing);
  layout.addWidget(box);
  layout.addLayout(MakeOkCancelButtons(dialog, Tr("&Abbrechen", "&Cancel")).Row);
  return box;
}

QRadioButton* Radio(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QRadioButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

// The preview of the frame dialog.
class TBevelPreview final : public QWidget {
public:
  // Holds the dialog by reference and reads its outline and style at every paint; as a child of
  // the dialog it goes when the dialog does.
  TBevelPreview(const TRahmenDlg& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
    setMinimumSize(80, 60);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // An 8-pixel margin on all sides; Shape() is −1 when no outline is checked, and it is passed
    // on as it is.
    TRahmen::PaintBevel(p, rect().adjusted(8, 8, -8, -8), dialog_.Shape(), dialog_.Style());
  }

private:
  const TRahmenDlg& dialog_;
};

// The shape list in the dialog's order, as the stored kinds.
constexpr uint8_t ShapeOfItem[6] = {TFlaeche::stCircle,    TFlaeche::stEllipse, TFlaeche::stRectangle,
                                    TFlaeche::stRoundRect, TFlaeche::stSquare,  TFlaeche::stRoundSquare};
// The frame's outlines in the dialog's order, as the stored bevel shapes.
constexpr uint8_t BevelOfItem[6] = {TRahmen::bsFrame,      TRahmen::bsBox,      TRahmen::bsTopLine,
                                    TRahmen::bsBottomLine, TRahmen::bsLeftLine, TRahmen::bsRightLine};

void ShowSwatch(QPushButton* swatch, TColor color) {
  swatch->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

} // namespace

// --- TSkaleDlg ---------------------------------------------------------------

TSkaleDlg::TSkaleDlg(bool editing, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SkaleDlg"));
  setWindowTitle(Tr("Skale", "Scale"));
  auto* layout = new QVBoxLayout(this);
  auto* parts = new QGroupBox(Tr("Skalenteile", "Divisions"), this);
  auto* form = new QFormLayout(parts);
  STeile = ScaleSpin(20);
  STeile->setObjectName(QStringLiteral("STeile"));
  GrossStrich = ScaleSpin(5);
  GrossStrich->setObjectName(QStringLiteral("GrossStrich"));
  GrossStart = ScaleSpin(1);
  GrossStart->setObjectName(QStringLiteral("GrossStart"));
  // A '\r' in a label text becomes a line break, so the English labels wrap where it stands.
  auto row = [&](const char* german, const char* english, QSpinBox* box) {
    QString text = Tr(german, english);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto* label = new QLabel(text, parts);
    label->setBuddy(box);
    form->addRow(label, box);
  };
  row("&Insgesamt:", "Number of divsions", STeile);
  row("&Abstand zwischen großen Skalenstrichen:", "Distance\rfor main scale", GrossStrich);
  row("&Große Skalenstriche  beginnen bei:", "\rStart for main scale", GrossStart);
  layout->addWidget(parts);
  auto* direction = new QGroupBox(Tr("Richtung", "Orientation"), this);
  auto* directions = new QGridLayout(direction);
  RKnopf = Radio(Tr("&rechts", "Right"), "RKnopf", direction);
  LKnopf = Radio(Tr("&links", "Left"), "LKnopf", direction);
  OKnopf = Radio(Tr("&oben", "Up"), "OKnopf", direction);
  UKnopf = Radio(Tr("&unten", "Down"), "UKnopf", direction);
  // Right and left go on the top row, up and down below; the order right 0, left 1, up 2, down 3
  // is the one CopyIn and CopyOut use.
  directions->addWidget(RKnopf, 0, 0);
  directions->addWidget(LKnopf, 0, 1);
  directions->addWidget(OKnopf, 1, 0);
  directions->addWidget(UKnopf, 1, 1);
  layout->addWidget(direction);
  cb_Editierbar = AddTail(*this, *layout, editing);
}

void TSkaleDlg::CopyIn(const TSkale& scale) {
  STeile->setValue(scale.SKTeile());
  GrossStrich->setValue(scale.SKGrossSchritt());
  GrossStart->setValue(scale.SKGrossStart());
  QRadioButton* const buttons[4] = {RKnopf, LKnopf, OKnopf, UKnopf};
  // An orientation outside 0..3 leaves every button unchecked, so CopyOut then keeps the old
  // orientation.
  if (scale.SKOrientierung() >= 0 && scale.SKOrientierung() <= 3)
    buttons[scale.SKOrientierung()]->setChecked(true);
  cb_Editierbar->setChecked(scale.Editierbar);
}

void TSkaleDlg::CopyOut(TSkale& scale) const {
  scale.Editierbar = cb_Editierbar->isChecked();
  scale.SetSKTeile(STeile->value());
  scale.SetSKGrossSchritt(GrossStrich->value());
  scale.SetSKGrossStart(GrossStart->value());
  const int chosen = RKnopf->isChecked()   ? 0
                     : LKnopf->isChecked() ? 1
                     : OKnopf->isChecked() ? 2
                     : UKnopf->isChecked() ? 3
                                           : scale.SKOrientierung();
  // Orientations 0 and 1 form one group and 2 and 3 the other. A change across the groups swaps
  // width and height before the new orientation is set, e.g. 200×30 becomes 30×200.
  const bool wasVertical = scale.SKOrientierung() == 0 || scale.SKOrientierung() == 1;
  const bool vertical = chosen == 0 || chosen == 1;
  if (chosen != scale.SKOrientierung() && wasVertical != vertical)
    scale.resize(scale.height(), scale.width());
  scale.SetSKOrientierung(chosen);
}

// --- TLabelDialog ------------------------------------------------------------

TLabelDialog::TLabelDialog(bool editing, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LabelDialog"));
  setWindowTitle(Tr("Beschriftung", "Label"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QGroupBox(QStringLiteral("Text"), this);
  auto* textLayout = new QHBoxLayout(text);
  Edit1 = new QLineEdit(text);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // The 60-character cap matches the left(60) in CopyOut.
  Edit1->setMaxLength(60);
  FontBtn = new QPushButton(Tr("&Schriftart...", "&Font..."), text);
  FontBtn->setObjectName(QStringLiteral("FontBtn"));
  connect(FontBtn, &QPushButton::clicked, this, [this] { FontBtnClick(); });
  textLayout->addWidget(Edit1, 1);
  textLayout->addWidget(FontBtn);
  layout->addWidget(text);
  auto* align = new QGroupBox(Tr("Ausrichtung", "Text align"), this);
  auto* alignLayout = new QHBoxLayout(align);
  RB_Left = Radio(Tr("&Links", "&Left"), "RB_Left", align);
  RB_Center = Radio(Tr("&Mitte", "&Center"), "RB_Center", align);
  RB_Right = Radio(Tr("&Rechts", "&Right"), "RB_Right", align);
  for (QRadioButton* b : {RB_Left, RB_Center, RB_Right})
    alignLayout->addWidget(b);
  layout->addWidget(align);
  cb_Editierbar = AddTail(*this, *layout, editing);
}

void TLabelDialog::FontBtnClick() {
  // The font dialog works with character heights.
  TFont font = Font;
  // The stored height is negative or 0; the dialog gets it positive, with 0 shown as 12. A choice
  // is stored negative again, e.g. 16 becomes −16. On Cancel Font stays as it was.
  font.Height = Font.Height == 0 ? 12 : std::abs(Font.Height);
  if (!FontDialog(font, this)) return;
  Font = font;
  Font.Height = -std::abs(font.Height);
}

void TLabelDialog::accept() {
  // The dialog closes only when StorableTexts accepts the text; otherwise it stays open.
  if (StorableTexts({{QStringLiteral("Text"), Edit1->text()}}, this)) QDialog::accept();
}

void TLabelDialog::CopyIn(const TBeschriftung& label) {
  Edit1->setText(label.Text);
  Font = label.Font;
  (label.Alignment == 1 ? RB_Right : label.Alignment == 2 ? RB_Center : RB_Left)->setChecked(true);
  cb_Editierbar->setChecked(label.Editierbar);
}

void TLabelDialog::CopyOut(TBeschriftung& label) const {
  label.Editierbar = cb_Editierbar->isChecked();
  label.Text = Edit1->text().left(60);
  label.Font = Font;
  label.Alignment = RB_Right->isChecked() ? 1 : RB_Center->isChecked() ? 2 : 0;
  // Repaints the label with the new text, font and alignment.
  label.update();
}

// --- TRahmenDlg --------------------------------------------------------------

TRahmenDlg::TRahmenDlg(bool editing, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RahmenDlg"));
  setWindowTitle(Tr("Rahmen", "Frame"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* choices = new QVBoxLayout;
  auto* style = new QGroupBox(Tr("Stil", "Style"), this);
  auto* styleLayout = new QVBoxLayout(style);
  HochKnopf = Radio(Tr("Hoch", "Raised"), "HochKnopf", style);
  TiefKnopf = Radio(Tr("Tief", "Lowered"), "TiefKnopf", style);
  styleLayout->addWidget(HochKnopf);
  styleLayout->addWidget(TiefKnopf);
  choices->addWidget(style);
  auto* outline = new QGroupBox(Tr("Form", "Outline"), this);
  auto* outlineLayout = new QVBoxLayout(outline);
  const char* texts[6][2] = {{"Rahmen", "Frame"},          {"Box", "Panel"},
                             {"Linie oben", "Line top"},   {"Linie unten", "Line bottom"},
                             {"Linie links", "Line left"}, {"Linie rechts", "Line right"}};
  for (int i = 0; i < 6; ++i) {
    FormKnopf[i] = new QRadioButton(Tr(texts[i][0], texts[i][1]), outline);
    // The buttons are named FormKnopf0..FormKnopf5 in the order of BevelOfItem.
    FormKnopf[i]->setObjectName(QStringLiteral("FormKnopf%1").arg(i));
    outlineLayout->addWidget(FormKnopf[i]);
  }
  choices->addWidget(outline);
  top->addLayout(choices);
  auto* preview = new QGroupBox(Tr("Vorschau", "Preview"), this);
  auto* previewLayout = new QVBoxLayout(preview);
  Vorschau = new TBevelPreview(*this, preview);
  Vorschau->setObjectName(QStringLiteral("Vorschau"));
  previewLayout->addWidget(Vorschau);
  top->addWidget(preview, 1);
  layout->addLayout(top);
  // Every toggle of a style or outline button repaints the preview, so it follows the choice
  // before OK.
  for (QRadioButton* b : {HochKnopf, TiefKnopf})
    connect(b, &QRadioButton::toggled, Vorschau, qOverload<>(&QWidget::update));
  for (QRadioButton* b : FormKnopf)
    connect(b, &QRadioButton::toggled, Vorschau, qOverload<>(&QWidget::update));
  cb_Editierbar = AddTail(*this, *layout, editing);
}

// The checked item's stored bevel shape, or −1 when no item is checked, e.g. when CopyIn found no
// item for the frame's shape.
int TRahmenDlg::Shape() const {
  for (int i = 0; i < 6; ++i)
    if (FormKnopf[i]->isChecked()) return BevelOfItem[i];
  return -1;
}

// Anything other than Lowered counts as Raised.
int TRahmenDlg::Style() const { return TiefKnopf->isChecked() ? TRahmen::bsLowered : TRahmen::bsRaised; }

void TRahmenDlg::CopyIn(const TRahmen& frame) {
  (frame.BevelStyle == TRahmen::bsLowered ? TiefKnopf : HochKnopf)->setChecked(true);
  for (int i = 0; i < 6; ++i)
    if (BevelOfItem[i] == frame.BevelShape) FormKnopf[i]->setChecked(true);
  cb_Editierbar->setChecked(frame.Editierbar);
}

void TRahmenDlg::CopyOut(TRahmen& frame) const {
  frame.Editierbar = cb_Editierbar->isChecked();
  frame.BevelStyle = uint8_t(Style());
  // With no outline checked, the frame keeps its shape.
  if (Shape() >= 0) frame.BevelShape = uint8_t(Shape());
  frame.update();
}

// --- TFlaecheDlg -------------------------------------------------------------

TFlaecheDlg::TFlaecheDlg(bool editing, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FlaecheDlg"));
  setWindowTitle(Tr("Fläche", "Shape"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QGroupBox(Tr("Form", "Style"), this);
  auto* formLayout = new QVBoxLayout(form);
  StyleBox = new QComboBox(form);
  StyleBox->setObjectName(QStringLiteral("StyleBox"));
  StyleBox->addItems({Tr("Kreis", "Circle"), Tr("Ellipse", "Ellipse"), Tr("Rechteck", "Rectangle"),
                      Tr("Rechteck, abgerundet", "Rounded rectangle"), Tr("Quadrat", "Square"),
                      Tr("Quadrat, abgerundet", "Rounded square")});
  formLayout->addWidget(StyleBox);
  layout->addWidget(form);
  auto* pen = new QGroupBox(Tr("Stift", "Pen"), this);
  auto* penLayout = new QFormLayout(pen);
  PenWidth = new QSpinBox(pen);
  PenWidth->setObjectName(QStringLiteral("PenWidth"));
  // QSpinBox clamps, so a stored pen width outside 0..20 shows and saves as the nearest end.
  PenWidth->setRange(0, 20);
  penLayout->addRow(Tr("Breite:", "Width"), PenWidth);
  // The click lambda holds the member colour by reference, which lives as long as the dialog.
  auto swatch = [this](const char* name, QWidget* parent, TColor& colour) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(48, 20);
    connect(button, &QPushButton::clicked, this, [this, &colour] {
      // PickElementColor leaves the colour unchanged on Cancel; the swatches are redrawn either
      // way.
      PickElementColor(colour, this);
      ShowSwatches();
    });
    return button;
  };
  S_Stift = swatch("S_Stift", pen, pen_);
  penLayout->addRow(Tr("Farbe:", "Colour"), S_Stift);
  layout->addWidget(pen);
  auto* brush = new QGroupBox(Tr("Füllung", "Brush"), this);
  auto* brushLayout = new QFormLayout(brush);
  S_BK = swatch("S_BK", brush, brush_);
  brushLayout->addRow(Tr("Farbe:", "Colour"), S_BK);
  layout->addWidget(brush);
  cb_Editierbar = AddTail(*this, *layout, editing);
  // The first swatches show the members' initial colours until CopyIn sets the shape's colours.
  ShowSwatches();
}

void TFlaecheDlg::ShowSwatches() {
  ShowSwatch(S_Stift, pen_);
  ShowSwatch(S_BK, brush_);
}

void TFlaecheDlg::CopyIn(const TFlaeche& shape) {
  // Clearing first means a kind missing from ShapeOfItem leaves nothing selected, and CopyOut then
  // keeps the shape's kind.
  StyleBox->setCurrentIndex(-1);
  for (int i = 0; i < 6; ++i)
    if (ShapeOfItem[i] == shape.ShapeKind) StyleBox->setCurrentIndex(i);
  PenWidth->setValue(shape.PenWidth);
  pen_ = shape.PenColor;
  brush_ = shape.BrushColor;
  ShowSwatches();
  cb_Editierbar->setChecked(shape.Editierbar);
}

void TFlaecheDlg::CopyOut(TFlaeche& shape) const {
  shape.Editierbar = cb_Editierbar->isChecked();
  if (StyleBox->currentIndex() >= 0) shape.ShapeKind = ShapeOfItem[StyleBox->currentIndex()];
  shape.PenWidth = PenWidth->value();
  shape.PenColor = pen_;
  shape.BrushColor = brush_;
  // Repaints the shape with the new kind, pen and brush.
  shape.update();
}
