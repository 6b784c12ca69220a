// The readers of outside data under fuzzing, with every class the program
// registers, as the program itself sets them up.
#include "readers.h"

#include "app/bibo.h"
#include "app/mainwindow.h"
#include "app/projectfile.h"
#include "app/recentfiles.h"
#include "app/registration.h"
#include "components/formula.h"
#include "components/memoryfile.h"
#include "controls/ctlcompress.h"
#include "controls/ctlstreams.h"
#include "controls/gifimage.h"
#include "core/globals.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "devices/compulab.h"
#include "devices/elvframed.h"
#include "devices/fischertechnik.h"
#include "devices/hiddmm.h"
#include "devices/htsensors.h"
#include "devices/m232.h"
#include "devices/meters.h"
#include "devices/motech.h"
#include "devices/mxg9810.h"
#include "devices/p500.h"
#include "devices/usbio24.h"
#include "devices/wettersensor.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/frontplatte.h"
#include "hardware/bt_hardware.h"
#include "hardware/bytesequence.h"
#include "hardware/cate.h"
#include "hardware/comdevices.h"
#include "hardware/hardwaredlg.h"
#include "hardware/hidinterface.h"
#include "hardware/joystick.h"
#include "hardware/mmtimer.h"
#include "hardware/portio.h"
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
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QTableWidget>
#include <bit>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Calls __builtin_trap when the condition is false, so libFuzzer records the input as a crash.
// Unlike assert, this does not depend on NDEBUG and so also runs in release builds.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void SetUp() {
  // A function-local static runs its initializer once per process, so the Qt application and the
  // class registration happen only on the first call. Later inputs reuse them. argc and argv are
  // static because QApplication keeps referring to them for as long as it lives.
  static const bool done = [] {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Creates an application only if none exists yet. The offscreen platform lets windows and
    // widgets be built without a display.
    if (!QCoreApplication::instance()) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      new QApplication(argc, argv);
    }
    // Runs after the application exists, so every reader that looks up a registered class by name
    // finds it.
    RegisterStreamClasses();
    return true;
  }();
  (void)done;
}

QByteArray Bytes(const uint8_t* data, size_t size) {
  // The bytes are copied into the QByteArray, so the fuzzer's buffer need not outlive the result.
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Serializes the board into memory and returns the bytes. The round-trip checks compare these
// bytes instead of walking the objects.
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
  // The first byte picks the stream version 0 to 3 by taking it modulo 4; for example, 0x07 gives
  // version 3. The remaining bytes are the stream.
  const int version = data[0] % 4;
  TMemoryStream stream(Bytes(data + 1, size - 1));
  TReader reader(stream);
  TDesign design;
  TPlatine board;
  // The board is bound to a design before loading, as the program binds it. The copy below is
  // bound the same way, so both loads run under equal conditions.
  BindBoardToDesign(board, design);
  try {
    board.LoadFromStream(reader, version);
  } catch (const EStreamError&) {
    // A load that fails must leave no object behind on the board.
    Check(board.Count() == 0);
    return;
  }
  // Whatever was accepted is written, read again as version 3, and written a second time. The two
  // writings must match byte for byte. The comparison is against this first writing, not against
  // the fuzz input, because old versions may be stored differently.
  const QByteArray written = Circuit(board);
  TMemoryStream again(written);
  TReader reader2(again);
  TDesign design2;
  TPlatine copy;
  BindBoardToDesign(copy, design2);
  // There is no try here. If data this code wrote itself fails to read, the exception escapes and
  // terminates the run, which the fuzzer reports.
  copy.LoadFromStream(reader2, 3);
  Check(Circuit(copy) == written);
}

void FuzzProjectReader(const uint8_t* data, size_t size) {
  SetUp();
  if (size < 1) return;
  TReadOptions options;
  // Bit 0 sets Compiled. Bit 1 sets Library only when bit 0 is clear, so 0x02 gives a library and
  // 0x03 gives a compiled project that is not a library.
  options.Compiled = data[0] & 1;
  options.Library = !options.Compiled && (data[0] & 2);
  TMemoryStream stream(Bytes(data + 1, size - 1));
  TReader reader(stream);
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  // The reader receives the design through the options. The design is set again to design2 before
  // the second read, so that read fills the fresh design and not the first one.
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
  // Writes the board back with the front panel record that the first read returned. It uses the
  // same compiled flag, so the second read takes the same path as the first.
  WriteProject(writer, board, info.FrontPanel, options.Compiled, &design);
  TMemoryStream again(out.Data());
  TReader reader2(again);
  TDesign design2;
  TPlatine copy;
  BindBoardToDesign(copy, design2);
  options.Design = &design2;
  const TProjectInfo back = ReadProject(reader2, copy, options);
  // Both the front panel record and the serialized circuit must survive the write and the second
  // read unchanged.
  Check(back.FrontPanel == info.FrontPanel);
  Check(Circuit(copy) == Circuit(board));
}

void FuzzLibraryGroup(const uint8_t* data, size_t size) {
  SetUp();
  // The palette is made once and kept for the whole run, so each input loads into the same object.
  // Its header callback stores the version that ReadLibraryHeader returns into FileVersion.
  static TBibo* bibo = [] {
    auto* palette = new TBibo;
    palette->OnReadHeader = [](TBibo& b, TStream&, TReader& reader) {
      b.FileVersion = ReadLibraryHeader(reader);
    };
    return palette;
  }();
  TMemoryStream stream(Bytes(data, size));
  try {
    // The only requirement here is that loading ends, either normally or with an EStreamError. Any
    // other exception or a crash is reported.
    bibo->LoadFromStream(stream);
  } catch (const EStreamError&) {
  }
}

void FuzzIniFile(const uint8_t* data, size_t size) {
  SetUp();
  // The path is computed once. Each input overwrites the same file.
  static const QString path = PrivateTempDir() + QStringLiteral("fuzz.ini");
  SaveFileContents(path, Bytes(data, size));
  TIniFile ini(path);
  // Every key of every section is read as a string, an integer, a bool and a float, so all four
  // conversions see the text of each value.
  for (const QString& section : ini.ReadSections())
    for (const QString& key : ini.ReadSection(section)) {
      (void)ini.ReadString(section, key, {});
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
      (void)ini.ReadFloat(section, key, 0);
    }
  TRecentFiles history;
  // The recent-files list parses the same file, as the program does at start.
  history.Load(ini);
  // After an arbitrary input, a known value is written, the file is saved, and a new TIniFile
  // opened on the path must return that value. This shows the writer keeps a key that any earlier
  // content could have disturbed.
  ini.WriteString(QStringLiteral("FUZZ"), QStringLiteral("K"), QStringLiteral("v"));
  ini.UpdateFile();
  const TIniFile again(path);
  Check(again.ReadString(QStringLiteral("FUZZ"), QStringLiteral("K"), {}) == QStringLiteral("v"));
}

void FuzzByteSequence(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(Bytes(data, size));
  // The buffer has one byte more than MaxByteSequence, so the check below can read the zero byte
  // at buffer[count] even when count reaches the maximum.
  uint8_t buffer[MaxByteSequence + 1];
  // No SetUp call is needed here: only QString conversion is used, which needs no application
  // object.
  const int count = ParseByteSequence(text, buffer);
  Check(count >= 0 && count <= MaxByteSequence && buffer[count] == 0);
}

