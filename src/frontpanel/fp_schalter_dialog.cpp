// Switch dialog.
#include "frontpanel/fp_schalter_dialog.h"

#include "controls/gradbtn.h"
#include "controls/iagaloled.h"
#include "core/sprachen.h"
#include "frontpanel/fp_colors.h"
#include "frontpanel/fp_dialog_tail.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/fp_pictures.h"
#include "frontpanel/fp_schalter.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using TTexts = std::pair<const char*, const char*>;

// These colours are in the order of the CB_Farbe list. CopyIn looks the lamp's colour up here, and
// a colour not in the table leaves the list with no selection.
constexpr TColor LampColours[] = {0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                  0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
// The lamp control's shape codes in the order of the shape list.
constexpr TIALedClass LampShapes[] = {ialcRect,     ialcRound,     ialcHalfCircle,
                                      ialcTriangle, ialcTrapezium, ialcRomb};

// Entry i of the combo box is the translated text of the i-th pair, so each list's indexes follow
// the order given by its caller.
QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<TTexts> items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  for (const auto& [german, english] : items)
    combo->addItem(Tr(german, english));
  return combo;
}

// The same pointer is returned, so a widget can be created, named and assigned in one expression.
template <class T> T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The swatch shows the colour as its background through a style sheet.
void ShowSwatch(QPushButton* swatch, TColor color) {
  swatch->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

// A picture as the previews show it: whole, at most 96 pixels on its longer side.
QPixmap PreviewPixmap(const QImage& image) {
  // A null image gives an empty pixmap, which clears the label.
  if (image.isNull()) return {};
  // For example, 192×48 becomes 96×24, while 64×64 is shown as it is; smaller pictures are never
  // enlarged.
  const QImage shown = image.width() > 96 || image.height() > 96
                           ? image.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           : image;
  return QPixmap::fromImage(shown);
}

} // namespace

