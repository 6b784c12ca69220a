// The relay card on a printer port: a FIFO stands in for the printer, so every
// byte written is read back in order.
#include "core/sprachen.h"
#include "devices/relaiskarte.h"
#include "hardware/clabdlg.h"
#include "hardware/lptfile.h"
#include "platform/ini.h"
#include "port_devices.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A FIFO installed as the device file of LPT2, with or without its reading end.
class PrinterFifo {
public:
  // path_ is built from dir_, which is declared first and so is constructed first. The FIFO
  // therefore sits in a fresh temporary directory.
  explicit PrinterFifo(bool reader) : path_(dir_.filePath(QStringLiteral("lp"))) {
    EXPECT_EQ(mkfifo(QFile::encodeName(path_).constData(), 0600), 0);
    if (reader) Open();
    SetLptDevicePath(2, path_);
  }
  // LPT2 is pointed back to its default before the FIFO and its directory are removed.
  ~PrinterFifo() {
    SetLptDevicePath(2, QString());
    if (fd_ >= 0) ::close(fd_);
  }
  // O_NONBLOCK lets the read end open without a writer present, and it makes the reads in Written
  // return at once when the FIFO is empty.
  void Open() { fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
  // The bytes written since the last call.
  std::vector<uint8_t> Written() {
    std::vector<uint8_t> bytes;
    uint8_t byte = 0;
    // The loop stops when read returns anything other than 1: 0 when no writer is attached, or -1
    // when the FIFO is empty or fd_ is -1. In each of those cases the result is an empty vector.
    while (::read(fd_, &byte, 1) == 1)
      bytes.push_back(byte);
    return bytes;
  }

private:
  QTemporaryDir dir_;
  QString path_;
  int fd_ = -1;
};

class Relaiskarte : public PortDeviceTest {};

// Pin i follows bit i of pattern, with 5.0 for a 1 and 0 for a 0. For example, 0x81 sets pins 0
// and 7.
void SetPattern(TIOInterface& card, int pattern) {
  for (int i = 0; i < 8; ++i)
    card.SetValue(i, (pattern >> i) & 1 ? 5.0L : 0.0L);
}

} // namespace

// The first step after creation or ResetValues writes, even a 0; an unchanged
// pattern is written once; port 0 writes nothing.
TEST_F(Relaiskarte, WritesEachChangedPatternOnce) {
  PrinterFifo printer(true);
  struct Step {
    int pattern;
    bool reset; // ResetValues before the step (its pins go to 0)
    std::vector<uint8_t> written;
  };
  // Trace of the steps: the first 0x00 is written and a repeated 0x00 is not; 0x81 is written
  // once, then 0x7E. The last row shows that ResetValues forces a write even though the pattern
  // was already 0x00.
  const Step steps[] = {
      {0x00, false, {0x00}}, {0x00, false, {}},    {0x81, false, {0x81}}, {0x81, false, {}},
      {0x7E, false, {0x7E}}, {0x00, true, {0x00}}, {0x00, false, {}},     {0x00, true, {0x00}},
  };
  TRelaiskarte card;
  card.Address = 2;
  card.AddressChanged();
  card.SimStart();
  for (size_t k = 0; k < std::size(steps); ++k) {
    if (steps[k].reset)
      card.ResetValues();
    else
      SetPattern(card, steps[k].pattern);
    card.MachEsJetzt();
    EXPECT_EQ(printer.Written(), steps[k].written) << "step " << k;
  }
  // This card is never given an address, so it runs with port 0. It writes nothing to the FIFO and
  // must not touch ports through the fixture either.
  TRelaiskarte none;
  for (int pattern : {0x00, 0xFF}) {
    SetPattern(none, pattern);
    none.MachEsJetzt();
  }
  EXPECT_TRUE(printer.Written().empty());
  EXPECT_TRUE(ports.Writes.empty() && ports.Reads.empty()) << "no port access of its own";
}

