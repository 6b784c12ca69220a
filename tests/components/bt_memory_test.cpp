// RAM and ROM: reading and writing in the step, the file read at the start, the
// 64 KB record and the round trip through the memory editor.
#include "bt_word_fixture.h"

#include "components/bt_memory.h"
#include "components/memoryfile.h"
#include "core/globals.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The static_cast checks nothing, so the caller must pass a RAM or a ROM.
TBTMemory& AsMemory(std::unique_ptr<TIOBauteil>& c) { return static_cast<TBTMemory&>(*c); }

// Most significant bit first, to match the output order: 0xAB gives "10101011".
std::string ByteLevels(uint8_t byte) { // outputs D7..D0
  std::string s;
  for (int b = 7; b >= 0; --b)
    s += (byte >> b) & 1 ? '1' : '0';
  return s;
}

// The inputs are 8 address bits, 8 data bits and R/W, 17 characters in all. Memory[5] starts at
// 0x11, so the first read shows "00010001". Only the step where R/W falls from HIGH to LOW stores,
// so holding LOW does not store 0xCD; an open R/W reads like HIGH.
TEST(Memories, RamStoresOncePerFallingEdgeOfReadWrite) {
  auto ram = MakeComponent("TBTRAM");
  AsMemory(ram).Memory[5] = 0x11;
  ram->Reset();
  struct Step {
    uint32_t address, data;
    char rw;
    const char* outputs; // '?' where nothing may be written
    uint8_t stored;      // memory[5] afterwards
  };
  const Step steps[] = {
      {5, 0xAB, '1', "00010001", 0x11}, // read
      {5, 0xAB, '0', "????????", 0xAB}, // falling edge stores, outputs keep the old byte
      {5, 0xCD, '0', "????????", 0xAB}, // once per edge
      {5, 0xCD, '-', "10101011", 0xAB}, // open R/W reads
      {6, 0xCD, '1', "00000000", 0xAB}, // follows the address
      {6, 0xCD, '1', "????????", 0xAB}, // unchanged byte: nothing written
  };
  DrivenInputs inputs;
  for (const Step& s : steps) {
    // The outputs are spoilt before each step, so a '?' in the result shows an output the step did
    // not write.
    std::fill(ram->OutputCells.begin(), ram->OutputCells.end(), 1.0L);
    inputs.Apply(*ram, Bits(s.address, 8) + Bits(s.data, 8) + s.rw);
    ram->Calculate();
    EXPECT_EQ(OutputLevels(*ram), s.outputs) << s.address << " " << s.rw;
    EXPECT_EQ(AsMemory(ram).Memory[5], s.stored);
  }
  // After a fresh Reset, R/W already LOW in the first step is not a falling edge, so 0x99 is not
  // stored.
  ram->Reset();
  inputs.Apply(*ram, Bits(5, 8) + Bits(0x99, 8) + '0');
  ram->Calculate();
  EXPECT_EQ(AsMemory(ram).Memory[5], 0xAB) << "R/W LOW from the start is no edge";
}

// Each byte is i ^ (i >> 8) cut to 8 bits, so address 0x1234 reads 0x34 ^ 0x12 = 0x26, "00100110",
// and 0xFFFF reads 0x00. With 16 address inputs the ROM holds 65536 bytes, and saving and loading
// must keep every one of them.
TEST(Memories, SixtyFourKilobyteRomReadsAndKeepsEveryByte) {
  TPlatine board;
  auto made = MakeComponent("TBTROM");
  TBTMemory& rom = AsMemory(made);
  board.AddObject(std::move(made));
  rom.SetInputCount(16);
  for (int i = 0; i < TBTMemory::MemorySize; ++i)
    rom.Memory[size_t(i)] = uint8_t(i ^ (i >> 8));
  EXPECT_EQ(rom.GetInfoText(), QStringLiteral("ROM 1\rROM\r65536 Bytes"));
  rom.Reset();
  DrivenInputs inputs;
  for (uint32_t address : {0u, 0x1234u, 0xFFFFu}) {
    inputs.Apply(rom, Bits(address, 16));
    rom.Calculate();
    EXPECT_EQ(OutputLevels(rom), ByteLevels(uint8_t(address ^ (address >> 8)))) << address;
  }
  const QByteArray first = SaveBoard(board);
  TPlatine copy;
  LoadBoard(copy, first);
  EXPECT_EQ(SaveBoard(copy), first);
  auto& loaded = static_cast<TBTMemory&>(*copy.Object(copy.Count() - 1));
  EXPECT_EQ(loaded.Memory, rom.Memory);
  EXPECT_EQ(loaded.GetInfoText(), QStringLiteral("ROM 1\rROM\r65536 Bytes"));
}