TSchalterDlg::TSchalterDlg(bool editing, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SchalterDlg"));
  setWindowTitle(Tr("Schalter / Taster", "Switch / Push button"));
  auto* layout = new QVBoxLayout(this);

  auto* representation = new QGroupBox(Tr("Darstellung", "Representation"), this);
  auto* r = new QVBoxLayout(representation);
  // The index of this list is the representation number 0..3 and also the index of its page in
  // pages_.
  TypCombo = Combo(representation, "TypCombo",
                   {{"Schalter / Taster", "Switch / Push button"},
                    {"Schaltfläche", "Active area"},
                    {"Benutzerdefinierte Bitmap", "User-defined bitmap"},
                    {"Plastiklampenschalter", "Plastic lamp switch"}});
  r->addWidget(TypCombo);
  layout->addWidget(representation);
  // One page per representation: the dialog keeps the size of the largest whichever is shown.
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_);

  // Representation 0: built-in pictures.
  PropertiesGroup = new QGroupBox(Tr("Eigenschaften", "Properties"), pages_);
  auto* p = new QHBoxLayout(PropertiesGroup);
  p->setAlignment(Qt::AlignTop); // the settings stay together when a larger page sets the size
  auto* lists = new QVBoxLayout;
  // Indexes 0..10 of the type list and 0..4 of the colour list match the ranges the element clamps
  // to.
  Typ = Combo(PropertiesGroup, "Typ",
              {{"Kippschalter I", "Flip switch I"},
               {"Druckschalter", "Button switch"},
               {"Wippschalter", "Bob switch"},
               {"Drehschalter I", "Rotary switch I"},
               {"Kippschalter II", "Flip switch II"},
               {"Wippschalter ein/aus", "Bob switch on/off"},
               {"Wippschalter einfach", "Bob switch simple"},
               {"Wippschalter mit Beleuchtung I", "Bob switch with illumination I"},
               {"Wippschalter mit Beleuchtung II", "Bob switch with illumination II"},
               {"Drehschalter II", "Rotary switch II"},
               {"Drucktaster", "Push button"}});
  Farbe = Combo(PropertiesGroup, "Farbe",
                {{"schwarz/weiß", "Black / White"},
                 {"grün", "Green"},
                 {"gelb", "Yellow"},
                 {"rot", "Red"},
                 {"blau", "Blue"}});
  lists->addWidget(Typ);
  lists->addWidget(Farbe);
  auto* turns = new QHBoxLayout;
  BitBtn1 = Named(new QPushButton(QStringLiteral("⟲"), PropertiesGroup), "BitBtn1");
  BitBtn2 = Named(new QPushButton(QStringLiteral("⟳"), PropertiesGroup), "BitBtn2");
  turns->addWidget(BitBtn1);
  turns->addWidget(BitBtn2);
  lists->addLayout(turns);
  p->addLayout(lists);
  PicturePreview = Named(new QLabel(PropertiesGroup), "PicturePreview");
  PicturePreview->setFixedSize(100, 100);
  PicturePreview->setAlignment(Qt::AlignCenter);
  p->addWidget(PicturePreview);
  pages_->addWidget(PropertiesGroup);
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    // A quarter turn counterclockwise: adding 3 modulo 4 subtracts 1 without going negative, so 0
    // becomes 3.
    Turn = (Turn + 3) % 4;
    ShowPicturePreview();
  });
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    // A quarter turn clockwise: 3 becomes 0.
    Turn = (Turn + 1) % 4;
    ShowPicturePreview();
  });
  connect(Typ, &QComboBox::currentIndexChanged, this, [this] { ShowPicturePreview(); });
  connect(Farbe, &QComboBox::currentIndexChanged, this, [this] { ShowPicturePreview(); });

  // Representation 1: gradient button.
  ButtonGroup = new QGroupBox(Tr("Schaltfläche", "Active area"), pages_);
  auto* b = new QVBoxLayout(ButtonGroup);
  b->setAlignment(Qt::AlignTop);
  auto* gradient = new QGroupBox(Tr("Farbverlauf", "Colour"), ButtonGroup);
  auto* g = new QFormLayout(gradient);
  CB_Von = Named(new QPushButton(gradient), "CB_Von");
  CB_Bis = Named(new QPushButton(gradient), "CB_Bis");
  for (QPushButton* swatch : {CB_Von, CB_Bis})
    swatch->setFixedSize(48, 20);
  g->addRow(Tr("von:", "From:"), CB_Von);
  g->addRow(Tr("bis:", "To:"), CB_Bis);
  RB_Horz = Named(new QRadioButton(QStringLiteral("&Horizontal"), gradient), "RB_Horz");
  RB_Vert = Named(new QRadioButton(Tr("&Vertikal", "&Vertical"), gradient), "RB_Vert");
  g->addRow(RB_Horz);
  g->addRow(RB_Vert);
  b->addWidget(gradient);
  auto* inscription = new QGroupBox(Tr("Beschriftung", "Inscription"), ButtonGroup);
  auto* i = new QHBoxLayout(inscription);
  Text = Named(new QLineEdit(inscription), "Text");
  Button3 = Named(new QPushButton(Tr("&Schriftart...", "&Font"), inscription), "Button3");
  i->addWidget(Text);
  i->addWidget(Button3);
  b->addWidget(inscription);
  auto* effect = new QGroupBox(Tr("Texteffekt", "Text"), ButtonGroup);
  auto* e = new QHBoxLayout(effect);
  RB_Kein = Named(new QRadioButton(Tr("&kein", "&Normal"), effect), "RB_Kein");
  RB_Raised = Named(new QRadioButton(Tr("&raised", "&Raised"), effect), "RB_Raised");
  RB_Lowered = Named(new QRadioButton(Tr("&lowered", "&Lowered"), effect), "RB_Lowered");
  for (QRadioButton* rb : {RB_Kein, RB_Raised, RB_Lowered})
    e->addWidget(rb);
  b->addWidget(effect);
  ButtonPreview = Named(new TGradBtn(ButtonGroup), "ButtonPreview");
  ButtonPreview->setFixedSize(100, 30);
  ButtonPreview->SetSwapColors(true);
  b->addWidget(ButtonPreview, 0, Qt::AlignHCenter);
  pages_->addWidget(ButtonGroup);
  // Each swatch writes the picked colour into the member passed as color, shows it and refreshes
  // the button preview.
  const auto pick = [this](QPushButton* swatch, TColor& color) {
    connect(swatch, &QPushButton::clicked, this, [this, swatch, &color] {
      // Cancelling the colour picker leaves the colour and the swatch unchanged.
      if (!PickElementColor(color, this)) return;
      ShowSwatch(swatch, color);
      ShowButtonPreview();
    });
  };
  pick(CB_Von, VonColor);
  pick(CB_Bis, BisColor);
  connect(Button3, &QPushButton::clicked, this, [this] {
    // The preview is redrawn only when FontDialog returns true.
    if (FontDialog(ButtonFont, this)) ShowButtonPreview();
  });
  connect(Text, &QLineEdit::textChanged, this, [this] { ShowButtonPreview(); });
  for (QRadioButton* rb : {RB_Horz, RB_Vert, RB_Kein, RB_Raised, RB_Lowered})
    connect(rb, &QRadioButton::toggled, this, [this] { ShowButtonPreview(); });

  // Representation 2: user bitmaps.
  BitmapGroup = new QGroupBox(Tr("Benutzerdefinierte Bitmap", "User-defined bitmap"), pages_);
  auto* u = new QHBoxLayout(BitmapGroup);
  u->setAlignment(Qt::AlignTop);
  auto* loads = new QVBoxLayout;
  BitBtn3 =
      Named(new QPushButton(Tr("Bitmap für &ausgeschalteten Zustand laden...", "Load bitmap for OFF status"),
                            BitmapGroup),
            "BitBtn3");
  BitBtn4 =
      Named(new QPushButton(Tr("Bitmap für &eingeschalteten Zustand laden...", "Load bitmap for ON status"),
                            BitmapGroup),
            "BitBtn4");
  loads->addWidget(BitBtn3);
  loads->addWidget(BitBtn4);
  auto* userTurns = new QHBoxLayout;
  BitBtn5 = Named(new QPushButton(QStringLiteral("⟳"), BitmapGroup), "BitBtn5");
  BitBtn6 = Named(new QPushButton(QStringLiteral("⟲"), BitmapGroup), "BitBtn6");
  userTurns->addWidget(BitBtn5);
  userTurns->addWidget(BitBtn6);
  loads->addLayout(userTurns);
  cb_Transparent = Named(new QCheckBox(QStringLiteral("&transparent"), BitmapGroup), "cb_Transparent");
  loads->addWidget(cb_Transparent);
  u->addLayout(loads);
  BitmapPreview = Named(new QLabel(BitmapGroup), "BitmapPreview");
  BitmapPreview->setFixedSize(100, 100);
  BitmapPreview->setAlignment(Qt::AlignCenter);
  u->addWidget(BitmapPreview);
  pages_->addWidget(BitmapGroup);
  const auto load = [this](bool on) {
    TFileDialogRequest request;
    // The dialog title is the button's text without its accelerator ampersand.
    request.Title = on ? BitBtn4->text().remove(QLatin1Char('&')) : BitBtn3->text().remove(QLatin1Char('&'));
    request.Filter = Tr("Bilder", "Pictures") +
                     QStringLiteral(" (*.bmp *.BMP *.png *.PNG *.jpg *.JPG *.jpeg *.gif *.GIF)");
    const QString path = OpenFileDialog(request);
    // An empty path, as from cancelling, loads nothing.
    if (!path.isEmpty()) LoadUserBitmap(on, path);
  };
  connect(BitBtn3, &QPushButton::clicked, this, [load] { load(false); });
  connect(BitBtn4, &QPushButton::clicked, this, [load] { load(true); });
  // BitBtn5 turns both user bitmaps clockwise and BitBtn6 counterclockwise.
  connect(BitBtn5, &QPushButton::clicked, this, [this] { TurnUserBitmaps(true); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { TurnUserBitmaps(false); });

  // Representation 3: plastic lamp.
  LampGroup = new QGroupBox(QStringLiteral("Design"), pages_);
  auto* l = new QHBoxLayout(LampGroup);
  l->setAlignment(Qt::AlignTop);
  auto* lf = new QFormLayout;
  CB_Farbe = Combo(LampGroup, "CB_Farbe",
                   {{"grau", "Grey"},
                    {"rot", "Red"},
                    {"grün", "Green"},
                    {"gelb", "Yellow"},
                    {"blau", "Blue"},
                    {"rosa", "Pink"},
                    {"türkis", "Turquoise"},
                    {"weiß", "White"}});
  SE_Rand = Named(new QSpinBox(LampGroup), "SE_Rand");
  // The range 2..8 is the same one LoadFromStream clamps stored border widths to.
  SE_Rand->setRange(2, 8);
  SE_Rand->setValue(2);
  CB_Form = Combo(LampGroup, "CB_Form",
                  {{"Rechteck", "Rectangle"},
                   {"Kreis", "Circle"},
                   {"Halbkreis", "Semicircle"},
                   {"Dreieck", "Triangle"},
                   {"Trapez", "Trapezium"},
                   {"Raute", "Rhomb"}});
  lf->addRow(Tr("Farbe:", "Colour:"), CB_Farbe);
  lf->addRow(Tr("Randstärke:", "Borderwidth:"), SE_Rand);
  lf->addRow(Tr("Form:", "Shape:"), CB_Form);
  auto* angles = new QHBoxLayout;
  RB_0 = Named(new QRadioButton(QStringLiteral("0°"), LampGroup), "RB_0");
  RB_90 = Named(new QRadioButton(QStringLiteral("90°"), LampGroup), "RB_90");
  RB_180 = Named(new QRadioButton(QStringLiteral("180°"), LampGroup), "RB_180");
  RB_270 = Named(new QRadioButton(QStringLiteral("270°"), LampGroup), "RB_270");
  for (QRadioButton* rb : {RB_0, RB_90, RB_180, RB_270}) {
    angles->addWidget(rb);
    connect(rb, &QRadioButton::toggled, this, [this] { ShowLampPreview(); });
  }
  lf->addRow(Tr("Winkel:", "Angle:"), angles);
  l->addLayout(lf);
  auto* lampArea = new QWidget(LampGroup);
  lampArea->setFixedSize(100, 100);
  LampPreview = Named(new TIAgaloLED(lampArea), "LampPreview");
  LampPreview->setGeometry(20, 30, 60, 40);
  l->addWidget(lampArea);
  pages_->addWidget(LampGroup);
  connect(CB_Farbe, &QComboBox::currentIndexChanged, this, [this] { ShowLampPreview(); });
  connect(CB_Form, &QComboBox::currentIndexChanged, this, [this] { ShowLampPreview(); });
  connect(SE_Rand, &QSpinBox::valueChanged, this, [this] { ShowLampPreview(); });

  auto* start = new QGroupBox(QStringLiteral("Default"), this);
  auto* s = new QHBoxLayout(start);
  RB_DefOn = Named(new QRadioButton(QStringLiteral("O&n"), start), "RB_DefOn");
  RB_DefOff = Named(new QRadioButton(QStringLiteral("O&ff"), start), "RB_DefOff");
  s->addWidget(RB_DefOn);
  s->addWidget(RB_DefOff);
  layout->addWidget(start);
  // The tail adds the hint edit and the editable check box shared by element dialogs.
  const TElementDialogTail tail = AddElementDialogTail(*this, *layout, editing, Tr("A&bbrechen", "&Cancel"));
  HintEdit = tail.HintEdit;
  cb_Editierbar = tail.cb_Editierbar;

  // Every 700 ms the previews switch between on and off.
  previewTimer_.setInterval(700);
  connect(&previewTimer_, &QTimer::timeout, this, [this] { AnimatePreview(); });
  connect(TypCombo, &QComboBox::currentIndexChanged, this, [this] { ShowRepresentation(); });
  // It is called once here so that the shown page and the timer match the initial index.
  ShowRepresentation();
}

