// The logic analyser: its settings block and what reading it refuses, the
// sample clocks and triggers, channel names and colours, element record and
// settings, traces and printout.
#include "component_fixture.h"

#include "core/text.h"
#include "frontpanel/design.h"
#include "instruments/analyser_settings.h"
#include "instruments/analyser_window.h"
#include "instruments/bt_analyser.h"
#include "instruments/fp_analyser.h"
#include "instruments/registration.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(AnalyserSettings, BlockLayout) {
  TAnalyserSettings s;
  const QByteArray block = s.Block();
  // 260 bytes: 8 names of 31 bytes each (a length byte and up to 30 characters), filling bytes 0
  // to 247, then the fields checked below.
  ASSERT_EQ(block.size(), 260);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(block[31 * i], 6) << "name " << i;
    EXPECT_EQ(block.mid(31 * i + 1, 6), QByteArray("Data ") + char('0' + i));
  }
  // Three one-byte clock flags; the defaults have the first set and the other two clear.
  EXPECT_EQ(block.mid(248, 3), QByteArray("\x01\x00\x00", 3));
  EXPECT_EQ(block.mid(251, 5), QByteArray(5, '\0')) << "indices 0 and the spare byte";
  // Two 16-bit little-endian values, both 40.
  EXPECT_EQ(block.mid(256, 4), QByteArray("\x28\x00\x28\x00", 4)) << "left and top 40";

  TMemoryStream stream;
  TWriter w(stream);
  s.Names[3] = "Takt";
  s.SysClock = false;
  s.ExtClock = true;
  s.SysIndex = 4;
  s.Trigger = 6;
  s.Fill = true;
  s.Colours[7] = RGB(1, 2, 3);
  s.Write(w);
  stream.SetPosition(0);
  TReader r(stream);
  // Version 3 reads the block and the fields written after it; Remaining 0 shows that all of it
  // was read.
  const TAnalyserSettings back = TAnalyserSettings::Read(r, 3);
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(back.Names[3], "Takt");
  EXPECT_FALSE(back.SysClock);
  EXPECT_TRUE(back.ExtClock);
  EXPECT_EQ(back.SysIndex, 4);
  EXPECT_EQ(back.Trigger, 6);
  // The default width and height, 400 by 310, come back from the version 3 record.
  EXPECT_EQ(back.Width, 400);
  EXPECT_EQ(back.Height, 310);
  EXPECT_TRUE(back.Fill);
  EXPECT_EQ(back.Colours[7], RGB(1, 2, 3));
  EXPECT_EQ(back.Colours[0], TColor(0x00FF00));
}

TEST(AnalyserSettings, OlderFilesHoldOnlyTheBlock) {
  TAnalyserSettings s;
  s.Trigger = 4;
  s.Fill = true;
  TMemoryStream stream;
  stream.Write(s.Block().constData(), 260);
  stream.SetPosition(0);
  TReader r(stream);
  // Version 2 reads only the 260-byte block, so Trigger and Fill set before writing do not come
  // back.
  const TAnalyserSettings old = TAnalyserSettings::Read(r, 2);
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(old.Trigger, 0);
  EXPECT_FALSE(old.Fill);
  // For version 2 the size falls back to 300 by 165, not the 400 by 310 of the defaults.
  EXPECT_EQ(old.Width, 300);
  EXPECT_EQ(old.Height, 165);
}