// A RAM record of a version-1 file ends after the base record; from version 2 on
// the file fields and the bytes follow. A ROM's bytes come first in every version.
TEST(Memories, OlderRecordsLackTheFileFields) {
  RegisterComponentClasses();
  // The record for a one-object board is built by hand: the base integers include the input count,
  // and 256 bytes of 0x42 fill the memory contents.
  auto record = [](const char* type, int inputs, int version) {
    TMemoryStream stream;
    TWriter w(stream);
    w.WriteInteger(1);
    w.WriteString(QLatin1String(type));
    for (int v : {0, 300, 300, inputs, 8})
      w.WriteInteger(v);
    w.WriteBoolean(false); // not mirrored; no inversion flags before version 3
    const bool ram = QLatin1String(type) == QLatin1String("TBTRAM");
    const QByteArray bytes(256, '\x42');
    if (!ram) w.Write(bytes.constData(), bytes.size());
    if (version >= 2) {
      w.WriteBoolean(true);
      w.WriteString(QStringLiteral("prog.hex"));
      if (ram) w.Write(bytes.constData(), bytes.size());
    }
    w.WriteBoolean(false); // no front-panel element
    return stream.Data();
  };
  struct Case {
    const char* type;
    int inputs, version;
    bool autoLoad;
    uint8_t byte;
  };
  // A version-1 RAM reads no bytes, so Memory[255] stays 0 and AutoLoad stays false. Version 2
  // reads AutoLoad and the bytes. A ROM reads its bytes in both versions.
  const Case cases[] = {{"TBTRAM", 17, 1, false, 0x00},
                        {"TBTRAM", 17, 2, true, 0x42},
                        {"TBTROM", 8, 1, false, 0x42},
                        {"TBTROM", 8, 2, true, 0x42}};
  for (const Case& c : cases) {
    TPlatine board;
    // The version is passed to LoadBoard so the reader expects the layout written for that
    // version.
    LoadBoard(board, record(c.type, c.inputs, c.version), c.version);
    auto& memory = static_cast<TBTMemory&>(*board.Object(board.Count() - 1));
    EXPECT_EQ(memory.AutoLoad, c.autoLoad) << c.type << " " << c.version;
    EXPECT_EQ(memory.Memory[255], c.byte) << c.type << " " << c.version;
  }
}

