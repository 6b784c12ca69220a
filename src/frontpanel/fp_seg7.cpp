// Seven-segment element: the digit follows the element's size; record and dialog.
#include "frontpanel/fp_seg7.h"

#include "core/sprachen.h"
#include "frontpanel/lcddisplay.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// Each entry pairs the dialog label in both languages with the lit and unlit segment colours.
struct TSegColors {
  const char* German;
  const char* English;
  TColor On, Off;
};
constexpr TSegColors SegColors[] = {
    {"grau", "grey", 0xC0C0C0, 0x808080},        {"rot", "red", 0x0000FF, 0x000080},
    {"grün", "green", 0x00FF00, 0x008000},       {"gelb", "yellow", 0x00FFFF, 0x008080},
    {"blau", "blue", 0xFF0000, 0x800000},        {"rosa", "pink", 0xFF00FF, 0x800080},
    {"türkis", "turquoise", 0xFFFF00, 0x808000}, {"weiß", "white", 0xFFFFFF, 0xC0C0C0}};

} // namespace

T7Segment::T7Segment(QWidget* parent) : TFP_Element(parent), display_(new TLcdDisplay(this)) {
  // The display covers the whole element, and mouse events pass through it to the element.
  display_->setAttribute(Qt::WA_TransparentForMouseEvents);
  display_->SetNumDigits(1);
  display_->SetBackgroundColor(clBlack);
  display_->SetValue(0);
  setMinimumSize(10, 16);
  resize(25, 50);
  Hint = Tr("7-Segment-Anzeige", "7 segment display");
}

void T7Segment::resizeEvent(QResizeEvent*) {
  display_->setGeometry(rect());
  // Leaves two pixels of margin on each side. At 25×50 the digit gets 21×46, with a third argument
  // of 50/10 + 3 = 8.
  display_->SetDigitSize(width() - 4, height() - 4, height() / 10 + 3);
}

void T7Segment::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteInteger(width());
  writer.WriteInteger(height());
  // LoadFromStream reads width, height, lit colour and unlit colour in this order.
  writer.WriteRawInt32(display_->LightOnColor());
  writer.WriteRawInt32(display_->LightOffColor());
}

void T7Segment::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int w = reader.ReadInteger();
  const int h = reader.ReadInteger();
  // The lower bounds match setMinimumSize.
  resize(std::clamp(w, 10, 4000), std::clamp(h, 16, 4000));
  // Reading the lit colour into its own variable fixes the order of the two reads, which argument
  // evaluation alone would not.
  const TColor on = reader.ReadRawInt32();
  display_->SetLightColors(on, reader.ReadRawInt32());
}

void T7Segment::EditProperties() {
  TSeg7Dlg dialog(this);
  dialog.Execute(*this);
}

TSeg7Dlg::TSeg7Dlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("7-Segment-Anzeige", "7-segment display"));
  Segment = new TLcdDisplay(this);
  Segment->SetNumDigits(1);
  Segment->SetBackgroundColor(clBlack);
  Segment->SetBisteSeg7(false);
  Segment->SetValue(2);
  Segment->setFixedSize(29, 54);
  // The preview draws the digit at the element's default size of 25×50.
  Segment->SetDigitSize(25, 50, 8);
  CB_Farbe = new QComboBox(this);
  CB_Farbe->setObjectName(QStringLiteral("CB_Farbe"));
  for (const TSegColors& c : SegColors)
    CB_Farbe->addItem(Tr(c.German, c.English));
  connect(CB_Farbe, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index -1, which Execute sets for colours not in the table, leaves the preview as it is.
    if (index >= 0) Segment->SetLightColors(SegColors[index].On, SegColors[index].Off);
  });

  auto* colour = new QGroupBox(Tr("Farbe", "Colour"), this);
  (new QVBoxLayout(colour))->addWidget(CB_Farbe);
  auto* preview = new QGroupBox(Tr("Vorschau", "Preview"), this);
  (new QVBoxLayout(preview))->addWidget(Segment, 0, Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(colour);
  layout->addWidget(preview);
  Common = std::make_unique<TElementDlgParts>(*this, *layout);
}

bool TSeg7Dlg::Execute(T7Segment& element) {
  const TLcdDisplay& display = element.Display();
  int selected = -1;
  for (int i = 0; i < int(std::size(SegColors)); ++i)
    if (SegColors[i].On == display.LightOnColor()) selected = i;
  CB_Farbe->setCurrentIndex(selected);
  Segment->SetLightColors(display.LightOnColor(), display.LightOffColor());
  Common->Show(element);
  if (ShowModal(*this) != QDialog::Accepted) return false;
  Common->Take(element);
  // The colours come from the preview, so a pair that is not in the table survives when the list
  // is left untouched.
  element.Display().SetLightColors(Segment->LightOnColor(), Segment->LightOffColor());
  return true;
}