TEST(AnalyserSettings, OutsideDataIsRefusedNamingTheOffset) {
  // Each case changes the written record of the defaults, read from offset 10.
  const struct {
    const char* what;
    std::function<void(QByteArray&)> change;
    QString message; // empty: read, with the check below
  } cases[] = {
      {"short block", [](QByteArray& b) { b.truncate(10 + 200); },
       "a block of 200 bytes instead of 260 at offset 10"},
      {"clock flag 2", [](QByteArray& b) { b[10 + 249] = 2; }, "clock flag 2 at offset 259"},
      {"negative flag", [](QByteArray& b) { b[10 + 250] = char(0xFF); }, "clock flag -1 at offset 260"},
      {"width", [](QByteArray& b) { b.replace(10 + 262, 3, QByteArray("\x04\x40\x9C\x00\x00", 5)); },
       "window size 40000 at offset 272"},
      {"height", [](QByteArray& b) { b.replace(10 + 265, 3, QByteArray("\x03\xFF\xFF", 3)); },
       "window size -1 at offset 275"},
  };
  TAnalyserSettings defaults;
  TMemoryStream record;
  TWriter w(record);
  defaults.Write(w);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Ten filler bytes before the record make each offset in the message the stream position:
    // record offset 249 is reported as 259.
    QByteArray bytes = QByteArray(10, 'x') + record.Data();
    c.change(bytes);
    TMemoryStream stream(bytes);
    stream.SetPosition(10);
    TReader r(stream);
    // Every case must raise EStreamError, and its message names the bad value together with its
    // offset.
    const auto error = Thrown<EStreamError>([&] { TAnalyserSettings::Read(r, 3); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->Message().contains(c.message)) << error->what();
  }
  // A name of 40 characters is cut to 30; a trigger beyond the channels becomes the last.
  QByteArray bytes = record.Data();
  // Byte 0 is the first name's length; 40 is more than 30, yet the name is read and cut to 30
  // characters.
  bytes[0] = 40;
  bytes[261] = 99; // the trigger index, an Int8 after its tag
  TMemoryStream stream(bytes);
  TReader r(stream);
  const TAnalyserSettings s = TAnalyserSettings::Read(r, 3);
  EXPECT_EQ(s.Names[0].size(), 30);
  // 99 becomes 10, the last of the 11 trigger entries, instead of raising an error.
  EXPECT_EQ(s.Trigger, 10);
}

class Analyser : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    // The base setup runs first; the instrument classes are registered once for the whole suite.
    ApplicationTest::SetUpTestSuite();
    RegisterInstrumentClasses();
  }
  void SetUp() override {
    design.SetisEditing(false); // instruments are operated in the run look
    // The element must exist and be bound before Reset, because the window that W() returns
    // belongs to it.
    analyser.Element = design.AddElement(analyser.ElementClass);
    ASSERT_NE(analyser.Element, nullptr);
    analyser.ElementBound();
    analyser.Reset();
  }
  TMyAnalyser& W() { return *analyser.Window(); }
  TFP_Analyser& E() { return *static_cast<TFP_Analyser*>(static_cast<TFP_Element*>(analyser.Element)); }
  // One step: the data byte, "|Trg" and "|Ext".
  void Step(uint8_t data, bool trg = false, bool ext = false) {
    std::string levels;
    for (int i = 0; i < 8; ++i)
      levels += (data >> i) & 1 ? '1' : '0';
    levels += trg ? '1' : '0';
    levels += ext ? '1' : '0';
    in.Apply(analyser, levels);
    analyser.Calculate();
  }
  // The data byte that sample `i` recorded.
  int Sampled(int i) {
    int data = 0;
    for (int c = 0; c < 8; ++c)
      data |= W().Display[c]->Level[i] << c;
    return data;
  }

  TDesign design;
  TBT_Analyser analyser;
  DrivenInputs in;
};