// Fixture that points the global ProjectDir at a fresh temporary folder, with a trailing slash,
// for each test and restores it afterwards. Write puts a file into that folder.
class MemoryStart : public ::testing::Test {
protected:
  void SetUp() override {
    savedProject_ = ProjectDir;
    ProjectDir = dir.path() + QLatin1Char('/');
  }
  void TearDown() override { ProjectDir = savedProject_; }
  void Write(const char* name, const QByteArray& text) {
    QFile f(dir.filePath(QLatin1String(name)));
    // An ASSERT in a void helper returns only from Write, not from the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QTemporaryDir dir;

private:
  QString savedProject_;
};

// prog.hex holds the bytes 1, 2, 3, and the memory is filled with 9 first so the load is visible.
// A full path in another folder, with different letter case, still loads prog.hex from the project
// folder, and the byte after the file reads 0. When the file is missing, a RAM keeps its 9s and a
// ROM reads 0.
TEST_F(MemoryStart, AutoLoadReadsTheFileFromTheProjectFolder) {
  Write("prog.hex", "01\r\n02\r\n03\r\n");
  struct Case {
    const char* type;
    const char* file;
    std::vector<uint8_t> first; // the first bytes after the start
  };
  const Case cases[] = {
      {"TBTRAM", "C:\\Daten\\PROG.HEX", {1, 2, 3, 0}},
      {"TBTROM", "prog.hex", {1, 2, 3, 0}},
      {"TBTRAM", "missing.hex", {9, 9, 9, 9}}, // a RAM keeps its contents
      {"TBTROM", "missing.hex", {0, 0, 0, 0}}, // a ROM starts empty
  };
  for (const Case& c : cases) {
    auto made = MakeComponent(c.type);
    TBTMemory& memory = AsMemory(made);
    std::fill(memory.Memory.begin(), memory.Memory.end(), uint8_t(9));
    memory.AutoLoad = true;
    memory.FileName = QLatin1String(c.file);
    // Reset is what reads the file at the start.
    memory.Reset();
    EXPECT_EQ(std::vector<uint8_t>(memory.Memory.begin(), memory.Memory.begin() + 4), c.first)
        << c.type << " " << c.file;
  }
}

TEST_F(MemoryStart, ABadFileStopsTheStartWithItsLineAndKeepsTheMemory) {
  // English is set so that the message ending matches the English text.
  LanguageScope english(1);
  Write("bad.hex", QByteArray("01\r\n\x1b[0m\r\n", 10));
  auto made = MakeComponent("TBTROM");
  TBTMemory& rom = AsMemory(made);
  rom.Memory[0] = 0x77;
  rom.AutoLoad = true;
  rom.FileName = QStringLiteral("bad.hex");
  try {
    rom.Reset();
    ADD_FAILURE() << "no error";
  } catch (const EStreamError& e) {
    EXPECT_TRUE(e.Message().endsWith(QLatin1String("bad.hex\", line 2: not text"))) << e.what();
  }
  EXPECT_EQ(rom.Memory[0], 0x77);
  EXPECT_NO_THROW(rom.SimStop()) << "reported at the start already";
  EXPECT_EQ(rom.GetInfoText(), QStringLiteral("ROM 0\rROM\r1024 Bytes\rbad.hex"));
}

class MemoryEditing : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void TearDown() override { SetShowModalHandler(nullptr); }
};

// The same RAM is edited twice, first with cancel and then with OK. The dialog starts at size
// index 0 for the 17-input RAM. OK takes index 2, so the RAM grows to 19 inputs and AutoLoad turns
// on.
TEST_F(MemoryEditing, OkTakesSizeFileAndBytesCancelChangesNothing) {
  TPlatine board;
  auto made = MakeComponent("TBTRAM");
  TBTMemory& ram = AsMemory(made);
  board.AddObject(std::move(made));
  ram.Memory[0] = 0x12;
  ram.Memory[255] = 0x34;
  for (bool ok : {false, true}) {
    SetShowModalHandler([ok](QDialog& d) {
      auto* size = d.findChild<QComboBox*>(QStringLiteral("cb_Groesse"));
      EXPECT_EQ(size->currentIndex(), 0);
      size->setCurrentIndex(2); // 1k: the extra bytes are the editor's, all 0
      d.findChild<QCheckBox*>(QStringLiteral("CB_AutoLoad"))->setChecked(true);
      d.findChild<QPushButton*>(QLatin1String(ok ? "Button1" : "Button2"))->click();
      return d.result();
    });
    // Byte 300 lies beyond the 256 bytes the 8 address inputs reach, so after OK its value comes
    // from the editor; after cancel it stays 0x56.
    ram.Memory[300] = 0x56;
    ram.EditProperties();
    EXPECT_EQ(ram.InputCount, ok ? 19 : 17);
    EXPECT_EQ(ram.AutoLoad, ok);
    EXPECT_EQ(ram.Memory[0], 0x12);
    EXPECT_EQ(ram.Memory[255], 0x34);
    EXPECT_EQ(ram.Memory[300], ok ? 0x00 : 0x56);
  }
  // With 10 address inputs after OK, the data inputs start at index 10 and R/W is the last input,
  // at index 18.
  EXPECT_EQ(ram.Inputs[18].Name, QStringLiteral("|R/W"));
  EXPECT_EQ(ram.Inputs[10].Name, QStringLiteral("Di0"));
  EXPECT_NE(ram.Inputs[18].Stub, nullptr);
}

} // namespace
