// The memory editor THexEditor: a grid over the editor's buffer in hexadecimal,
// binary or decimal, checked cell by cell, with fill, load and save of memory files.
#include "components/dialogs_memory.h"

#include "components/memoryfile.h"
#include "controls/ctlbrowse.h"
#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr uint8_t ModeHex = 0, ModeBin = 1, ModeDec = 2;

// Upper-case hexadecimal, zero-padded to `digits`: 0xAB with 2 gives "AB", 0x1F0 with 4 gives
// "01F0".
QString Hex(uint32_t value, int digits) {
  return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The byte a cell text stands for in a mode, or -1 when the text is not valid there.
int CellByte(QString text, uint8_t mode) {
  bool ok = false;
  switch (mode) {
  case ModeHex: {
    // Hex cells hold up to two digits in either case, and empty counts as 0; "7f" gives 127, "G1"
    // or "100" gives -1.
    if (text.size() > 2) return -1;
    text = text.toUpper();
    for (QChar c : text)
      if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
        return -1;
    return text.isEmpty() ? 0 : text.toInt(&ok, 16);
  }
  case ModeBin:
    // A bit cell accepts only "", "0" and "1"; empty is taken as 0.
    if (text.isEmpty() || text == QLatin1String("0")) return 0;
    return text == QLatin1String("1") ? 1 : -1;
  default: {
    // Decimal cells hold at most three digits and 0..255, so "255" passes and "256" gives -1.
    if (text.size() > 3) return -1;
    for (QChar c : text)
      if (!c.isDigit() || c > QLatin1Char('9')) return -1;
    const int value = text.isEmpty() ? 0 : text.toInt(&ok);
    return value <= 255 ? value : -1;
  }
  }
}

// The grid's view of the buffer: 8 bytes a row (binary: one byte a row, a bit a column).
class THexModel final : public QAbstractTableModel {
public:
  // The model keeps a reference to the buffer, so the buffer must outlive it; all reads and writes
  // go straight to that buffer.
  THexModel(std::vector<uint8_t>& buffer, QObject* parent) : QAbstractTableModel(parent), buffer_(buffer) {}

  // A full reset makes the view ask for every row, column and header again after a size or mode
  // change.
  void Show(int size, uint8_t mode) {
    beginResetModel();
    size_ = size;
    mode_ = mode;
    endResetModel();
  }
  int Size() const { return size_; }
  uint8_t Mode() const { return mode_; }
  int BytesPerRow() const { return mode_ == ModeBin ? 1 : 8; }
  void Refresh() { Show(size_, mode_); }

  int rowCount(const QModelIndex& parent = {}) const override {
    // 1024 bytes give 128 rows of 8 in hex and decimal, and 1024 rows of one byte in binary.
    return parent.isValid() ? 0 : size_ / BytesPerRow();
  }
  // Column 0 is the address; columns 1..8 are the bytes +0..+7, or in binary the bits 0..7 of the
  // row's byte.
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 9; }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The address column can be selected but never edited.
    return index.column() == 0 ? base : base | Qt::ItemIsEditable;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // In hex mode row 3, column 2 is address 24 + 1 = byte 25; in binary row 3, column 8 is bit 7
    // of byte 3.
    const int address = index.row() * BytesPerRow();
    if (index.column() == 0)
      return mode_ == ModeDec ? QString::number(address) : QLatin1Char('$') + Hex(uint32_t(address), 4);
    if (mode_ == ModeBin) return QString::number((buffer_[size_t(address)] >> (index.column() - 1)) & 1);
    const uint8_t byte = buffer_[size_t(address + index.column() - 1)];
    return mode_ == ModeHex ? Hex(byte, 2) : QString::number(byte);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Only the byte columns have a header; the address column and the hidden vertical header stay
    // empty.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section == 0) return {};
    return mode_ == ModeBin ? QStringLiteral("bit %1").arg(section - 1)
                            : QStringLiteral("+%1").arg(section - 1);
  }

  // Stores a valid cell; false leaves the buffer as it is.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || index.column() == 0) return false;
    const int byte = CellByte(value.toString(), mode_);
    if (byte < 0) return false;
    const size_t address = size_t(index.row() * BytesPerRow());
    if (mode_ == ModeBin) {
      // Column c edits bit c-1; column 4 gives mask 0x08, which is set for "1" and cleared for "0"
      // while the other bits stay.
      const uint8_t mask = uint8_t(1u << (index.column() - 1));
      buffer_[address] = byte ? buffer_[address] | mask : buffer_[address] & ~mask;
    } else {
      buffer_[address + size_t(index.column() - 1)] = uint8_t(byte);
    }
    // Only the edited cell is reported, so the view repaints that single cell.
    emit dataChanged(index, index);
    return true;
  }