void FuzzGrfReader(const uint8_t* data, size_t size) {
  SetUp();
  TGrfData grf;
  try {
    // Input that is not a valid file ends the run through EGrfError. Nothing else is checked for
    // it.
    grf = ReadGrf(Bytes(data, size));
  } catch (const EGrfError&) {
    return;
  }
  const QByteArray written = WriteGrf(grf);
  // Writing, reading and writing again must give the same bytes as the first writing. The writer's
  // output is therefore a fixed point.
  Check(WriteGrf(ReadGrf(written)) == written);
  // The panel element is made once, after SetUp has created the application. Each input is handed
  // to the same element.
  static TFPGraf* element = new TFPGraf;
  element->TakeGrf(grf);
  const TGrfData back = element->ToGrf();
  // The element must keep every channel's sample count and the number of inscriptions when it
  // converts the data back.
  for (size_t c = 0; c < grf.Channels.size(); ++c)
    Check(back.Channels[c].Samples.size() == grf.Channels[c].Samples.size());
  Check(back.Inscriptions.size() == grf.Inscriptions.size());
}

void FuzzAnalyserBlock(const uint8_t* data, size_t size) {
  if (size < 1) return;
  // As in the board reader, data[0] % 4 picks the stream version and the rest is the block.
  const int version = data[0] % 4;
  TMemoryStream stream(Bytes(data + 1, size - 1));
  TReader reader(stream);
  TAnalyserSettings settings;
  try {
    settings = TAnalyserSettings::Read(reader, version);
  } catch (const EStreamError&) {
    return;
  }
  // A block that was read must give a trigger mode in [0, TriggerModes) and sizes that are not
  // negative, whatever the bytes held.
  Check(settings.Trigger >= 0 && settings.Trigger < TAnalyserSettings::TriggerModes);
  Check(settings.Width >= 0 && settings.Height >= 0);
  TMemoryStream out;
  TWriter writer(out);
  settings.Write(writer);
  TMemoryStream again(out.Data());
  TReader reader2(again);
  // A second read as version 3 must use up exactly the bytes the writer produced, with none left
  // in the stream. Its writing must equal the first writing.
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
  // With a frequency of 1,000,000 ticks per second, a step of 1000 ticks is 1 ms. The first
  // reading returns 1000 and the second 2000. The sampler, set to Period 1, therefore sees one
  // period pass with each reading.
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
    // The low bits give 1 to MaxChannels channels. Bit 7 separately switches Loop on, so one byte
    // sets both.
    const int channels = data[0] % TBTSampler::MaxChannels + 1;
    sampler.SetChannels(channels);
    sampler.Loop = data[0] & 0x80;
    sampler.Period = 1;
    // The input becomes the sampler's temporary file, so Reset plays it as recorded data.
    SaveFileContents(sampler.TempFile(), Bytes(data + 1, size - 1));
    Extended high = LogicHigh, low = LogicLow;
    // The first two inputs point at local values that hold the logic levels. They must stay valid
    // until SimStop, which runs inside the same block.
    sampler.InputCells[0] = &high;
    sampler.InputCells[1] = &low;
    sampler.Reset();
    // Each frame takes 4 bytes per channel. For example, 2 channels and 17 data bytes give 17 / 8
    // = 2 whole frames. The loop runs 3 steps past the last frame so the end of the data is
    // reached.
    const int64_t frames = int64_t(size - 1) / (4 * channels);
    for (int64_t step = 0; step < frames + 3; ++step)
      sampler.Calculate();
    // The output just after the channel outputs must be high exactly when Loop is on and at least
    // one whole frame exists.
    const bool playing = sampler.OutputCells[size_t(channels)] == LogicHigh;
    Check(playing == (sampler.Loop && frames > 0));
    // The sampler is stopped and destroyed before the clock is unset. It therefore never runs with
    // the step clock removed.
    sampler.SimStop();
  }
  SetClock(nullptr);
  // Pending events are handled while the mrOk handler is still installed. Only after that is the
  // previous handler restored.
  QCoreApplication::processEvents();
  SetMessageDlgHandler(saved);
}

namespace {

// Every element class a panel can hold, each of them once.
const char* const ElementClasses[] = {
    "TSchalter",     "TPLED",       "TDuoLED",       "TWochenSchaltuhr", "TTagesSchaltuhr", "TSchaltUhr",
    "TStopUhr",      "TMeter",      "TPoti",         "TSlider",          "TPLampe",         "TProjektor",
    "TAuswahlliste", "TNumEingabe", "T7Segment",     "TTabelle",         "TSkale",          "TBeschriftung",
    "TRahmen",       "TLogo",       "TFlaeche",      "TNumDisplay",      "TCounter",        "TASCII_Display",
    "TTastatur",     "TLEDBAR",     "TLeuchtbalken", "THexInput",        "THexDisplay",     "TFPGraf",
    "TFPXY",         "TFP_Scope",   "TFP_Analyser"};

// One element of every class, captioned E0, E1, ... in the order above, and a
// nested designer "M" holding a switch "S".
void FillPanel(TFrontplatte& window) {
  TDesign& root = window.RootDesign();
  int n = 0;
  for (const char* name : ElementClasses) {
    // The check fails if any name in the list is not a registered element class. Each element gets
    // the caption "E" plus its position, from E0 to E32 for the 33 names.
    TFP_Element* element = root.AddElement(QLatin1String(name));
    Check(element != nullptr);
    element->SetCaption(QStringLiteral("E%1").arg(n++));
  }
  // AddElement returns the element base type. A "TDesign" element is itself a design, so it can
  // hold the switch "S".
  auto* nested = static_cast<TDesign*>(root.AddElement(QStringLiteral("TDesign")));
  nested->SetCaption(QStringLiteral("M"));
  nested->AddElement(QStringLiteral("TSchalter"))->SetCaption(QStringLiteral("S"));
}

// A panel window holding every element, kept for the whole run.
TFrontplatte& FilledPanel() {
  // The window is allocated and never freed. The returned reference stays valid for the whole run.
  auto* window = new TFrontplatte;
  FillPanel(*window);
  return *window;
}

QByteArray SavedSettings(TFrontplatte& window, const QString& path) {
  // The old file is removed first, so the bytes returned come only from this save and not from an
  // earlier input. The fixed project path makes the output depend only on the window's state.
  QFile::remove(path);
  window.SaveSettings(path, QStringLiteral("/lab/fuzz.prj"));
  return ReadFileContents(path);
}

// The main window's globals, put back as they were when the scope ends.
class TGlobalsScope {
public:
  // The saved values were copied from the globals when the scope object was built. The destructor
  // writes them back, closes the COM ports and blanks the device paths of COM1 to COM19.
  ~TGlobalsScope() {
    Language = language_;
    ProgramDir = programDir_;
    ProjectDir = projectDir_;
    RuntimeMode = runtimeMode_;
    BoardModified = boardModified_;
    ComponentHints = componentHints_;
    ScreenDrawing = screenDrawing_;
    SimRunning = simRunning_;
    GradientBodies = gradientBodies_;
    ClearComPorts();
    for (int n = 1; n < 20; ++n)
      SetComDevicePath(n, QString());
  }

private:
  // Default member initializers read the globals at construction, so creating a TGlobalsScope
  // takes the snapshot.
  uint8_t language_ = Language, screenDrawing_ = ScreenDrawing;
  QString programDir_ = ProgramDir, projectDir_ = ProjectDir;
  bool runtimeMode_ = RuntimeMode, boardModified_ = BoardModified, componentHints_ = ComponentHints,
       simRunning_ = SimRunning, gradientBodies_ = GradientBodies;
};

// No serial port of the machine is ever opened: every COM number leads nowhere.
void PortsLeadNowhere() {
  // COM1 to COM19 are pointed at a path that no file in the private temp folder has.
  for (int n = 1; n < 20; ++n)
    SetComDevicePath(n, PrivateTempDir() + QStringLiteral("no-such-port"));
}

// Dialogs that the readers show are answered at once: Yes where asked.
class TAnswerScope {
public:
  // Each Set call returns the handler it replaces. The replaced handlers are kept in the members
  // and reinstalled by the destructor. The file dialog answers with an empty string, as if
  // cancelled.
  TAnswerScope()
      : message_(SetMessageDlgHandler([](const TMessageRequest&) { return int(mrYes); })),
        file_(SetFileDlgHandler([](const TFileDialogRequest&, bool) { return QString(); })) {}
  ~TAnswerScope() {
    SetMessageDlgHandler(message_);
    SetFileDlgHandler(file_);
  }

private:
  // The members are declared in the order the initializer list sets them, so the message handler
  // is swapped before the file handler.
  TMessageDlgFn message_;
  TFileDlgFn file_;
};

} // namespace