void TSchalterDlg::ShowRepresentation() {
  const int representation = TypCombo->currentIndex();
  // An index of -1, with nothing selected, shows page 0.
  pages_->setCurrentIndex(std::max(0, representation));
  // The button page has no on/off preview, so the timer stops there; the other pages animate.
  if (representation == 1)
    previewTimer_.stop();
  else
    previewTimer_.start();
}

void TSchalterDlg::AnimatePreview() {
  // All animated previews are updated whichever page is shown, so changing pages shows the current
  // state at once.
  previewOn_ = !previewOn_;
  ShowPicturePreview();
  ShowBitmapPreview();
  LampPreview->SetLedOn(previewOn_);
}

void TSchalterDlg::ShowPicturePreview() {
  QImage picture =
      SwitchPicture(SwitchPictureId(Farbe->currentIndex(), Typ->currentIndex()) + (previewOn_ ? 1 : 0));
  using TTurn = QImage (*)(const QImage&);
  const TTurn turns[4] = {nullptr, RotateBitmap270, RotateBitmap180, RotateBitmap90};
  // Masking with 3 keeps the index inside the four-entry table.
  if (turns[Turn & 3]) picture = turns[Turn & 3](picture);
  PicturePreview->setPixmap(PreviewPixmap(picture));
}