TEST_F(Analyser, SystemClockSamplesEveryOrEverySecondStep) {
  W().SetTriggerIndex(1); // loop
  const struct {
    int index;
    std::vector<int> samples; // the step number that each sample took
  } cases[] = {{0, {0, 1, 2, 3, 4, 5}}, {1, {1, 3, 5, 7, 9, 11}}, {2, {3, 7, 11, 15, 19, 23}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    analyser.Reset();
    W().CB_Systemtakt->setCurrentIndex(c.index);
    for (int k = 0; k < 24; ++k)
      Step(uint8_t(k));
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(Sampled(i), c.samples[size_t(i)]) << "sample " << i;
  }
  EXPECT_EQ(W().CB_Systemtakt->itemText(1), "1/2 ");
}

TEST_F(Analyser, ExternalClockTakesFallingEdgesOnly) {
  W().SetTriggerIndex(1);
  W().RB_Ext->setChecked(true);
  const struct {
    uint8_t data;
    bool ext;
  } steps[] = {{1, false}, {2, true}, {3, true}, {4, false}, {5, false}, {6, true}, {7, false}};
  for (const auto& s : steps)
    Step(s.data, false, s.ext);
  EXPECT_EQ(Sampled(0), 4);
  EXPECT_EQ(Sampled(1), 7);
  // Two of the 100 samples are taken, so the progress bar width is the bar's width times 2/100,
  // rounded.
  EXPECT_EQ(W().Progress(), int(std::lround(W().P_Fortschritt->width() * 2 / 100.0)));
}

TEST_F(Analyser, TimeClockCountsTicksWhileRecording) {
  W().SetTriggerIndex(1);
  W().RB_Time->setChecked(true);
  W().CB_TimeBase->setCurrentIndex(1); // 2 ticks per sample
  // Two ticks after step 1 make step 3 the first sample; step 4 follows no tick and is skipped,
  // and two more ticks make step 5 the next sample.
  Step(1);
  analyser.Tick();
  Step(2);
  analyser.Tick();
  Step(3);
  Step(4);
  analyser.Tick();
  analyser.Tick();
  Step(5);
  EXPECT_EQ(Sampled(0), 3);
  EXPECT_EQ(Sampled(1), 5);
}

TEST_F(Analyser, TriggersStartTheSweep) {
  // Manual: only after the button.
  W().SetTriggerIndex(0);
  EXPECT_FALSE(W().SB_Start->isHidden());
  Step(0);
  EXPECT_FALSE(W().Aufnahme());
  // The click sets ManualTrigger; the next step starts the sweep and clears the flag again.
  W().SB_Start->click();
  Step(0);
  EXPECT_TRUE(W().Aufnahme());
  EXPECT_FALSE(W().ManualTrigger);
  // "|Trg" rising, then falling.
  analyser.Reset();
  W().SetTriggerIndex(2);
  EXPECT_TRUE(W().SB_Start->isHidden());
  Step(0, true);
  // The remembered "|Trg" level starts low, so a high level in the very first step already counts
  // as a rise.
  EXPECT_TRUE(W().Aufnahme()) << "the previous level starts at 0";
  analyser.Reset();
  W().SetTriggerPositiv(false);
  Step(0, true);
  EXPECT_FALSE(W().Aufnahme());
  Step(0, false);
  EXPECT_TRUE(W().Aufnahme());
  // A channel that never changes never starts a sweep, in either direction.
  for (bool positive : {true, false})
    for (int mode = 3; mode <= 10; ++mode) {
      analyser.Reset();
      W().SetTriggerPositiv(positive);
      W().SetTriggerIndex(mode);
      for (int k = 0; k < 5; ++k)
        Step(0xFF);
      EXPECT_EQ(W().Aufnahme(), positive) << mode << ": only the first step sees a rise from 0";
    }
  analyser.Reset();
  W().SetTriggerPositiv(true);
  W().SetTriggerIndex(5); // channel 2
  Step(0xFB);
  Step(0xFB);
  EXPECT_FALSE(W().Aufnahme());
  // Channel 2 is bit 2: 0xFB keeps it low, and 0x04 raises it.
  Step(0x04);
  EXPECT_TRUE(W().Aufnahme());
}

TEST_F(Analyser, SweepEndsAfterAHundredSamples) {
  W().SetTriggerIndex(0);
  W().SB_Start->click();
  for (int k = 0; k < 100; ++k)
    Step(uint8_t(k));
  // The hundredth sample ends the sweep and resets progress to 0, and the samples are kept.
  EXPECT_FALSE(W().Aufnahme());
  EXPECT_EQ(W().Progress(), 0);
  EXPECT_EQ(Sampled(99), 99);
  Step(0xFF);
  // A finished manual sweep waits for the button again, so this step records nothing and sample 0
  // stays 0.
  EXPECT_FALSE(W().Aufnahme()) << "manual again";
  EXPECT_EQ(Sampled(0), 0);
}

TEST_F(Analyser, RenamingAChannelRenamesItsTriggerEntry) {
  // 11 entries: entry 2 is "Extern" and channel n sits at entry n+3.
  EXPECT_EQ(W().TriggerCombo->count(), 11);
  EXPECT_EQ(W().TriggerCombo->itemText(2), "Extern");
  EXPECT_EQ(W().TriggerCombo->itemText(5), "Data 2");
  W().SetTriggerIndex(5);
  // The replacement dialog answers at once, changing the text and the font height.
  SetEditLabelDialog([](QString& text, TFont& font) {
    text = "Takt";
    font.Height = 20;
    return true;
  });
  W().Label[2]->Edit();
  SetEditLabelDialog(nullptr);
  EXPECT_EQ(W().TriggerCombo->itemText(5), "Takt");
  EXPECT_EQ(W().TriggerCombo->currentIndex(), 5) << "the selection stays";
  EXPECT_EQ(W().Label[2]->LabelFont.Height, 20);
  EXPECT_EQ(analyser.CurrentSettings().Names[2], "Takt");
}

// A name the record can't hold is refused, not cut short: the dialog opens
// again on what was typed, and the name stays until one fits.
TEST_F(Analyser, AChannelNameTooLongForTheRecordIsRefused) {
  const QString tooLong = QString(31, QLatin1Char('x')), fits = QString(30, QLatin1Char('y'));
  QStringList offered, messages;
  SetEditLabelDialog([&](QString& text, TFont&) {
    offered << text;
    // The third dialog call is the cancel; the first returns the name that is too long and the
    // second one that fits.
    if (offered.size() == 3) return false;
    text = offered.size() == 1 ? tooLong : fits;
    return true;
  });
  const HandlerScope answer(&SetMessageDlgHandler, [&](const TMessageRequest& r) {
    messages << r.Text;
    return int(mrOk);
  });
  // First edit: "Data 3" is offered and 31 characters come back, which is refused; the dialog
  // reopens on that text and 30 characters are accepted. Second edit: the dialog opens on those 30
  // characters and is cancelled.
  W().Label[3]->Edit();
  W().Label[3]->Edit();
  SetEditLabelDialog(nullptr);
  EXPECT_EQ(offered, QStringList({"Data 3", tooLong, fits}));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.value(0).contains(tooLong) && messages.value(0).contains("30"))
      << messages.value(0).toStdString();
  EXPECT_EQ(W().Label[3]->text(), fits) << "and cancel keeps it";
  EXPECT_EQ(analyser.CurrentSettings().Names[3], fits);
}