void FuzzFrontPanelSettings(const uint8_t* data, size_t size) {
  SetUp();
  const TAnswerScope answers;
  const QString folder = PrivateTempDir();
  // Two panels of every element, made once: an input costs the reading, not a window.
  static TFrontplatte& window = FilledPanel();
  static TFrontplatte& again = FilledPanel();
  // Each input starts from the same state: a normal window and the elements' defaults.
  for (TFrontplatte* panel : {&window, &again}) {
    panel->setWindowState(Qt::WindowNoState);
    // Default settings are loaded for a project whose settings file is never written here. Every
    // element therefore starts from its own defaults before the input is read.
    panel->LoadDefaultSettings(folder + QStringLiteral("no-settings.prj"));
  }
  const QString path = folder + QStringLiteral("fuzz.EST");
  SaveFileContents(path, Bytes(data, size));
  // The result of this load is not checked: any input may be rejected. What the window took is
  // written out by SavedSettings.
  window.LoadSettings(path);
  const QByteArray written = SavedSettings(window, folder + QStringLiteral("fuzz-saved.EST"));
  // The same file as the default settings beside a project.
  SaveFileContents(DefaultSettingsFile(folder + QStringLiteral("fuzz.prj")), Bytes(data, size));
  // The same bytes also go through the default-settings path. That path is only exercised for
  // crashes, since the written bytes were already captured.
  window.LoadDefaultSettings(folder + QStringLiteral("fuzz.prj"));
  // What was taken is written back as it was read.
  Check(again.LoadSettings(folder + QStringLiteral("fuzz-saved.EST")));
  Check(SavedSettings(again, folder + QStringLiteral("fuzz-again.EST")) == written);
  // The kept windows' state changes come back as window-system events: handled
  // now, as the program's event loop would, nothing piles up from input to input.
  QCoreApplication::processEvents();
}

namespace {

// Every hardware type this build has a device for.
const char* const HardwareTypes[] = {"TBTHardware",
                                     "TBTLPT",
                                     "TBTCOMD",
                                     "TBTCOM_SendByte",
                                     "TBTCOM_SendText",
                                     "TBTCOM_SendValue",
                                     "TBTCOM_ReceiveByte",
                                     "TBTCOM_ReceiveValue",
                                     "TBTJoystick",
                                     "TBTPort_W",
                                     "TBTPort_R",
                                     "TBTPort16_R",
                                     "TBTPort16_W"};

} // namespace

void FuzzHardwareIni(const uint8_t* data, size_t size) {
  SetUp();
  const TGlobalsScope globals;
  // The globals scope restores COM paths and settings at the end. Meanwhile no device from the
  // input can reach a real port.
  PortsLeadNowhere();
  const QString path = PrivateTempDir() + QStringLiteral("HARDWARE.INI");
  SaveFileContents(path, Bytes(data, size));
  {
    TPlatine board;
    // The board holds one object of each hardware type, so LoadHardwareIni can match any section
    // the input names.
    for (const char* type : HardwareTypes)
      board.AddObject(CreateHardware(QLatin1String(type)));
    LoadHardwareIni(board, path);
    // After the load, every serial device on the board must keep a COM number below 20, whatever
    // number the file gave.
    for (const auto& object : board.Objects)
      if (const auto* hw = dynamic_cast<const TBTHardware*>(object.get()))
        if (const auto* serial = dynamic_cast<const TSerialInterface*>(hw->Device()))
          Check(serial->ComNumber < 20);
  }
  // The board is gone by now. The overview dialog then reads the same file on its own, and its
  // grid must show at least one row.
  THardware_Dlg overview;
  overview.LoadFromIni(path);
  Check(overview.Grid->rowCount() >= 1);
}

