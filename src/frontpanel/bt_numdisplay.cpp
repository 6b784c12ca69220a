// Numeric and text display components: what they hand their element per step,
// the texts' record and dialog.
#include "frontpanel/bt_numdisplay.h"

#include "core/sprachen.h"
#include "frontpanel/fp_numdisplay.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Type description of the numeric display: one input and no HasDialog flag, so unlike the text
// display it has no properties dialog of its own.
constexpr TTypeInfo NumDisplayInfo{.ClassName = "TBTNumDisplay",
                                   .Prefix = "ND",
                                   .Caption = "Numerisches\rDisplay",
                                   .CaptionEn = "Numeric display",
                                   .Inputs = 1,
                                   .HelpContext = 18030};
// Four inputs, read together as the text address in Calculate, and HasDialog for the table of
// texts; both display types bind the same element class "TNumDisplay".
constexpr TTypeInfo TextDisplayInfo{.ClassName = "TBTTextDisplay",
                                    .Prefix = "TD",
                                    .Caption = "Text-Display",
                                    .CaptionEn = "Text display",
                                    .Inputs = 4,
                                    .HelpContext = 18035,
                                    .HasDialog = true};

// The grey box with a sample text that both symbols show.
void PaintDisplayBox(const TIOBauteil& c, TCanvas& canvas, const QString& text) {
  // Centre of the body; the box is 70 wide and 38 high around it, so a centre at (100, 50) gives
  // the rectangle (65, 31) to (135, 69).
  const int xc = (c.Body.Left + c.Body.Right) / 2, yc = (c.Body.Top + c.Body.Bottom) / 2;
  canvas.Pen = {c.Selected ? clRed : clBlack, 1, psSolid, pmCopy};
  canvas.Brush = {c.Selected ? clRed : clGray, bsSolid};
  canvas.Rectangle(xc - 35, yc - 19, xc + 35, yc + 19);
  canvas.Font = {QStringLiteral("ARIAL"), 25, fsBold, clSilver, 0};
  // A clear brush lets the sample text sit on the grey box without a background of its own.
  canvas.Brush.Style = bsClear;
  canvas.TextOut(xc - canvas.TextWidth(text) / 2, yc - canvas.TextHeight(text) / 2, text);
}

} // namespace

TBTNumDisplay::TBTNumDisplay() : TBTFront(NumDisplayInfo, "TNumDisplay") { Describe(); }

void TBTNumDisplay::SetInputNames() { ClearLabels(Inputs); }

void TBTNumDisplay::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintDisplayBox(*this, canvas, QStringLiteral("1.23"));
}

// Compared as the display holds it, so a value that only the extended format
// tells apart costs no repaint.
void TBTNumDisplay::Calculate() {
  // Without a bound element the input is not even read.
  if (!Element) return;
  auto* display = static_cast<TNumDisplay*>(FrontElement());
  const double v = double(GetInputValue(0));
  if (v != display->NDValue()) display->SetNDValue(v);
}

void TBTNumDisplay::Reset() {
  // A new run starts from 0.0 instead of the value the last run left on the element.
  if (Element) static_cast<TNumDisplay*>(FrontElement())->SetNDValue(0.0);
}

// Same element class as the numeric display; ElementBound switches it to text mode.
TBTTextDisplay::TBTTextDisplay() : TBTFront(TextDisplayInfo, "TNumDisplay") { Describe(); }

void TBTTextDisplay::SetInputNames() {
  // Inputs are named E0 up to E(InputCount-1), E0..E3 with the four of the type description, and
  // read from input 0 upward as the address.
  for (int i = 0; i < InputCount; ++i)
    Inputs[size_t(i)].Name = QStringLiteral("E%1").arg(i);
}

// Puts the element into text mode, so it shows the text given by SetNDUserText and not a number.
void TBTTextDisplay::ElementBound() { static_cast<TNumDisplay*>(FrontElement())->SetTextMode(true); }