TEST_F(Analyser, RecordCarriesTheWindowsSettings) {
  W().RB_Time->setChecked(true);
  W().CB_TimeBase->setCurrentIndex(3);
  // Entry 7 is channel 4, which is why renaming Label[4] shows up in entry 7 after loading.
  W().SetTriggerIndex(7);
  W().SetFill(true);
  W().Display[1]->Colour = RGB(200, 0, 0);
  W().Label[4]->setText("Clock");
  TMemoryStream stream;
  TWriter w(stream);
  analyser.SaveToStream(w);
  stream.SetPosition(0);
  TReader r(stream);
  TBT_Analyser copy;
  copy.LoadFromStream(r, 3);
  EXPECT_EQ(stream.Remaining(), 0);
  copy.Element = design.AddElement(copy.ElementClass);
  copy.ElementBound();
  TMyAnalyser& c = *copy.Window();
  EXPECT_TRUE(c.RB_Time->isChecked());
  EXPECT_EQ(c.ClockSource(), 1);
  EXPECT_EQ(c.CB_TimeBase->currentIndex(), 3);
  EXPECT_EQ(c.TriggerIndex(), 7);
  EXPECT_TRUE(c.cb_Fill->isChecked());
  // Fill is set on every channel display, so channel 5 has it too.
  EXPECT_TRUE(c.Display[5]->Fill);
  EXPECT_EQ(c.Display[1]->Colour, RGB(200, 0, 0));
  EXPECT_EQ(c.TriggerCombo->itemText(7), "Clock");
  copy.ComponentNumber = 2;
  LanguageScope english(1);
  copy.SetWindowCaption();
  EXPECT_EQ(c.windowTitle(), "Logic analyser [2]");
  // The window refuses to close.
  EXPECT_FALSE(c.close());
}