void FuzzProgramIni(const uint8_t* data, size_t size) {
  SetUp();
  const TGlobalsScope globals;
  const QByteArray bytes = Bytes(data, size);
  // The input is split at its first zero byte: the part before goes to SPRACHE.INI, the part after
  // to KESTRA.INI. For example, "a\0b" gives "a" and "b". Without a zero byte, KESTRA.INI is
  // empty.
  const qsizetype zero = bytes.indexOf('\0');
  static const QString folder = [] {
    // The folder is created once and reused for every input.
    const QString made = PrivateTempDir() + QStringLiteral("program/");
    QDir().mkpath(made);
    return made;
  }();
  // Plain writes into new files: the input is read here, not saved, and a synced
  // save, or a file truncated and rewritten, waits for the disk longer than all the reading takes.
  const auto put = [](const QString& path, const QByteArray& content) {
    QFile::remove(path);
    QFile file(path);
    // A short or failed write is trapped, so a run never reads a partly written file.
    Check(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
  };
  put(folder + QStringLiteral("SPRACHE.INI"), zero < 0 ? bytes : bytes.left(zero));
  put(folder + QStringLiteral("KESTRA.INI"), zero < 0 ? QByteArray() : bytes.mid(zero + 1));
  // What a start reads, as the editor and a compiled program read it, without their windows.
  ProgramDir = folder;
  Language = uint8_t(ReadLanguage());
  {
    const TIniFile ini(SettingsPath(folder, QStringLiteral("KESTRA.INI")));
    ReadLocalSettings(ini);
    const QRect window(0, 0, 800, 600);
    // The 800 by 600 rectangle is what the editor window passes. Whatever the file holds, both
    // stored rectangles must lie within MaxPanelCoordinate, plus one for the position.
    const TEditorSettings stored = ReadEditorSettings(ini, window);
    for (const QRect& bounds : {stored.Panel, stored.Window})
      Check(std::abs(bounds.x()) <= MaxPanelCoordinate + 1 &&
            std::abs(bounds.y()) <= MaxPanelCoordinate + 1 && bounds.width() >= 0 &&
            bounds.width() <= MaxPanelCoordinate && bounds.height() >= 0 &&
            bounds.height() <= MaxPanelCoordinate);
    // The panel must come back at least 60 wide and 40 high.
    Check(stored.Panel.width() >= 60 && stored.Panel.height() >= 40);
    TRecentFiles history;
    history.Load(ini);
    // No port, range or library of the file outlives the input (the ranges are
    // forgotten only when the file named some: that sweeps every port).
    if (ini.SectionExists(QStringLiteral("PortAccess"))) ResetPortAccess();
  }
  // Local settings are read from a file this function never writes. The next input therefore
  // starts from what a missing file gives, not from this input's values.
  ReadLocalSettings(TIniFile(folder + QStringLiteral("none.ini")));
}

namespace {

// A pseudo-terminal as COM19, made once; its master side plays the device.
int DeviceSide() {
  // The pseudo-terminal is opened once and kept open for the run. grantpt and unlockpt must
  // succeed before the slave side can be opened.
  static const int master = [] {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    Check(fd >= 0 && grantpt(fd) == 0 && unlockpt(fd) == 0);
    return fd;
  }();
  // The path is set again on every call because each TGlobalsScope destructor blanks COM1 to
  // COM19.
  SetComDevicePath(19, QString::fromLocal8Bit(ptsname(master)));
  return master;
}

void Drain(int fd) {
  char buffer[256];
  // A timeout of 0 makes poll return at once. The loop reads until nothing is pending or read
  // reports no data, discarding what the program side wrote.
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && read(fd, buffer, sizeof buffer) > 0) {
  }
}

} // namespace

void FuzzReceivedValue(const uint8_t* data, size_t size) {
  SetUp();
  const TGlobalsScope globals;
  const QByteArray bytes = Bytes(data, size);
  // The text before the first newline is the sync string, and up to 2048 bytes after it are sent.
  // For example, "AB\n123" syncs on "AB" and sends "123". Without a newline nothing is sent.
  const qsizetype newline = bytes.indexOf('\n');
  // More than the terminal's buffer would block the writer; the window is 255 bytes anyway.
  const QByteArray sent = newline < 0 ? QByteArray() : bytes.mid(newline + 1, 2048);
  const int master = DeviceSide();
  {
    TBTHardware hw(QStringLiteral("TBTCOM_ReceiveValue"));
    // The casts rely on TBTCOM_ReceiveValue having a COM interface whose first port is a
    // TComZahlInPort.
    auto& device = static_cast<TComInterface&>(*hw.Device());
    auto& port = static_cast<TComZahlInPort&>(*device.Ports[0]);
    port.SetSyncString(QString::fromLatin1(newline < 0 ? bytes : bytes.left(newline)));
    // COM19 leads to the pseudo-terminal set up by DeviceSide. The port must be open after Reset.
    SetComPort(device, 19);
    Extended clock = LogicHigh;
    hw.InputCells[0] = &clock;
    hw.Reset();
    Check(port.Comm && port.Comm->IsOpen());
    tcflush(master, TCIOFLUSH); // nothing left over from the input before
    // The whole chunk must be written in one call. The 2048-byte limit keeps it within the
    // terminal's buffer.
    Check(write(master, sent.constData(), size_t(sent.size())) == sent.size());
    // Every falling edge of |CK arms the next number; steps go on until all has come in.
    int idle = 0;
    while (idle < 20) {
      // The clock input is toggled every step, so a falling edge comes on every second step.
      clock = clock == LogicHigh ? LogicLow : LogicHigh;
      hw.Calculate();
      // The output is only ever 0 or LogicHigh.
      Check(hw.OutputCells[0] == 0.0L || hw.OutputCells[0] == LogicHigh);
      if (port.Comm->InQueue() > 0) {
        idle = 0;
      } else {
        ++idle;
        pollfd p{master, 0, 0};
        poll(&p, 1, 1);
      }
    }
    hw.SimStop();
  }
  // Anything the device side still holds is discarded, so the next input starts with an empty
  // terminal.
  Drain(master);
}

void FuzzLabReplies(const uint8_t* data, size_t size) {
  SetUp();
  const TGlobalsScope globals;
  const char* bytes = reinterpret_cast<const char*>(data);
  TP500InPort thermometer;
  TMotech_LPS305StatusPort supply;
  TVoltcraft_MXG9810AStatusPort counter;
  // The piece lengths come from the bytes, so replies split and glue anywhere.
  for (size_t at = 0; at < size;) {
    // The piece length is data[at] % 32 + 1, capped by what remains. For example, a byte of 40
    // gives 9 bytes. The length byte itself is the first byte of its piece.
    const int piece = int(std::min<size_t>(size - at, data[at] % 32 + 1));
    thermometer.Take(bytes + at, piece);
    // AwaitingReply is set before each piece, so the supply and the counter treat every piece as
    // an answer to a request.
    supply.AwaitingReply = true;
    supply.Take(bytes + at, piece);
    counter.AwaitingReply = true;
    counter.Take(bytes + at, piece);
    at += size_t(piece);
  }
  for (const TIOPort* port : {static_cast<const TIOPort*>(&thermometer), static_cast<const TIOPort*>(&supply),
                              static_cast<const TIOPort*>(&counter)})
    for (const auto& pin : port->Pins)
      Check(std::isfinite(double(pin->Value)));
  // From index 2 on, the supply's and the counter's pins hold only 0 or 5.
  for (size_t i = 2; i < supply.Pins.size(); ++i)
    Check(supply.Pins[i]->Value == 0.0L || supply.Pins[i]->Value == 5.0L);
  for (size_t i = 2; i < counter.Pins.size(); ++i)
    Check(counter.Pins[i]->Value == 0.0L || counter.Pins[i]->Value == 5.0L);
  // The supply's query index stays in 0 to 2 whatever arrived.
  Check(supply.QueryIndex >= 0 && supply.QueryIndex <= 2);
}

namespace {

// Timer threads that wait until they are stopped: the reader ends each reply
// itself, so no tick runs beside it.
class TStoppedTime final : public TMMTimeSource {
public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  // The deadline is ignored. The wait ends only when the stop predicate holds, and the function
  // then reports true.
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, TimePoint,
                 const std::function<bool()>& stopped) override {
    wake.wait(lock, stopped);
    return true;
  }
};

} // namespace