// A printer that isn't there, or a FIFO nobody reads, neither stops the step nor
// makes a file.
TEST_F(Relaiskarte, AMissingPrinterNeitherBlocksNorCreatesAFile) {
  // There is no reader yet, so the write of 0x05 must return without blocking and is lost. After
  // Open, only 0x06 arrives.
  PrinterFifo printer(false);
  TRelaiskarte card;
  card.Address = 2;
  card.AddressChanged();
  SetPattern(card, 0x05);
  card.MachEsJetzt();
  printer.Open();
  EXPECT_TRUE(printer.Written().empty());
  SetPattern(card, 0x06);
  card.MachEsJetzt();
  EXPECT_EQ(printer.Written(), std::vector<uint8_t>{0x06});

  // LPT3 points to a path that doesn't exist, and writing to it must not create that file.
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("lp9"));
  SetLptDevicePath(3, missing);
  card.Address = 3;
  card.AddressChanged();
  SetPattern(card, 0x01);
  card.MachEsJetzt();
  SetLptDevicePath(3, QString());
  EXPECT_FALSE(QFile::exists(missing));
}

// The device files are a setting of this machine, with /dev/lp0-2 by default.
TEST_F(Relaiskarte, PrinterPortsMapToDeviceFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("KESTRA.INI"));
  {
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("ParallelPorts"), QStringLiteral("LPT2"), QStringLiteral("/dev/usb/lp0"));
    ini.UpdateFile();
  }
  // Only LPT2 is set in the file, so LPT1 and LPT3 keep their defaults. Setting LPT2 to an empty
  // path returns it to /dev/lp1.
  const TIniFile ini(path);
  LoadLptDevicePaths(ini);
  EXPECT_EQ(LptDevicePath(1), QStringLiteral("/dev/lp0"));
  EXPECT_EQ(LptDevicePath(2), QStringLiteral("/dev/usb/lp0"));
  EXPECT_EQ(LptDevicePath(3), QStringLiteral("/dev/lp2"));
  SetLptDevicePath(2, QString());
  EXPECT_EQ(LptDevicePath(2), QStringLiteral("/dev/lp1"));
}

// Names, description and the dialog with its printer-port list, in either language.
TEST_F(Relaiskarte, DescribesItselfAndChoosesThePortInItsDialog) {
  struct Case {
    uint8_t language;
    const char *name, *port, *none, *pin, *memoStart;
    int memoLines;
  };
  const Case cases[] = {
      {0, "LPT-Relaiskarte", "Relais der Relaiskarte", "KEIN", "Relais an D7", "Die Conrad-Relaiskarte wird ",
       8},
      {1, "Relay card (LPT)", "Relay outputs", "NONE", "Relay at D7", "The relay card is connected ", 2},
  };
  for (const Case& c : cases) {
    LanguageScope language(c.language);
    auto [hw, card] = MakeHardware<TRelaiskarte>("TBTRelaiskarte");
    EXPECT_EQ(card->Name, QLatin1String(c.name));
    EXPECT_EQ(card->Ports[0]->Name, QLatin1String(c.port));
    EXPECT_EQ(card->Ports[0]->Pins[7]->LongName, QLatin1String(c.pin));
    EXPECT_EQ(hw->Inputs[7].Name, QStringLiteral("RL8"));
    EXPECT_EQ(hw->InputCount, 8);
    EXPECT_EQ(hw->OutputCount, 0);
    EXPECT_EQ(hw->HelpContext, 18600);
    card->Describe();
    EXPECT_EQ(card->Description, QStringList{QLatin1String(c.name) + QStringLiteral(": keine")});
    card->Address = 1;
    QStringList items, memo;
    // The handler takes the place of the modal dialog. It records the list and checks that Address
    // 1 preselects index 1, because index 0 is the "none" entry. It then picks index 3, which is
    // LPT3, and accepts.
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TCLabDlg&>(dialog);
      for (int i = 0; i < form.ComListe->count(); ++i)
        items << form.ComListe->itemText(i);
      EXPECT_EQ(form.ComListe->currentIndex(), 1);
      EXPECT_EQ(dialog.windowTitle(), QLatin1String(c.name));
      memo = form.Memo1->toPlainText().split(QLatin1Char('\n'));
      form.ComListe->setCurrentIndex(3);
      return QDialog::Accepted;
    });
    hw->EditProperties();
    EXPECT_EQ(items, (QStringList{QLatin1String(c.none), "LPT1", "LPT2", "LPT3"}));
    EXPECT_EQ(memo.size(), c.memoLines);
    EXPECT_EQ(memo.value(0), QLatin1String(c.memoStart));
    EXPECT_EQ(card->Address, 3);
    EXPECT_EQ(card->Ports[0]->Address, 3);
    EXPECT_EQ(card->Description, QStringList{QLatin1String(c.name) + QStringLiteral(": LPT 3")});
  }
}

