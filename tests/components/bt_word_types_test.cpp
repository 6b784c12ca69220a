// What every decoder, adder, comparator, memory and source type shares: prefix,
// caption and help topic by language, byte-identical records and refused pin counts.
#include "bt_word_fixture.h"

#include "components/bt_decoders.h"
#include "components/bt_memory.h"
#include "core/globals.h"

namespace {

// infoDe and infoEn are the expected GetInfoText for language 0 and language 1, with '\r' between
// the lines. help is the expected HelpContext.
struct TypeCase {
  const char* type;
  const char* infoDe; // prefix, number 1 and caption on an empty board
  const char* infoEn;
  int help;
};

// The three adders share one help topic, and so do both comparators. Ground and Vcc show only a
// caption, with no prefix or number.
const TypeCase Types[] = {
    {"TBTBustreiber", "DBus 1\rBustreiber\rdigital", "DBus 1\rDigital\rBus Driver", 18360},
    {"TBTAdressdekoder", "ADEC 1\rAdressdekoder\rh0000 - h0000", "ADEC 1\rAddress decoder\rh0000 - h0000",
     18365},
    {"TBTADD2", "2ADD 1\r2-bit-Volladdierer", "2ADD 1\rFull adder (2 bit)", 18375},
    {"TBTADD4", "4ADD 1\r4-bit-Volladdierer", "4ADD 1\rFull adder (4 bit)", 18375},
    {"TBTADD8", "8ADD 1\r8-bit-Volladdierer", "8ADD 1\rFull adder (8 bit)", 18375},
    {"TBTVGL4", "VGL 1\r4-bit Vergleicher", "CMP 1\rComparator (4 bit)", 18380},
    {"TBTVGL8", "VGL 1\r8-bit Vergleicher", "CMP 1\rComparator (8 bit)", 18380},
    {"TBTBCDDekoder", "BCD 1\rBCD-Dekoder", "BCD 1\rBCD Decoder", 18350},
    {"TBTSeg7Decoder", "7SDEC 1\r7-Segment-\rDekoder", "7SDEC 1\r7-Segment\rDecoder", 18355},
    {"TBTRAM", "RAM 1\rRAM\r256 Bytes", "RAM 1\rRAM\r256 Bytes", 18385},
    {"TBTROM", "ROM 1\rROM\r1024 Bytes", "ROM 1\rROM\r1024 Bytes", 18390},
    {"TBTMasse", "Masse", "Ground", 18525},
    {"TBTVcc", "Vcc (+5V)", "Vcc (+5V)", 18530},
    {"TBTStop", "Stp 1\rSimulation\rStop", "Stp 1\rSimulation\rStop", 18570},
};

// Every type is checked under both languages. Each one goes on its own fresh board, so its number
// is 1.
TEST(WordTypes, NewComponentShowsPrefixNumberOneCaptionAndHelp) {
  for (uint8_t language : {0, 1}) {
    LanguageScope scope(language);
    for (const TypeCase& c : Types) {
      TPlatine board;
      auto made = MakeComponent(c.type);
      TIOBauteil& component = *made;
      // The reference taken above stays usable after the move because the board now owns the
      // object.
      board.AddObject(std::move(made));
      EXPECT_EQ(component.GetInfoText(), QString::fromUtf8(language ? c.infoEn : c.infoDe)) << c.type;
      EXPECT_EQ(component.HelpContext, c.help) << c.type;
      EXPECT_STREQ(component.ClassName(), c.type);
      EXPECT_TRUE(component.ElementClass.isEmpty()) << c.type;
    }
  }
}

// The symbol text, glyph or drawing in the body: black, red when selected.
TEST(WordTypes, SymbolsInTheBody) {
  const QRgb black = qRgb(0, 0, 0), red = qRgb(255, 0, 0);
  // The gradient fill is switched off for this test and switched back on at its end, because the
  // counts below match exact colours.
  GradientBodies = false;
  for (const TypeCase& c : Types) {
    auto component = MakeComponent(c.type);
    // The body is moved so that its top-left corner sits at (200, 40). The image size then leaves
    // a margin of 200 by 40 beyond the body.
    component->MoveBy({200 - component->X, 40 - component->Y});
    // The body is shrunk by 10 on each side, so only pixels inside the body are counted.
    const TRect inner = component->Body.Inflated(-10);
    const QSize size(component->Body.Right + 200, component->Body.Bottom + 40);
    EXPECT_GT(CountPixels(Render(*component, size), inner, black), 20) << c.type;
    component->Selected = true;
    const QImage selected = Render(*component, size);
    // When selected, the symbol must be drawn red: more than 20 red pixels and not one black pixel
    // left inside.
    EXPECT_GT(CountPixels(selected, inner, red), 20) << c.type;
    EXPECT_EQ(CountPixels(selected, inner, black), 0) << c.type;
  }
  GradientBodies = true;
}

// Each type gets non-default position, mirroring and inversion. The record is then saved, read
// back and saved again, and must come out byte for byte the same.
TEST(WordTypes, RecordsRoundTripByteForByte) {
  for (const TypeCase& c : Types) {
    auto component = MakeComponent(c.type);
    component->MoveBy({60, 20});
    component->SetMirrored(true);
    // The guards let types with no inputs or no outputs skip this step.
    if (component->InputCount > 0) component->InputInverted.back() = 1;
    if (component->OutputCount > 0) component->OutputInverted[0] = 1;
    ExpectRecordRoundTrip(std::move(component), c.type);
  }
  // The parameters that reach the record.
  auto decoder = MakeComponent("TBTAdressdekoder");
  // The address range is set to non-default values so that the decoder's own fields also go
  // through the record.
  static_cast<TBTAdressdekoder&>(*decoder).AdresseVon = 0x1234;
  static_cast<TBTAdressdekoder&>(*decoder).AdresseBis = 0xFFFF;
  ExpectRecordRoundTrip(std::move(decoder), "address range");
  for (const char* type : {"TBTRAM", "TBTROM"}) {
    auto made = MakeComponent(type);
    auto& memory = static_cast<TBTMemory&>(*made);
    memory.AutoLoad = true;
    memory.FileName = QStringLiteral("C:\\Daten\\Prog.hex");
    // The byte values wrap through uint8_t. For example, i = 40 gives 280, which is stored as 24,
    // so the whole used range is filled with varied bytes.
    for (int i = 0; i < memory.UsedBytes(); ++i)
      memory.Memory[size_t(i)] = uint8_t(i * 7);
    ExpectRecordRoundTrip(std::move(made), type);
  }
}

// Each case builds a base record with pin counts its type cannot have. Loading it must throw an
// error that contains the message and must leave the board empty. The messages are matched as
// substrings, so some cases check only the opening words.
TEST(WordTypes, RecordsWithPinCountsTheTypeCannotHaveAreRefused) {
  // The classes are registered here because ExpectRecordRefused creates nothing through
  // MakeComponent.
  RegisterComponentClasses();
  struct Case {
    const char* type;
    int inputs, outputs;
    const char* message;
  };
  const Case cases[] = {
      {"TBTBustreiber", 6, 5,
       "TBTBustreiber: the record has 6 input(s) and 5 output(s), a width the type can't have"},
      {"TBTBustreiber", 0, 0, "TBTBustreiber: the record has 0 input(s)"},
      {"TBTAdressdekoder", 3, 1, "TBTAdressdekoder: the record has 3 input(s)"},
      {"TBTADD4", 5, 3,
       "TBTADD4: the record has 5 input(s) and 3 output(s); the type takes 9 input(s) and 5 output(s)"},
      {"TBTVGL8", 11, 3, "TBTVGL8: the record has 11 input(s)"},
      {"TBTBCDDekoder", 2, 10, "TBTBCDDekoder: the record has 2 input(s)"},
      {"TBTSeg7Decoder", 4, 0, "the record has 4 input(s) and 0 output(s)"},
      {"TBTRAM", 26, 8,
       "TBTRAM: the record has 26 input(s) and 8 output(s); the type takes 17 to 25 input(s)"},
      {"TBTROM", 7, 8, "TBTROM: the record has 7 input(s) and 8 output(s); the type takes 8 to 16 input(s)"},
      {"TBTMasse", 1, 1, "TBTMasse: the record has 1 input(s)"},
      {"TBTStop", 0, 0, "TBTStop: the record has 0 input(s)"},
  };
  for (const Case& c : cases)
    ExpectRecordRefused(c.type, c.inputs, c.outputs, c.message);
}

} // namespace