void FuzzMeterReplies(const uint8_t* data, size_t size) {
  SetUp();
  if (size < 1) return;
  // data[0] % 20 picks one of 20 meter types. The rest, up to 2048 bytes, is what the meter
  // receives.
  const int type = data[0] % 20;
  // More than the terminal's buffer would block the writer.
  const QByteArray sent = Bytes(data + 1, std::min<size_t>(size - 1, 2048));
  const int master = DeviceSide();
  TStoppedTime time;
  SetMMTimeSource(&time);
  {
    const auto meter = CreateMeter(type);
    // The timers are stopped, and the time source never lets them tick. The loop below therefore
    // calls the tick handlers by hand.
    meter->StopTimers();
    meter->SetPort(19);
    Check(meter->Port().IsOpen());
    tcflush(master, TCIOFLUSH);
    Check(write(master, sent.constData(), size_t(sent.size())) == sent.size());
    // The STX-framed meters read on their watchdog's ticks, the others on arrival.
    const bool polls = type == 3 || type == 19;
    int idle = 0;
    while (idle < 20) {
      // The meter's requests are read off each round, so its writes never fill the terminal.
      Drain(master); // the requests
      if (meter->Port().InQueue() > 0) {
        idle = 0;
        if (polls) {
          meter->WatchdogTick();
        } else {
          meter->RxChar();
          // The gap timer is fired by hand when it is enabled, because no thread ever fires it.
          if (meter->GapTimer().Enabled()) meter->GapTick();
        }
        // Every channel from 1 to KanalAnz must give a finite value after each handled chunk.
        for (int n = 1; n <= meter->KanalAnz(); ++n)
          Check(std::isfinite(meter->GetValue(n)));
      } else {
        ++idle;
        pollfd p{master, 0, 0};
        poll(&p, 1, 1);
      }
    }
    // The meter leaves COM19 before it is destroyed, and the time source is unset only after that.
    meter->SetPort(0);
  }
  SetMMTimeSource(nullptr);
  Drain(master);
}

namespace {

class TFuzzJoysticks final : public TJoystickSource {
public:
  TFuzzJoysticks(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Count() override { return count; }
  // Each reading takes 11 bytes. Byte 0, bit 0, is the result. Bytes 1–2, 3–4 and 5–6 are X, Y and
  // Z, low byte first, and bytes 7–10 are the buttons. For example, 01 34 12 … gives true and X =
  // 0x1234. With fewer than 11 bytes left, nothing is taken and the call returns false.
  bool GetPos(int index, TJoyPos& pos) override {
    // Every index asked for must lie below the joystick count the input set.
    Check(index >= 0 && index < count);
    if (size_ < 11) return false;
    const uint8_t* r = data_;
    data_ += 11;
    size_ -= 11;
    pos.X = uint16_t(r[1] | r[2] << 8);
    pos.Y = uint16_t(r[3] | r[4] << 8);
    pos.Z = uint16_t(r[5] | r[6] << 8);
    pos.Buttons = uint32_t(r[7]) | uint32_t(r[8]) << 8 | uint32_t(r[9]) << 16 | uint32_t(r[10]) << 24;
    return r[0] & 1;
  }
  int count = 0;

private:
  const uint8_t* data_;
  size_t size_;
};

// Every reading is 25 ms after the one before: each step polls the stick.
class TPollClock final : public TClock {
public:
  // At 1000 ticks per second, 25 ticks are 25 ms, so each reading falls 25 ms after the one
  // before.
  int64_t Counter() override { return now += 25; }
  int64_t Frequency() override { return 1000; }
  int64_t now = 0;
};

} // namespace

void FuzzJoystick(const uint8_t* data, size_t size) {
  SetUp();
  if (size < 2) return;
  TFuzzJoysticks source(data + 2, size - 2);
  // Byte 0 gives 0 to 19 joysticks and byte 1 the address 0 to 19. The readings start at byte 2.
  source.count = data[0] % 20;
  SetJoystickSource(&source);
  TPollClock clock;
  SetClock(&clock);
  {
    TBTHardware hw(QStringLiteral("TBTJoystick"));
    TIOInterface& device = *hw.Device();
    device.Address = data[1] % 20;
    // The address is applied through AddressChanged before Reset, so the device takes it up.
    device.AddressChanged();
    hw.Reset();
    // There is one step per 11-byte record, plus two more after the data runs out. Every output
    // must stay finite within −100 to 100.
    for (size_t step = 0; step < size / 11 + 2; ++step) {
      hw.Calculate();
      for (int i = 0; i < hw.OutputCount; ++i) {
        const Extended v = hw.OutputCells[size_t(i)];
        Check(std::isfinite(double(v)) && v >= -100.0L && v <= 100.0L);
      }
    }
    hw.SimStop();
  }
  SetClock(nullptr);
  SetJoystickSource(nullptr);
}

namespace {

class TFuzzHid final : public THidBackend {
public:
  class TDevice final : public THidDevice {
  public:
    // Reads return no data and writes report every byte as written.
    int Read(uint8_t*, int, int) override { return 0; }
    int Write(const uint8_t*, int size) override { return size; }
  };
  // The backend lists exactly the devices decoded from the input.
  std::vector<TDeviceInfo> Enumerate() override { return present; }
  std::unique_ptr<THidDevice> Open(const QString& path) override {
    // Opening is only ever asked for a device with a path.
    Check(!path.isEmpty());
    return std::make_unique<TDevice>();
  }
  std::vector<TDeviceInfo> present;
};

class TFuzzHidPort final : public THIDPort {};

class TFuzzHidInterface final : public THIDInterface {
public:
  // The interface gets exactly one port, which the checks reach as Ports[0].
  TFuzzHidInterface() { Ports.push_back(std::make_unique<TFuzzHidPort>()); }
};

// Reads a one-byte length and then that many bytes as UTF-8, clipped to what remains. For example,
// 05 'a' 'b' at the end gives "ab" and leaves p at end. At the end, the function returns an empty
// string without reading.
QString TextAt(const uint8_t*& p, const uint8_t* end) {
  if (p == end) return {};
  const size_t wanted = *p++;
  const size_t length = std::min(wanted, size_t(end - p));
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(length));
  p += length;
  return text;
}

} // namespace

void FuzzHidDevices(const uint8_t* data, size_t size) {
  SetUp();
  // Bytes 0–3 are the wanted vendor and product ID and bytes 4–5 the device index. The device
  // records start at byte 6.
  if (size < 6) return;
  TFuzzHid hid;
  const uint8_t* p = data + 6;
  const uint8_t* end = data + size;
  // Each record is a 4-byte vendor and product ID followed by a path and a name. Records stop when
  // fewer than 4 bytes remain or when 64 have been taken.
  while (end - p >= 4 && hid.present.size() < 64) {
    TDeviceInfo info;
    info.VendorID = uint16_t(p[0] | p[1] << 8);
    info.ProductID = uint16_t(p[2] | p[3] << 8);
    p += 4;
    info.DevicePath = TextAt(p, end);
    info.DisplayName = TextAt(p, end);
    hid.present.push_back(info);
  }
  SetHidBackend(&hid);
  {
    TFuzzHidInterface device;
    // The device list holds one entry more than the backend lists.
    Check(device.DeviceList.size() == hid.present.size() + 1);
    device.Wanted.VendorID = uint16_t(data[0] | data[1] << 8);
    device.Wanted.ProductID = uint16_t(data[2] | data[3] << 8);
    // The instance number as HARDWARE.INI gives it.
    const QString ini = PrivateTempDir() + QStringLiteral("hid.ini");
    // The index is written in hexadecimal; for example, bytes 1F 00 give "DeviceIndex=1f".
    SaveFileContents(ini, QByteArray("[HW1.1]\r\nDeviceIndex=") +
                              QByteArray::number(data[4] | data[5] << 8, 16) + "\r\n");
    device.ReadIni(TIniFile(ini), QStringLiteral("HW1.1"));
    const int found = device.FindDevice();
    // Whatever the index and IDs, FindDevice must return a position inside the device list.
    Check(found >= 0 && size_t(found) < device.DeviceList.size());
    device.SimStart();
    // After SimStart, the port has a handle exactly when the chosen entry has a path.
    Check((static_cast<THIDPort&>(*device.Ports[0]).Handle != nullptr) ==
          !device.DeviceList[size_t(found)].DevicePath.isEmpty());
    device.SimStop();
    device.RefreshDevices();
  }
  SetHidBackend(nullptr);
}