TEST_F(Analyser, ElementRecordAndSettingsKeys) {
  E().setGeometry(10, 20, 500, 330);
  TMemoryStream stream;
  TWriter w(stream);
  E().SaveToStream(w);
  stream.SetPosition(0);
  TReader r(stream);
  TFP_Analyser copy;
  copy.LoadFromStream(r, 3);
  EXPECT_EQ(copy.size(), QSize(500, 330));

  QTemporaryDir dir;
  TIniFile ini(dir.filePath("panel.set"));
  E().SetCaption("AN1");
  W().SetTriggerPositiv(false);
  W().RB_Ext->setChecked(true);
  W().CB_Systemtakt->setCurrentIndex(6);
  W().Label[0]->setText("Reset");
  W().Display[7]->Colour = RGB(0, 0, 255);
  E().SaveState(ini, "MainModul");
  const QStringList keys = ini.ReadSection("MainModul.AN1");
  // 24 keys: 8 for the window as a whole, then a name and a colour for each of the 8 channels.
  ASSERT_EQ(keys.size(), 24);
  EXPECT_EQ(keys.mid(0, 10),
            QStringList({"TriggerPositiv", "ToolsVisible", "TriggerSignal", "SysClock", "TimeClock",
                         "ExtClock", "SysClockIndex", "TimeClockIndex", "ChName0", "ChColour0"}));
  TBT_Analyser other;
  other.Element = design.AddElement(other.ElementClass);
  other.ElementBound();
  auto& element = *static_cast<TFP_Analyser*>(static_cast<TFP_Element*>(other.Element));
  element.SetCaption("AN1");
  // With true, LoadState fails once a key such as ChColour7 is missing; with false it loads what
  // is present.
  EXPECT_TRUE(element.LoadState(ini, "MainModul", true));
  ini.DeleteKey("MainModul.AN1", "ChColour7");
  EXPECT_FALSE(element.LoadState(ini, "MainModul", true));
  EXPECT_TRUE(element.LoadState(ini, "MainModul", false));
  TMyAnalyser& o = *other.Window();
  EXPECT_FALSE(o.TriggerPositiv());
  // Clock source 2 is the external clock that RB_Ext selected.
  EXPECT_EQ(o.ClockSource(), 2);
  EXPECT_EQ(o.CB_Systemtakt->currentIndex(), 6);
  // Channel 0's name appears at trigger entry 3.
  EXPECT_EQ(o.TriggerCombo->itemText(3), "Reset");
  EXPECT_EQ(o.Display[7]->Colour, TColor(0x00FF00)) << "a missing key keeps the current value";
}