void TBTTextDisplay::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  PaintDisplayBox(*this, canvas, QStringLiteral("Text"));
}

void TBTTextDisplay::Calculate() {
  if (!Element) return;
  // The address indexes Texts, which has TextCount = 16 entries.
  const int address = int(InputWord(*this, 0, 4));
  // The text is looked up only when the address changes, so a text changed during a run shows only
  // after the address moves; after Reset, lastAddress_ = -1 matches no address, so the first step
  // always takes its text.
  if (address == lastAddress_) return;
  lastAddress_ = address;
  auto* display = static_cast<TNumDisplay*>(FrontElement());
  // Compared first, so an unchanged text costs no repaint.
  if (Texts[size_t(address)] != display->NDUserText()) display->SetNDUserText(Texts[size_t(address)]);
}

void TBTTextDisplay::Reset() {
  // -1 matches no address, so the first Calculate after a start pushes a text.
  lastAddress_ = -1;
  // The same placeholder the symbol shows.
  if (Element) static_cast<TNumDisplay*>(FrontElement())->SetNDUserText(QStringLiteral("Text"));
}

// The base record comes first, then all 16 texts in address order, each written with the limit
// TextLength; LoadFromStream must read in exactly this order.
void TBTTextDisplay::SaveToStream(TWriter& writer) {
  TBTTyped::SaveToStream(writer);
  for (const QString& text : Texts)
    writer.WriteShortString(text, TextLength);
}

// fileVersion goes only to the base record; the texts are read the same way in every version.
void TBTTextDisplay::LoadFromStream(TReader& reader, int fileVersion) {
  TBTTyped::LoadFromStream(reader, fileVersion);
  for (QString& text : Texts)
    text = reader.ReadShortString(TextLength);
}

void TBTTextDisplay::EditProperties() {
  // A stack dialog; Execute already writes the texts into the component on OK, so its result is
  // not needed here.
  TTextDisplayDlg dialog;
  dialog.Execute(*this);
}

TTextDisplayDlg::TTextDisplayDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Textdisplay", "Text display"));
  // One row per address: column 0 holds the address, column 1 the editable text.
  SG = new QTableWidget(TBTTextDisplay::TextCount, 2, this);
  SG->setObjectName(QStringLiteral("SG"));
  SG->setHorizontalHeaderLabels({QStringLiteral("Adr."), QStringLiteral("Text")});
  SG->verticalHeader()->hide();
  SG->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < TBTTextDisplay::TextCount; ++row) {
    auto* address = new QTableWidgetItem(QString::number(row));
    // Only ItemIsEnabled, so the address cell can be neither selected nor edited.
    address->setFlags(Qt::ItemIsEnabled);
    SG->setItem(row, 0, address);
    // An empty item in every text cell lets accept and Execute call item(row, 1) without a null
    // check.
    SG->setItem(row, 1, new QTableWidgetItem);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SG);
  layout->addLayout(MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel")).Row);
  resize(360, 440);
}

void TTextDisplayDlg::accept() {
  // Each row goes to StorableTexts labelled "Text n" with its text; while it returns false the
  // dialog stays open.
  std::vector<TStoredText> texts;
  for (int row = 0; row < TBTTextDisplay::TextCount; ++row)
    texts.push_back({QStringLiteral("Text %1").arg(row), SG->item(row, 1)->text()});
  if (StorableTexts(texts, this)) QDialog::accept();
}

bool TTextDisplayDlg::Execute(TBTTextDisplay& display) {
  // The cells are filled from the component before the dialog is shown.
  for (int row = 0; row < TBTTextDisplay::TextCount; ++row)
    SG->item(row, 1)->setText(display.Texts[size_t(row)]);
  if (ShowModal(*this) != QDialog::Accepted) return false;
  for (int row = 0; row < TBTTextDisplay::TextCount; ++row)
    display.Texts[size_t(row)] = SG->item(row, 1)->text().left(TBTTextDisplay::TextLength);
  return true;
}