namespace {

// Answers each read with the next scripted report, or a failure.
class TFuzzMeterDevice final : public THidDevice {
public:
  int Read(uint8_t* buffer, int size, int) override {
    // A negative next gives a negative n, so nothing is copied and the read fails.
    const int n = std::min(next, size);
    if (n > 0) std::memcpy(buffer, report, size_t(n));
    return n;
  }
  int Write(const uint8_t*, int size) override { return size; }
  int next = 0; // the length of the report, -1 for a failed read
  uint8_t report[16] = {};
};

} // namespace

void FuzzHidMeter(const uint8_t* data, size_t size) {
  SetUp();
  TFuzzMeterDevice device;
  TMetexHID meter;
  meter.SetHandle(&device);
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  bool lastWhole = false; // the report before was read whole: a frame can't span a torn one
  while (p < end) {
    const uint8_t head = *p++;
    // Each record is a head byte and head % 16 bytes of report, clipped to what remains. A head of
    // 0xFF scripts a failed read: it copies bytes into the report but advances past none of them.
    const size_t length = std::min(size_t(head % 16), size_t(end - p));
    device.next = head == 0xFF ? -1 : int(length);
    std::memcpy(device.report, p, length);
    p += head == 0xFF ? 0 : length;
    // The buffer size and the four channel values are taken before the tick, so the checks can
    // tell what the tick changed.
    const qsizetype before = meter.Buffer().size();
    double values[4];
    for (int k = 0; k < 4; ++k)
      values[k] = meter.GetValue(k + 1);
    meter.TimerTick();
    const qsizetype after = meter.Buffer().size();
    // The buffer holds nothing, one report or two after each tick.
    Check(after == 0 || after == THIDMultimeter::ReportSize || after == 2 * THIDMultimeter::ReportSize);
    // Only the report that completes a frame of two sets channels.
    const int got = std::min(device.next, THIDMultimeter::ReportSize);
    // A read counts as whole when it returns ReportSize or one byte less.
    const bool whole = got == THIDMultimeter::ReportSize || got == THIDMultimeter::ReportSize - 1;
    // A frame completes only with a whole report after a whole one. The buffer must also hold one
    // report already, and the last byte read must be 0xFA. Because whole comes first, report[got -
    // 1] is read only when got is at least ReportSize − 1.
    const bool completes =
        whole && lastWhole && before == THIDMultimeter::ReportSize && device.report[got - 1] == 0xFA;
    // An empty read leaves lastWhole as it was. A failed read, with got of −1, counts as not
    // whole.
    if (got != 0) lastWhole = whole;
    for (int k = 0; k < 4; ++k) {
      const double v = meter.GetValue(k + 1);
      Check(std::isfinite(v));
      Check(completes || v == values[k]);
    }
    // Channel 4 only ever holds 0 or 5.
    Check(meter.GetValue(4) == 0.0 || meter.GetValue(4) == 5.0);
  }
}

namespace {

void CompressRoundTrip(const uint8_t* data, uint32_t size) {
  // The compressed block may be at most one byte longer than the input. Decompressing it must give
  // exactly size bytes, equal to the input.
  std::vector<uint8_t> block(size + 1), back(size);
  const uint32_t length = CtlLZRWCompress(data, block.data(), size);
  Check(length <= size + 1);
  Check(CtlLZRWDecompress(block.data(), back.data(), length, size) == size);
  // With size 0, the vectors may hand out null pointers, which memcmp must not receive, so the
  // comparison is skipped.
  Check(size == 0 || std::memcmp(back.data(), data, size) == 0);
}

void DecompressBlock(const uint8_t* data, uint32_t size) {
  // Any block that decodes within CtlLZRWMaxSize bytes is then compressed and decompressed again.
  std::vector<uint8_t> out(CtlLZRWMaxSize);
  uint32_t written = 0;
  try {
    written = CtlLZRWDecompress(data, out.data(), size, uint32_t(out.size()));
  } catch (const ELZRWError&) {
    return;
  }
  CompressRoundTrip(out.data(), written);
}

void DecompressStream(const uint8_t* data, uint32_t size) {
  TMemoryStream source(QByteArray(reinterpret_cast<const char*>(data), int(size)));
  TMemoryStream expanded;
  try {
    // Input that is not a valid compressed stream ends the run through EStreamError.
    CtlDecompressStream(source, expanded);
  } catch (const EStreamError&) {
    return;
  }
  TMemoryStream packed, again;
  // The expanded stream is rewound, so compression reads it from the start. The packed stream is
  // rewound before it is decompressed again.
  expanded.SetPosition(0);
  CtlCompressStream(expanded, packed, expanded.Size());
  packed.SetPosition(0);
  CtlDecompressStream(packed, again);
  Check(again.Data() == expanded.Data());
}

} // namespace

void FuzzDecompressor(const uint8_t* data, size_t size) {
  // Inputs are limited to 1 to 70000 bytes, and data[0] % 3 picks the mode. Mode 2 compresses the
  // raw bytes only if they fit CtlLZRWMaxSize.
  if (size < 1 || size > 70000) return;
  const uint8_t* rest = data + 1;
  const uint32_t restSize = uint32_t(size - 1);
  switch (data[0] % 3) {
  case 0:
    DecompressBlock(rest, restSize);
    break;
  case 1:
    DecompressStream(rest, restSize);
    break;
  default:
    if (restSize <= CtlLZRWMaxSize) CompressRoundTrip(rest, restSize);
    break;
  }
}