void TSchalterDlg::ShowButtonPreview() {
  ButtonPreview->SetBeginColor(VonColor);
  ButtonPreview->SetTxtHiliteClr(VonColor);
  ButtonPreview->SetEndColor(BisColor);
  ButtonPreview->SetTxtShadowClr(BisColor);
  // A style setter runs only for a checked radio button. With none checked, the preview keeps its
  // previous style.
  if (RB_Horz->isChecked()) ButtonPreview->SetGradientStyle(gsHorizontal);
  if (RB_Vert->isChecked()) ButtonPreview->SetGradientStyle(gsVertical);
  if (RB_Kein->isChecked()) ButtonPreview->SetTextStyle(tsNormal);
  if (RB_Raised->isChecked()) ButtonPreview->SetTextStyle(tsRaised);
  if (RB_Lowered->isChecked()) ButtonPreview->SetTextStyle(tsInset);
  ButtonPreview->SetCaption(Text->text());
  ButtonPreview->setFont(ElementFont(ButtonFont));
  ButtonPreview->SetFontColor(ButtonFont.Color);
}

void TSchalterDlg::ShowBitmapPreview() {
  // The bitmaps are kept as BMP file data and decoded afresh each time; empty data clears the
  // preview.
  BitmapPreview->setPixmap(PreviewPixmap(QImage::fromData(previewOn_ ? OnBitmap : OffBitmap, "BMP")));
}