private:
  std::vector<uint8_t>& buffer_;
  int size_ = 1024;
  uint8_t mode_ = ModeHex;
};

// Checks a cell as it is left: an invalid one is refused with a message and
// opened again, so it can't be left.
class THexDelegate final : public QStyledItemDelegate {
public:
  explicit THexDelegate(QTableView* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  bool Pending() const { return pending_; }

  // Called when a cell's editor is closed and again from THexEditor::done for an editor still open
  // on OK.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const QString text = static_cast<QLineEdit*>(editor)->text();
    // pending_ keeps the result of the last check, so done can refuse OK while the last entered
    // cell is invalid.
    pending_ = !model->setData(index, text, Qt::EditRole);
    if (!pending_) return;
    const uint8_t mode = static_cast<THexModel*>(model)->Mode();
    const QString message = mode == ModeHex   ? Tr("Kein gültiger HEX-Wert", "Invalid HEX value")
                            : mode == ModeBin ? Tr("Kein gültiger Binärwert", "Invalid binary value")
                                              : Tr("Kein gültiger Dezimalwert", "Invalid decimal value");
    MessageDlg(message, Tr("Fehleingabe", "Invalid entry"), TMsgIcon::Warning);
    // The grid and the cell are held weakly: the grid may be gone, or a model reset may have
    // dropped the cell, before the timer fires.
    QPointer<QTableView> grid = grid_;
    const QPersistentModelIndex cell(index);
    // With a zero timeout the cell is opened again once control returns to the event loop, after
    // the view has finished closing the current editor.
    QTimer::singleShot(0, grid_, [grid, cell] {
      if (!grid || !cell.isValid()) return;
      grid->setCurrentIndex(cell);
      grid->edit(cell);
    });
  }

private:
  QTableView* grid_;
  // Mutable because setModelData is const in QStyledItemDelegate.
  mutable bool pending_ = false;
};

class THexEditor final : public QDialog {
public:
  THexEditor(TMemoryContents& contents, int helpTopic)
      : contents_(contents), buffer_(contents.Bytes), helpTopic_(helpTopic) {
    setObjectName(QStringLiteral("HexEditor"));
    setWindowTitle(Tr("Speicher RAM/ROM", "Memory RAM/ROM"));
    model_ = new THexModel(buffer_, this);
    HexGrid = new QTableView(this);
    HexGrid->setObjectName(QStringLiteral("HexGrid"));
    HexGrid->setModel(model_);
    delegate_ = new THexDelegate(HexGrid);
    HexGrid->setItemDelegate(delegate_);
    HexGrid->verticalHeader()->hide();
    HexGrid->verticalHeader()->setDefaultSectionSize(20);
    HexGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Wide enough for the columns in the widest mode, its frame and its scroll bar (designed 30).
    const int cells = std::max({ByteWidth(ModeBin), ByteWidth(ModeHex), ByteWidth(ModeDec)});
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, HexGrid);
    // The extra space is the frame and scroll bar, but never less than 30 pixels.
    HexGrid->setMinimumSize(AddressWidth() + 8 * cells + std::max(30, 2 * HexGrid->frameWidth() + bar), 300);
    // Double-click is not an edit trigger in binary mode, so there it flips the bit instead of
    // opening an editor.
    connect(HexGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { FlipBit(index); });

    auto* display = new QGroupBox(Tr("Darstellung", "Display"), this);
    display->setObjectName(QStringLiteral("GroupBox1"));
    auto* displayLayout = new QVBoxLayout(display);
    const char* names[3] = {"RB_Hex", "RB_Bin", "RB_Dez"};
    const QString texts[3] = {Tr("&Hex", "Hex"), Tr("&Binär", "Binary"), Tr("&Dezimal", "Decimal")};
    for (uint8_t m = 0; m < 3; ++m) {
      modeButtons_[m] = new QRadioButton(texts[m], display);
      modeButtons_[m]->setObjectName(QLatin1String(names[m]));
      displayLayout->addWidget(modeButtons_[m]);
      // Each button passes its index, which is the same as the mode constants: 0 hex, 1 binary, 2
      // decimal.
      connect(modeButtons_[m], &QRadioButton::clicked, this, [this, m] { SetMode(m); });
    }