namespace {

// Input values where the 15-digit cut is hardest, and ordinary ones.
constexpr double Values[] = {0.0,     -0.0,         1.0,    -2.5,     12345678901234.5, 1234567890123455.0,
                             0.1,     -1.0 / 3.0,   1e-7,   1e36,     DBL_MAX,          -DBL_MAX,
                             DBL_MIN, DBL_TRUE_MIN, 1e-310, HUGE_VAL, -HUGE_VAL,        NAN,
                             3.0,     -7.0,         1e22,   1e23,     999999999999999.5};

void CompareTokenPath(std::string_view text) {
  // The text length sets 1 to 16 inputs. Each input value is picked from the table by length,
  // position and first character. For example, "x" (length 1, 'x' = 120) gives 2 inputs: index 127
  // % 23 = 12, which is DBL_MIN, and index 132 % 23 = 17, which is NAN.
  const int inputs = 1 + int(text.size() % 16);
  double values[16];
  for (int i = 0; i < 16; ++i)
    values[i] =
        Values[(text.size() * 7 + size_t(i) * 5 + (text.empty() ? 0 : uint8_t(text[0]))) % std::size(Values)];
  const std::span<const double> used(values, size_t(inputs));
  const std::vector<TFormulaPiece> pieces = CutFormula(text);
  TFormulaTokens tokens;
  // Only formulas that the token compiler accepts are compared.
  if (!tokens.Compile(pieces, inputs)) return;
  std::string substituted;
  // The text path substitutes the values into the formula and evaluates the text. The token path
  // takes the same values directly.
  SubstituteFormula(pieces, used, substituted);
  double byText = 0.0, byTokens = 0.0;
  const bool textOk = EvaluateFormula(substituted, byText);
  tokens.TakeValues(used);
  const bool tokensOk = tokens.Evaluate(byTokens);
  // Both paths must agree on success and give bit-identical results. Bit comparison also tells
  // −0.0 from 0.0 and matches NaN, which == would reject.
  if (textOk != tokensOk || (textOk && std::bit_cast<uint64_t>(byText) != std::bit_cast<uint64_t>(byTokens)))
    Check(false);
}

} // namespace

void FuzzFormula(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string result = FormelBerechnen(text);
  // The result is either FormulaError or exactly 23 characters long.
  if (result != FormulaError && result.size() != 23) Check(false);
  (void)CheckFormula(QString::fromUtf8(text.data(), qsizetype(text.size())), int(size % 17));
  CompareTokenPath(text);
}

void FuzzGifReader(const uint8_t* data, size_t size) {
  TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(data), int(size)));
  TGIFImage image;
  // Codec warnings go to a handler that does nothing, so loading never stops to report them.
  image.OnCodecWarning = [](TGIFImage*, int, const QString&) {};
  try {
    image.LoadFromStream(stream);
  } catch (const GIFException&) {
    return;
  }
  // The pixel total counts the logical screen plus every frame. Images that are empty or larger
  // than 2^18 = 262144 pixels (for example, more than 512 by 512) are not drawn.
  int64_t pixels = int64_t(image.GetWidth()) * image.GetHeight();
  for (const auto& frame : image.Images())
    pixels += int64_t(frame->Width()) * frame->Height();
  if (image.GetEmpty() || pixels > 1 << 18) return;
  (void)image.ToImage();
  for (const auto& frame : image.Images()) {
    // A frame that fails to produce a bitmap is skipped, and the others are still drawn.
    try {
      frame->GetBitmap();
    } catch (const GIFException&) {
    }
  }
  TMemoryStream out;
  try {
    image.SaveToStream(out);
  } catch (const GIFException&) {
    return; // pixels beyond their table cannot be written
  }
  // What was written reads again, or fails cleanly: unknown application data
  // written under a known identifier may not parse as that extension.
  TMemoryStream again(out.Data());
  TGIFImage copy;
  try {
    copy.LoadFromStream(again);
  } catch (const GIFException&) {
  }
}

void FuzzMemoryFile(const uint8_t* data, size_t size) {
  if (size < 1) return;
  // The first byte picks the buffer: 0 to 255 bytes, or 64 KB.
  const int bufferSize = data[0] == 255 ? 65536 : data[0];
  QBuffer in;
  in.setData(reinterpret_cast<const char*>(data + 1), int(size - 1));
  in.open(QIODevice::ReadOnly);
  // Compared with memcmp, which coverage does not trace, to keep the runs fast.
  static const std::vector<uint8_t> zeros(65537, 0), untouched(65537, 0xA5);
  // The buffer has one guard byte past bufferSize. All bytes are first set to 0xA5, so the checks
  // can see what the reader wrote.
  std::vector<uint8_t> buffer(untouched.begin(), untouched.begin() + bufferSize + 1);
  try {
    const int count = ReadMemoryText(in, QStringLiteral("fuzz.hex"), buffer.data(), bufferSize);
    // On success the count lies in [0, bufferSize], and every byte after it must be zero.
    if (count < 0 || count > bufferSize) Check(false);
    if (std::memcmp(buffer.data() + count, zeros.data(), size_t(bufferSize - count)) != 0) Check(false);
  } catch (const EStreamError&) {
    // On failure the buffer must be left exactly as it was.
    if (std::memcmp(buffer.data(), untouched.data(), size_t(bufferSize)) != 0) Check(false);
  }
  // Whatever happened, the guard byte must not have been written.
  Check(buffer[size_t(bufferSize)] == 0xA5);
}

void FuzzInterfaceReplies(const uint8_t* data, size_t size) {
  SetUp();
  if (size < 1) return;
  const TGlobalsScope globals;
  // The answer scope makes any dialog that the port setup shows return Yes.
  const TAnswerScope answers; // a pseudo-terminal refuses the PC-IO's parity
  // More than the terminal's buffer would block the writer.
  const QByteArray sent = Bytes(data + 1, std::min<size_t>(size - 1, 2048));
  const int master = DeviceSide();
  std::unique_ptr<TSerialInterface> device;
  // data[0] % 5 picks the interface. For the last one, bit 7 sets the direction of port B, and the
  // pin list is rebuilt to match.
  switch (data[0] % 5) {
  case 0:
    device = std::make_unique<TCompuLab>();
    break;
  case 1:
    device = std::make_unique<TSios>();
    break;
  case 2:
    device = std::make_unique<TELVInterface>();
    break;
  case 3:
    device = std::make_unique<TCSI7002>();
    break;
  default:
    device = std::make_unique<TRavar_USB_IO24>();
    device->Ports[1]->Direction = data[0] & 0x80; // port B an output or an input
    RebuildPinList(*device);
  }
  // Only interfaces derived from TElvFramedInterface get the frame check at the end.
  const bool framed = dynamic_cast<TElvFramedInterface*>(device.get()) != nullptr;
  SetComPort(*device, 19);
  device->SimStart();
  const auto comm = GetComm(*device);
  Check(comm->IsOpen());
  tcflush(master, TCIOFLUSH); // nothing left over from the input before
  Check(write(master, sent.constData(), size_t(sent.size())) == sent.size());
  int idle = 0;
  while (idle < 20) {
    // Each step runs the device once and then discards its requests, so the terminal never fills.
    device->MachEsJetzt();
    Drain(master);
    // Every pin must stay within its own minimum and maximum after each step.
    for (const auto& port : device->Ports)
      for (const auto& pin : port->Pins)
        Check(pin->Value >= pin->Minimum && pin->Value <= pin->Maximum);
    if (comm->InQueue() > 0) {
      idle = 0;
    } else {
      ++idle;
      pollfd p{master, 0, 0};
      poll(&p, 1, 1);
    }
  }
  // Without a frame end no frame was whole: nothing may be set.
  if (framed && !sent.contains('\x04'))
    for (const auto& pin : device->Ports[1]->Pins)
      Check(pin->Value == 0.0L);
  device->SimStop();
  // The device is destroyed before posted events are delivered. No event from this input is then
  // left for the next one.
  device.reset();
  QCoreApplication::sendPostedEvents();
  Drain(master);
}