void TSchalterDlg::ShowLampPreview() {
  // An index of -1 (a colour not in the table) leaves the preview's colour unchanged.
  if (CB_Farbe->currentIndex() >= 0) LampPreview->SetLedPlasticColor(LampColours[CB_Farbe->currentIndex()]);
  if (CB_Form->currentIndex() >= 0) LampPreview->SetLedClass(LampShapes[CB_Form->currentIndex()]);
  LampPreview->SetOuterBorderDepth(SE_Rand->value());
  LampPreview->SetAngle(LampAngle());
  LampPreview->setGeometry(20, 30, 60, 40);
}

int TSchalterDlg::LampAngle() const {
  // Angles are in tenths of a degree, so 900 is 90°.
  return RB_90->isChecked() ? 900 : RB_180->isChecked() ? 1800 : RB_270->isChecked() ? 2700 : 0;
}

bool TSchalterDlg::LoadUserBitmap(bool on, const QString& path) {
  QString fault;
  const QImage image = ReadPictureFile(path, &fault);
  // An unreadable file shows the path and the reason, leaves both bitmaps unchanged and returns
  // false.
  if (image.isNull()) {
    MessageDlg(Tr("Das Bild kann nicht geladen werden:\r", "The picture can't be loaded:\r") + path + u'\r' +
                   fault,
               windowTitle(), TMsgIcon::Error);
    return false;
  }
  (on ? OnBitmap : OffBitmap) = BitmapFileData(image);
  ShowBitmapPreview();
  return true;
}

void TSchalterDlg::TurnUserBitmaps(bool clockwise) {
  for (QByteArray* bitmap : {&OnBitmap, &OffBitmap}) {
    const QImage image = QImage::fromData(*bitmap, "BMP");
    // Empty or undecodable data is skipped. Each turned bitmap is encoded again as BMP file data.
    if (!image.isNull()) *bitmap = BitmapFileData(clockwise ? RotateBitmap90(image) : RotateBitmap270(image));
  }
  ShowBitmapPreview();
}

