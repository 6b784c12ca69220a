// The readers of outside data under fuzzing, with every class the program
// registers, as the program itself sets them up.
#include "readers.h"

#include "app/bibo.h"
#include "app/projectfile.h"
#include "app/recentfiles.h"
#include "app/registration.h"
#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "hardware/bytesequence.h"
#include "instruments/analyser_settings.h"
#include "instruments/bt_sampler.h"
#include "instruments/fp_graf.h"
#include "instruments/grf.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QApplication>
#include <QByteArray>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void SetUp() {
  static const bool done = [] {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      new QApplication(argc, argv);
    }
    RegisterStreamClasses();
    return true;
  }();
  (void)done;
}

QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QByteArray Circuit(TPlatine& board) {
  TMemoryStream out;
  TWriter writer(out);
  board.SaveToStream(writer, false);
  return out.Data();
}

} // namespace

void FuzzBoardReader(const uint8_t* data, size_t size) {
  SetUp();
  if (size < 1) return;
  const int version = data[0] % 4;
  TMemoryStream stream(Bytes(data + 1, size - 1));
  TReader reader(stream);
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  try {
    board.LoadFromStream(reader, version);
  } catch (const EStreamError&) {
    Check(board.Count() == 0);
    return;
  }
  const QByteArray written = Circuit(board);
  TMemoryStream again(written);
  TReader reader2(again);
  TDesign design2;
  TPlatine copy;
  BindBoardToDesign(copy, design2);
  copy.LoadFromStream(reader2, 3);
  Check(Circuit(copy) == written);
}

void FuzzProjectReader(const uint8_t* data, size_t size) {
  SetUp();
  if (size < 1) return;
  TReadOptions options;
  options.Compiled = data[0] & 1;
  options.Library = !options.Compiled && (data[0] & 2);
  TMemoryStream stream(Bytes(data + 1, size - 1));
  TReader reader(stream);
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  options.Design = &design;
  TProjectInfo info;
  try {
    info = ReadProject(reader, board, options);
  } catch (const EStreamError&) {
    Check(board.Count() == 0);
    return;
  }
  if (options.Library) return; // a library holds no window record to write back
  TMemoryStream out;
  TWriter writer(out);
  WriteProject(writer, board, info.FrontPanel, options.Compiled, &design);
  TMemoryStream again(out.Data());
  TReader reader2(again);
  TDesign design2;
  TPlatine copy;
  BindBoardToDesign(copy, design2);
  options.Design = &design2;
  const TProjectInfo back = ReadProject(reader2, copy, options);
  Check(back.FrontPanel == info.FrontPanel);
  Check(Circuit(copy) == Circuit(board));
}

void FuzzLibraryGroup(const uint8_t* data, size_t size) {
  SetUp();
  static TBibo* bibo = [] {
    auto* palette = new TBibo;
    palette->OnReadHeader = [](TBibo& b, TStream&, TReader& reader) {
      b.FileVersion = ReadLibraryHeader(reader);
    };
    return palette;
  }();
  TMemoryStream stream(Bytes(data, size));
  try {
    bibo->LoadFromStream(stream);
  } catch (const EStreamError&) {
  }
}

void FuzzIniFile(const uint8_t* data, size_t size) {
  SetUp();
  static const QString path = PrivateTempDir() + QStringLiteral("fuzz.ini");
  SaveFileContents(path, Bytes(data, size));
  TIniFile ini(path);
  for (const QString& section : ini.ReadSections())
    for (const QString& key : ini.ReadSection(section)) {
      (void)ini.ReadString(section, key, {});
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
      (void)ini.ReadFloat(section, key, 0);
    }
  TRecentFiles history;
  history.Load(ini);
  ini.WriteString(QStringLiteral("FUZZ"), QStringLiteral("K"), QStringLiteral("v"));
  ini.UpdateFile();
  const TIniFile again(path);
  Check(again.ReadString(QStringLiteral("FUZZ"), QStringLiteral("K"), {}) == QStringLiteral("v"));
}

void FuzzByteSequence(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(Bytes(data, size));
  uint8_t buffer[MaxByteSequence + 1];
  const int count = ParseByteSequence(text, buffer);
  Check(count >= 0 && count <= MaxByteSequence && buffer[count] == 0);
}

void FuzzGrfReader(const uint8_t* data, size_t size) {
  SetUp();
  TGrfData grf;
  try {
    grf = ReadGrf(Bytes(data, size));
  } catch (const EGrfError&) {
    return;
  }
  const QByteArray written = WriteGrf(grf);
  Check(WriteGrf(ReadGrf(written)) == written);
  static TFPGraf* element = new TFPGraf;
  element->TakeGrf(grf);
  const TGrfData back = element->ToGrf();
  for (size_t c = 0; c < grf.Channels.size(); ++c)
    Check(back.Channels[c].Samples.size() == grf.Channels[c].Samples.size());
  Check(back.Inscriptions.size() == grf.Inscriptions.size());
}

void FuzzAnalyserBlock(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const int version = data[0] % 4;
  TMemoryStream stream(Bytes(data + 1, size - 1));
  TReader reader(stream);
  TAnalyserSettings settings;
  try {
    settings = TAnalyserSettings::Read(reader, version);
  } catch (const EStreamError&) {
    return;
  }
  Check(settings.Trigger >= 0 && settings.Trigger < TAnalyserSettings::TriggerModes);
  Check(settings.Width >= 0 && settings.Height >= 0);
  TMemoryStream out;
  TWriter writer(out);
  settings.Write(writer);
  TMemoryStream again(out.Data());
  TReader reader2(again);
  const TAnalyserSettings back = TAnalyserSettings::Read(reader2, 3);
  Check(again.Remaining() == 0);
  TMemoryStream out2;
  TWriter writer2(out2);
  back.Write(writer2);
  Check(out2.Data() == out.Data());
}

namespace {

// A millisecond passes with every reading, so the sampler plays a frame per step.
class TStepClock final : public TClock {
public:
  int64_t Counter() override { return now += 1000; }
  int64_t Frequency() override { return 1'000'000; }
  int64_t now = 0;
};

} // namespace

void FuzzSmpReader(const uint8_t* data, size_t size) {
  SetUp();
  if (size < 1) return;
  // The warning about a partial frame comes after the steps; nobody answers it here.
  const auto saved = SetMessageDlgHandler([](const TMessageRequest&) { return int(mrOk); });
  TStepClock clock;
  SetClock(&clock);
  {
    TBTSampler sampler;
    const int channels = data[0] % TBTSampler::MaxChannels + 1;
    sampler.SetChannels(channels);
    sampler.Loop = data[0] & 0x80;
    sampler.Period = 1;
    SaveFileContents(sampler.TempFile(), Bytes(data + 1, size - 1));
    Extended high = LogicHigh, low = LogicLow;
    sampler.InputCells[0] = &high;
    sampler.InputCells[1] = &low;
    sampler.Reset();
    const int64_t frames = int64_t(size - 1) / (4 * channels);
    for (int64_t step = 0; step < frames + 3; ++step)
      sampler.Calculate();
    const bool playing = sampler.OutputCells[size_t(channels)] == LogicHigh;
    Check(playing == (sampler.Loop && frames > 0));
    sampler.SimStop();
  }
  SetClock(nullptr);
  QCoreApplication::processEvents();
  SetMessageDlgHandler(saved);
}