namespace {

// Collects every pin value, port by port and pin by pin. Comparing two such lists shows whether
// any pin changed.
std::vector<Extended> PinValues(const TIOInterface& device) {
  std::vector<Extended> values;
  for (const auto& port : device.Ports)
    for (const auto& pin : port->Pins)
      values.push_back(pin->Value);
  return values;
}

// The character is cast to uint8_t because isxdigit must not receive a negative char.
bool Hex(char c) { return std::isxdigit(uint8_t(c)) != 0; }

void FeedM232(uint8_t directions, const uint8_t* data, size_t size) {
  TM232 device;
  // Bit n of directions decides whether line n is built as an input. The IsInput table is then
  // copied to the first two ports.
  for (int line = 0; line < 8; ++line)
    device.BuildPins(line, directions >> line & 1);
  for (int phase : {0, 1})
    std::copy(device.IsInput, device.IsInput + 8, static_cast<TM232Port&>(*device.Ports[phase]).IsInput);
  auto& outputs = static_cast<TM232Port&>(*device.Ports[0]);
  auto& inputs = static_cast<TM232Port&>(*device.Ports[1]);
  auto& analogue = static_cast<TM232AInPort&>(*device.Ports[2]);
  // The same bytes go to every exchange; each keeps what it received since its
  // last 0x06, which ends its reply whatever came before it.
  QByteArray since;
  // Each byte goes to all three ports. Pins are read before and after, so any change can be traced
  // to that byte.
  for (size_t i = 0; i < size; ++i) {
    const std::vector<Extended> before = PinValues(device);
    const int channel = analogue.Channel;
    const TM232Reply ack = outputs.Take(data[i]);
    inputs.Take(data[i]);
    analogue.Take(data[i]);
    const std::vector<Extended> after = PinValues(device);
    const bool end = data[i] == 0x06;
    // A reply is whole when the byte is 0x06 and the bytes since the last 0x06 are two or three
    // hexadecimal digits. For example, "3F" followed by 0x06 is whole.
    const bool whole =
        end && (since.size() == 2 || since.size() == 3) && std::all_of(since.begin(), since.end(), Hex);
    for (size_t p = 0; p < after.size(); ++p) {
      // Every pin stays finite and within [0, 5], allowing a tiny margin above 5. A pin may change
      // only on a whole reply.
      Check(std::isfinite(double(after[p])) && after[p] >= 0.0L && after[p] < 5.0L + 1e-9L);
      if (after[p] != before[p]) Check(whole);
    }
    // Any byte other than 0x06 leaves the exchange Open. A 0x06 reports Whole when nothing came
    // since the last one, and Broken otherwise.
    Check(ack == (!end ? TM232Reply::Open : since.isEmpty() ? TM232Reply::Whole : TM232Reply::Broken));
    // The analogue channel moves on by one, wrapping at 6, with each 0x06 only.
    Check(analogue.Channel == (end ? (channel + 1) % 6 : channel));
    since = end ? QByteArray() : since + char(data[i]);
  }
}

void FeedWeather(uint8_t choice, const uint8_t* data, size_t size) {
  static constexpr uint8_t codes[] = {255, 0, 9, 18, 27, 36, 45, 54, 63, 64, 79, 88, 104, 111};
  TWettersensor device;
  // choice % 14 picks a code from the table. The sensor's pins are built for that code.
  const uint8_t code = codes[choice % std::size(codes)];
  device.BuildSensorPins(code);
  auto& port = static_cast<TWettersensorInPort&>(*device.Ports[0]);
  TFrameWindow window;
  port.Window = &window;
  // The last eight bytes, as a whole frame of this sensor would have them.
  QByteArray last;
  for (size_t i = 0; i < size; ++i) {
    const std::vector<Extended> before = PinValues(device);
    window.Take(data[i]);
    port.Decode();
    last = (last + char(data[i])).right(8);
    const std::vector<Extended> after = PinValues(device);
    // A frame counts as whole when its last byte is 0x03 and the low 7 bits of its second byte
    // equal the code. No 0x02 may appear after the first byte. Only then may a pin change.
    const bool whole = last.size() == 8 && last[7] == 0x03 && (uint8_t(last[1]) & 0x7F) == code &&
                       std::find(last.begin() + 1, last.end(), 0x02) == last.end();
    for (size_t p = 0; p < after.size(); ++p) {
      Check(std::isfinite(double(after[p])));
      if (after[p] != before[p]) Check(whole);
    }
  }
}

} // namespace

void FuzzBoxReplies(const uint8_t* data, size_t size) {
  SetUp();
  if (size < 2) return;
  // The low bit of the first byte picks the device. The second byte is the M232 line directions or
  // the sensor choice.
  if (data[0] & 1)
    FeedM232(data[1], data + 2, size - 2);
  else
    FeedWeather(data[1], data + 2, size - 2);
}

void FuzzSensorLines(const uint8_t* data, size_t size) {
  SetUp();
  if (size < 1) return;
  // Data is fed in pieces of data[0] % 64 + 1 bytes, so 1 to 64 bytes at a time.
  const size_t piece = data[0] % 64 + 1;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t count = size - 1;
  THT_Temp16 temperatures;
  THT_Feuchte humidity;
  for (TIOInterface* device :
       {static_cast<TIOInterface*>(&temperatures), static_cast<TIOInterface*>(&humidity)}) {
    // Both devices' first ports are handled through THT_Temp16AInPort.
    auto& group = static_cast<THT_Temp16AInPort&>(*device->Ports[0]);
    for (size_t at = 0; at < count; at += piece) {
      group.Receive(bytes + at, int(std::min(piece, count - at)));
      // One line is parsed after each piece. The loop below then parses every remaining line until
      // none is left.
      group.ParseNextLine();
    }
    while (group.ParseNextLine()) {
    }
    for (const auto& pin : group.Pins) {
      // Four hexadecimal digits in hundredths (two hundredths for the humidity).
      Check(pin->Value >= -327.68L && pin->Value <= 327.67L);
      // Names taken from the lines never exceed 40 characters.
      Check(pin->LongName.size() <= 40);
    }
  }
  TFT_Intelligent alone;
  TFT_IntelligentExtension extended;
  for (TFT_Intelligent* device : {&alone, static_cast<TFT_Intelligent*>(&extended)}) {
    // XOR with 0x0C flips between 0xC5 and 0xC9. The first piece is therefore taken as the answer
    // to 0xC9 and the second as the answer to 0xC5.
    uint8_t command = 0xC5;
    for (size_t at = 0; at < count; at += piece) {
      const std::vector<Extended> before = PinValues(*device);
      const int length = int(std::min(piece, count - at));
      command ^= 0x0C; // C5 and C9 alternate; the extension's C6 and CA the same way
      // An accepted reply leaves the last port's pins within 0 to 100. A refused one must change
      // no pin.
      if (device->TakeReply(data + 1 + at, length, command)) {
        for (const auto& pin : device->Ports.back()->Pins)
          Check(pin->Value >= 0.0L && pin->Value <= 100.0L);
      } else {
        Check(PinValues(*device) == before);
      }
    }
  }
}