void TSchalterDlg::CopyIn(const TSchalter& element) {
  // Setting the representation first switches the page and the timer through ShowRepresentation.
  TypCombo->setCurrentIndex(element.Representation());
  Typ->setCurrentIndex(element.Typ());
  Farbe->setCurrentIndex(element.Farbe());
  Turn = element.Turn();

  const TGradBtn& button = element.Button();
  VonColor = button.BeginColor();
  BisColor = button.EndColor();
  ShowSwatch(CB_Von, VonColor);
  ShowSwatch(CB_Bis, BisColor);
  RB_Horz->setChecked(button.GradientStyle() == gsHorizontal);
  RB_Vert->setChecked(button.GradientStyle() == gsVertical);
  Text->setText(button.Caption());
  ButtonFont = element.ButtonFont();
  (button.TextStyle() == tsRaised  ? RB_Raised
   : button.TextStyle() == tsInset ? RB_Lowered
                                   : RB_Kein)
      ->setChecked(true);

  // Without pictures of its own the switch offers the ones it shows to start from.
  OnBitmap = element.OnBitmap().isEmpty() ? BitmapFileData(element.OnPicture()) : element.OnBitmap();
  OffBitmap = element.OffBitmap().isEmpty() ? BitmapFileData(element.OffPicture()) : element.OffBitmap();
  // The base class flag is read, not the override, so built-in type 4's own transparency does not
  // tick the box.
  cb_Transparent->setChecked(element.TFP_Element::GetBisteTransparent());

  const TIAgaloLED& lamp = element.Lamp();
  const auto colour = std::find(std::begin(LampColours), std::end(LampColours), lamp.LedPlasticColor());
  // A colour not found gives no selection. CopyOut then leaves the lamp's colour unchanged.
  CB_Farbe->setCurrentIndex(colour == std::end(LampColours) ? -1 : int(colour - std::begin(LampColours)));
  const auto shape = std::find(std::begin(LampShapes), std::end(LampShapes), lamp.LedClass());
  // An unknown shape falls back to the first entry, the rectangle.
  CB_Form->setCurrentIndex(shape == std::end(LampShapes) ? 0 : int(shape - std::begin(LampShapes)));
  SE_Rand->setValue(lamp.OuterBorderDepth());
  // The angle is rounded to the nearest quarter after being brought into 0..3599, negative values
  // included. For example, -450 becomes 3150, and (3150+450)/900 = 4, which modulo 4 gives 0°.
  // Likewise 1300 gives 1750/900 = 1, which is 90°.
  const int quarter = ((lamp.Angle() % 3600 + 3600) % 3600 + 450) / 900 % 4;
  (quarter == 1 ? RB_90 : quarter == 2 ? RB_180 : quarter == 3 ? RB_270 : RB_0)->setChecked(true);

  (element.StartState() ? RB_DefOn : RB_DefOff)->setChecked(true);
  HintEdit->setText(element.Hint);
  cb_Editierbar->setChecked(element.Editierbar);
  ShowPicturePreview();
  ShowButtonPreview();
  ShowBitmapPreview();
  ShowLampPreview();
}

void TSchalterDlg::CopyOut(TSchalter& element) const {
  const int representation = TypCombo->currentIndex();
  // Each of these setters reloads the built-in pictures for the new turn, colour or type.
  element.SetTurn(Turn);
  element.SetFarbe(Farbe->currentIndex());
  element.SetTyp(Typ->currentIndex());

  TGradBtn& button = element.Button();
  button.SetBeginColor(VonColor);
  button.SetTxtHiliteClr(VonColor);
  button.SetEndColor(BisColor);
  button.SetTxtShadowClr(BisColor);
  if (RB_Horz->isChecked()) button.SetGradientStyle(gsHorizontal);
  if (RB_Vert->isChecked()) button.SetGradientStyle(gsVertical);
  button.SetTextStyle(RB_Raised->isChecked() ? tsRaised : RB_Lowered->isChecked() ? tsInset : tsNormal);
  button.SetCaption(Text->text());
  element.SetButtonFont(ButtonFont);

  // User bitmaps are passed only for representation 2 with both present. Otherwise the element
  // keeps the bitmaps it has.
  if (representation == 2 && !OnBitmap.isEmpty() && !OffBitmap.isEmpty())
    element.SetUserBitmaps(OnBitmap, OffBitmap);

  TIAgaloLED& lamp = element.Lamp();
  if (CB_Farbe->currentIndex() >= 0) lamp.SetLedPlasticColor(LampColours[CB_Farbe->currentIndex()]);
  // When nothing is selected, the shape falls back to entry 0 so the table index stays in range.
  lamp.SetLedClass(LampShapes[std::max(0, CB_Form->currentIndex())]);
  lamp.SetOuterBorderDepth(SE_Rand->value());
  lamp.SetAngle(LampAngle());

  // The representation is set after all other settings, so visibility and pictures reflect them.
  // For representation 2 this applies the bitmaps passed above.
  element.SetRepresentation(representation);
  // The transparency box is applied only for user bitmaps; in other representations the element's
  // flag stays as it was.
  if (representation == 2) element.SetBisteTransparent(cb_Transparent->isChecked());
  element.SetStartState(RB_DefOn->isChecked());
  element.SetEingeschaltet(RB_DefOn->isChecked()); // the element takes its start state at once
  element.Hint = HintEdit->text();
  element.Editierbar = cb_Editierbar->isChecked();
}