// The port number lives in the record and in the hardware settings file; a
// number that names no printer port is refused or ignored.
TEST_F(Relaiskarte, RecordAndSettingsKeepThePortNumber) {
  // Ports 0, 1 and 3 survive a save and reload with an identical byte image, including the renamed
  // pin.
  for (uint16_t port : {0, 1, 3}) {
    auto [hw, card] = MakeHardware<TRelaiskarte>("TBTRelaiskarte");
    card->Address = port;
    card->AddressChanged();
    card->Ports[0]->Pins[3]->LongName = QStringLiteral("Pumpe");
    RebuildPinList(*card);
    const QByteArray saved = BoardWith(std::move(hw));
    TPlatine reopened;
    LoadBoard(reopened, saved);
    EXPECT_EQ(DeviceOn<TRelaiskarte>(reopened)->Ports[0]->Address, port);
    EXPECT_EQ(SaveBoard(reopened), saved) << port;
  }
  // Port numbers above 3, such as 4 or 0x378, make saving fail with a message that names the
  // number.
  for (uint16_t port : {4, 0x378}) {
    auto [hw, card] = MakeHardware<TRelaiskarte>("TBTRelaiskarte");
    card->Address = port;
    EXPECT_TRUE(Refusal(BoardWith(std::move(hw)))
                    .contains(QStringLiteral("printer port number %1 out of range 0..3").arg(port)));
  }
  auto [hw, short8] = MakeHardware<TRelaiskarte>("TBTRelaiskarte");
  // With one pin removed the record holds 7 pins against the device's 8, and it is refused too.
  short8->Ports[0]->Pins.pop_back();
  EXPECT_TRUE(Refusal(BoardWith(std::move(hw))).contains(QStringLiteral("holds 7 pins, the device has 8")));

  QTemporaryDir dir;
  TIniFile ini(dir.filePath(QStringLiteral("HARDWARE.INI")));
  struct Case {
    QString stored;
    uint16_t port;
  };
  // "2" is read as port 2. "0", "7" and "-1" all end as 0, so an out-of-range value doesn't leave
  // the preset Address of 1 in place.
  for (const Case& c : {Case{"2", 2}, Case{"0", 0}, Case{"7", 0}, Case{"-1", 0}}) {
    ini.WriteString(QStringLiteral("HW1"), QStringLiteral("LPT"), c.stored);
    TRelaiskarte card;
    card.Address = 1;
    card.ReadIni(ini, QStringLiteral("HW1"));
    EXPECT_EQ(card.Ports[0]->Address, c.port) << c.stored.toStdString();
  }
  // WriteIni stores the card's Name, and the port as an integer under the key LPT.
  TRelaiskarte card;
  card.Address = 3;
  card.WriteIni(ini, QStringLiteral("HW2"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("HW2"), QStringLiteral("Name"), {}), card.Name);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("HW2"), QStringLiteral("LPT"), 0), 3);
}