    auto* label1 = new QLabel(Tr("Speichergrösse [Byte] :", "Memory size [bytes] :"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    cb_Groesse = new QComboBox(this);
    cb_Groesse->setObjectName(QStringLiteral("cb_Groesse"));
    // The items double from 256 to 64k, so item i holds 256 << i bytes; item 2 is 1024.
    for (const char* item : {"256", "512", "1k", "2k", "4k", "8k", "16k", "32k", "64k"})
      cb_Groesse->addItem(QLatin1String(item));
    auto* label2 = new QLabel(Tr("Füllbyte (dez):", "Fill byte [Dec]"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    SE_Fill = new TCtlSpinEdit(this);
    SE_Fill->setObjectName(QStringLiteral("SE_Fill"));
    SE_Fill->SetMaxValue(255);
    SE_Fill->SetMinValue(0);
    SE_Fill->SetValue(0);
    // setAutoDefault(false) in Button keeps Enter from pressing these buttons, so Enter ends cell
    // edits and the dialog as usual.
    auto* fill = Button("Button5", Tr("&Füllen... ", "&Fill..."), [this] { Fill(); });
    auto* load = Button("Button3", Tr("&Laden...", "&Load..."), [this] { Load(); });
    auto* save = Button("Button4", Tr("&Speichern...", "&Save..."), [this] { Save(); });

    auto* file = new QGroupBox(Tr("", "File"), this);
    file->setObjectName(QStringLiteral("GroupBox2"));
    CB_AutoLoad =
        new QCheckBox(Tr("Datei bei Si&mulationsbeginn einlesen:", "Load file &on project start"), file);
    CB_AutoLoad->setObjectName(QStringLiteral("CB_AutoLoad"));
    E_Datei = new TCtlFileOpenEdit(file);
    E_Datei->setObjectName(QStringLiteral("E_Datei"));
    E_Datei->SetFilter(Tr("Alle Dateien|*.*", "All files|*.*"));
    // Without this minimum the file edit could be laid out too small to use.
    E_Datei->setMinimumSize(300, 24); // the edit has no size hint of its own
    auto* fileLayout = new QVBoxLayout(file);
    fileLayout->addWidget(CB_AutoLoad);
    fileLayout->addWidget(E_Datei);

    L_Bin = new QLabel(Tr("(Doppelklick invertiert die Bits)", "Invert bits with double click!"), this);
    L_Bin->setObjectName(QStringLiteral("L_Bin"));

    auto* side = new QVBoxLayout;
    side->addWidget(display);
    side->addWidget(label1);
    side->addWidget(cb_Groesse);
    side->addWidget(label2);
    side->addWidget(SE_Fill);
    side->addWidget(fill);
    side->addWidget(load);
    side->addWidget(save);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(HexGrid, 1);
    top->addLayout(side);
    const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
    buttons.Ok->setObjectName(QStringLiteral("Button1"));
    buttons.Cancel->setObjectName(QStringLiteral("Button2"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(L_Bin);
    layout->addWidget(file);
    layout->addLayout(buttons.Row);

    cb_Groesse->setCurrentIndex(contents.SizeIndex);
    CB_AutoLoad->setChecked(contents.AutoLoad);
    E_Datei->SetText(contents.FileName);
    // A stored mode outside 0..2 falls back to hex.
    mode_ = contents.DisplayMode <= ModeDec ? contents.DisplayMode : ModeHex;
    modeButtons_[mode_]->setChecked(true);
    // The size follows the stored index before the signal is connected, so the setCurrentIndex
    // above does not redraw the grid.
    size_ = 256 << contents.SizeIndex;
    connect(cb_Groesse, &QComboBox::currentIndexChanged, this, [this](int index) {
      // Changing the size keeps firstByte_, so ShowContents clamps the top row to the new last
      // row.
      size_ = 256 << index;
      ShowContents();
    });
    ShowContents();
  }

  // On OK the fields go back to the contents; an invalid cell keeps the dialog open.
  void done(int result) override {
    if (result == mrOk) {
      // A cell still being edited is checked and stored as if it were left.
      if (auto* editor = HexGrid->viewport()->findChild<QLineEdit*>(); editor && editor->isVisible())
        delegate_->setModelData(editor, model_, HexGrid->currentIndex());
      // An invalid cell was refused and opened again; OK then leaves the dialog open and nothing
      // is copied.
      if (delegate_->Pending()) return;
      // The bytes need no copying, as they were written straight into contents_.Bytes while
      // editing.
      contents_.SizeIndex = cb_Groesse->currentIndex();
      contents_.AutoLoad = CB_AutoLoad->isChecked();
      contents_.FileName = E_Datei->GetText();
      contents_.DisplayMode = mode_;
    }
    QDialog::done(result);
  }
  // Escape and the close box are routed through done, so they give mrCancel like the Cancel
  // button.
  void reject() override { done(mrCancel); }

  // Fills the grid for the buffer size and mode, starting at the remembered byte.
  void ShowContents() {
    model_->Show(size_, mode_);
    L_Bin->setVisible(mode_ == ModeBin);
    // Binary mode drops the double-click trigger so that FlipBit can use it; typing still opens a
    // cell.
    HexGrid->setEditTriggers(mode_ == ModeBin
                                 ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                 : QAbstractItemView::AllEditTriggers);
    HexGrid->setColumnWidth(0, AddressWidth());
    int columns = AddressWidth();
    for (int c = 1; c < 9; ++c) {
      // A byte column is wide enough for any value of the mode and for its header text.
      HexGrid->setColumnWidth(c, std::max(ByteWidth(mode_), HexGrid->horizontalHeader()->sectionSizeHint(c)));
      columns += HexGrid->columnWidth(c);
    }
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, HexGrid);
    // The minimum width only ever grows, so switching to a narrower mode keeps the dialog as wide
    // as before.
    HexGrid->setMinimumWidth(std::max(HexGrid->minimumWidth(), columns + 2 * HexGrid->frameWidth() + bar));
    // The remembered byte is turned into a row of the current mode and clamped to the last row, or
    // 0 when there are none; firstByte_ 800 with 256 bytes in hex gives row 31.
    const int row = std::min(firstByte_ / model_->BytesPerRow(), std::max(model_->rowCount() - 1, 0));
    HexGrid->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
  }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The key sequence bound to help, F1 on most platforms, opens the topic of the component that
    // opened the editor.
    if (event->matches(QKeySequence::HelpContents)) {
      ShowHelp(helpTopic_);
      return;
    }
    QDialog::keyPressEvent(event);
  }

private:
  // The widest text of `count` digits in the grid's font, after `prefix`.
  int WidestCell(const char* digits, int count, const QString& prefix = {}) const {
    int width = 0;
    // Every digit is measured, as fonts may give them different widths; "0123456789" with count 5
    // measures "00000" through "99999".
    for (const char* digit = digits; *digit; ++digit)
      width = std::max(width, CellWidth(*HexGrid, prefix + QString(count, QLatin1Char(*digit))));
    return width;
  }
  // Wide enough for "$FFFF" or "65535" and for the header "bit 7" in the grid's font.
  int AddressWidth() const {
    // The address column takes the largest of 43 pixels, "$FFFF" plus 12 pixels, the widest "$"
    // with four hex digits and the widest five-digit decimal.
    return std::max({43, HexGrid->fontMetrics().horizontalAdvance(QStringLiteral("$FFFF")) + 12,
                     WidestCell("0123456789ABCDEF", 4, QStringLiteral("$")), WidestCell("0123456789", 5)});
  }
  int BitWidth() const {
    return std::max(26, HexGrid->fontMetrics().horizontalAdvance(QStringLiteral("bit 7")) + 12);
  }
  // A byte's cell in `mode`, whatever its value.
  int ByteWidth(uint8_t mode) const {
    if (mode == ModeBin) return std::max(BitWidth(), WidestCell("01", 1));
    return std::max(26, mode == ModeHex ? WidestCell("0123456789ABCDEF", 2) : WidestCell("0123456789", 3));
  }

  QPushButton* Button(const char* name, const QString& text, std::function<void()> onClick) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, std::move(onClick));
    return button;
  }

  void SetMode(uint8_t mode) {
    // The byte at the top row is remembered across the switch: row 5 in hex is byte 40, which
    // becomes row 40 in binary and back row 5 in hex.
    firstByte_ = std::max(HexGrid->rowAt(0), 0) * model_->BytesPerRow();
    mode_ = mode;
    ShowContents();
  }

  void ToTop() {
    firstByte_ = 0;
    ShowContents();
  }

  void FlipBit(const QModelIndex& index) {
    // Only bit cells flip; in other modes or in the address column a double-click does nothing
    // here.
    if (mode_ != ModeBin || index.column() == 0) return;
    // The flip goes through setData like a typed "0" or "1", so the buffer and the view are
    // updated the same way.
    model_->setData(index,
                    index.data().toString() == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"),
                    Qt::EditRole);
  }

  void Fill() {
    if (MessageDlg(Tr("Soll der gesamte Inhalt gefüllt werden?\rDer alte Inhalt geht dabei verloren.",
                      "Current contents will be overwritten!."),
                   Tr("Füllen", "Fill"), TMsgIcon::Question, TMsgButtons::OkCancel) != mrOk)
      return;
    // Only the first size_ bytes are filled, the rest of the buffer stays; the spin value is first
    // brought within 0..255.
    std::fill_n(buffer_.begin(), size_, uint8_t(SE_Fill->CheckValue(SE_Fill->Value())));
    ToTop();
  }

  static QString FileFilter() { return CtlQtFileFilter(Tr("Alle Dateien|*.*", "All files|*.*")); }

  // Reads the chosen file itself: the user picked it, so no stored-name lookup applies.
  void Load() {
    TFileDialogRequest request;
    request.Filter = FileFilter();
    const QString path = OpenFileDialog(request);
    if (path.isEmpty()) return;
    int count = 0;
    try {
      // At most size_ bytes are read into the start of the buffer; `count` is how many the file
      // gave.
      count = LoadMemoryFile(path, buffer_.data(), size_);
    } catch (const EStreamError& e) {
      // A stream error is shown and the grid is left without the jump to the top and the count
      // message.
      MessageDlg(e.Message(), QStringLiteral("Tessovar"), TMsgIcon::Error);
      return;
    }
    ToTop();
    MessageDlg(Tr("Es wurden %1 Bytes eingelesen.", "%1 bytes imported.").arg(count),
               QStringLiteral("Tessovar"), TMsgIcon::Information);
  }

  void Save() {
    TFileDialogRequest request;
    request.Filter = FileFilter();
    const QString path = SaveFileDialog(request);
    if (path.isEmpty()) return;
    try {
      // Exactly size_ bytes are written, taken from the start of the buffer.
      SaveMemoryFile(path, buffer_.data(), size_);
    } catch (const EStreamError& e) {
      MessageDlg(e.Message(), QStringLiteral("Tessovar"), TMsgIcon::Error);
    }
  }

  TMemoryContents& contents_;
  std::vector<uint8_t>& buffer_;
  int helpTopic_;
  // Both start at the defaults and are set from the contents in the constructor.
  int size_ = 1024;
  uint8_t mode_ = ModeHex;
  // The byte shown at the top of the grid after a redraw; set by SetMode, and back to 0 by ToTop
  // after Fill and Load.
  int firstByte_ = 0;
  THexModel* model_;
  THexDelegate* delegate_;
  QTableView* HexGrid;
  QRadioButton* modeButtons_[3];
  QComboBox* cb_Groesse;
  TCtlSpinEdit* SE_Fill;
  QCheckBox* CB_AutoLoad;
  TCtlFileOpenEdit* E_Datei;
  QLabel* L_Bin;
};

} // namespace

bool EditMemory(TMemoryContents& contents, int helpTopic) {
  // The editor works on a copy, so Cancel leaves the contents as they were.
  TMemoryContents edited = contents;
  THexEditor editor(edited, helpTopic);
  if (ShowModal(editor) != mrOk) return false;
  // Moved back only on OK, so the vector of bytes is handed over without another copy.
  contents = std::move(edited);
  return true;
}