TEST_F(Analyser, TraceEndsShortOfTheRightEdgeAndFillsHighStretches) {
  TKanalDisplay& d = *W().Display[0];
  for (int i = 0; i < 100; ++i)
    d.Level[i] = i >= 50;
  QImage image(202, 20, QImage::Format_RGB32);
  const auto render = [&](bool fill) {
    image.fill(Qt::black);
    QPainter p(&image);
    d.PaintTrace(p, 202, 20, Qt::green, fill);
  };
  render(false);
  EXPECT_EQ(image.pixel(10, 19), QColor(Qt::green).rgb()) << "low at the bottom";
  // Sample i begins at column i * 202 / 101, so the rise is drawn at 100.
  EXPECT_EQ(image.pixel(100, 10), QColor(Qt::green).rgb()) << "the rise at column 50 * 202 / 101";
  EXPECT_EQ(image.pixel(150, 0), QColor(Qt::green).rgb()) << "high at the top";
  EXPECT_EQ(image.pixel(196, 0), QColor(Qt::green).rgb()) << "the last sample ends at 99 * 202 / 101";
  // Sample 99 ends at column 198, so columns to its right stay black.
  EXPECT_EQ(image.pixel(199, 0), QColor(Qt::black).rgb());
  render(true);
  // Fill paints the area under a high stretch white and leaves low stretches black.
  EXPECT_EQ(image.pixel(150, 10), QColor(Qt::white).rgb());
  EXPECT_EQ(image.pixel(50, 10), QColor(Qt::black).rgb());
}

TEST_F(Analyser, PrintoutInColourAndBlackAndWhite) {
  E().resize(400, 310);
  W().resize(400, 310);
  W().PB_Display->resize(278, 310);
  W().LayoutDisplays();
  for (TKanalDisplay* d : W().Display)
    for (int i = 0; i < 100; ++i)
      d->Level[i] = (i / 10) & 1;
  const auto render = [&](bool bw) {
    QImage page(400, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    // The printout is drawn at (40, 40) at scale 1, the last field choosing black and white.
    W().DrawTo(p, {TPrintTarget::Bitmap, 1.0, QPoint(40, 40), bw});
    return page;
  };
  const auto coloured = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.red() != c.green() || c.green() != c.blue();
      }
    return n;
  };
  EXPECT_GT(coloured(render(false)), 100);
  // In black and white no pixel may have unequal red, green and blue.
  EXPECT_EQ(coloured(render(true)), 0);
  EXPECT_EQ(render(true).pixel(40, 40), qRgb(0, 0, 0)) << "the frame";
}

} // namespace

namespace {

TEST_F(Analyser, MeasuringLineFollowsTheRightOrMiddleButton) {
  E().resize(400, 310);
  E().show();
  QWidget& display = *W().PB_Display;
  TKanalDisplay& channel = *W().Display[2];
  // A left press starts no measuring line.
  QTest::mousePress(&display, Qt::LeftButton, {}, QPoint(80, 40));
  EXPECT_FALSE(W().Measuring()) << "the left button does nothing";
  QTest::mouseRelease(&display, Qt::LeftButton, {}, QPoint(80, 40));
  QTest::mousePress(&display, Qt::RightButton, {}, QPoint(80, 40));
  EXPECT_TRUE(W().Measuring());
  // A right press starts the line at the press position and the release ends it.
  EXPECT_EQ(W().MeasureX(), 80);
  QTest::mouseRelease(&display, Qt::RightButton, {}, QPoint(80, 40));
  EXPECT_FALSE(W().Measuring());
  // From a channel display the line is placed in the display area's coordinates.
  QTest::mousePress(&channel, Qt::MiddleButton, {}, QPoint(15, 5));
  // A middle press on a channel display places the line at the channel's own offset, 60, plus the
  // press position 15.
  EXPECT_EQ(W().MeasureX(), channel.x() + 15);
  EXPECT_EQ(channel.x(), 60);
  QTest::mouseRelease(&channel, Qt::MiddleButton, {}, QPoint(15, 5));
  EXPECT_FALSE(W().Measuring());
}

} // namespace
