// The front-panel window: the record of old projects, pages and page activation,
// and the settings files.
#include "core/globals.h"
#include "frontpanel/bt_fpactivate.h"
#include "frontpanel/design.h"
#include "frontpanel/dialogs_fpl.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/frontplatte.h"
#include "frontpanel/registration.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FrontPanelWindow : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void SetUp() override {
    SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages << r.Text;
      return answer;
    });
  }
  void TearDown() override { SetMessageDlgHandler(nullptr); }

  TSchalter& AddSwitch(const QString& caption, int page = 0) {
    auto* s = static_cast<TSchalter*>(window.RootDesign().AddElement("TSchalter"));
    s->SetCaption(caption);
    s->SetFrontplattenNR(page);
    return *s;
  }

  TFrontplatte window;
  QStringList messages;
  int answer = mrNo;
};

TEST_F(FrontPanelWindow, VersionTwoRecordGivesOnePageAndOldOptions) {
  TMemoryStream stream;
  TWriter writer(stream);
  for (int16_t v : {10, 20, 300, 200})
    writer.WriteRawInt16(v);
  writer.WriteShortString("Anlage", 50);
  stream.SetPosition(0);
  TReader reader(stream);
  TFrontPanelRecord record;
  record.Read(reader, 2);
  window.ApplyRecord(record);
  ASSERT_EQ(window.Tabs().count(), 1);
  EXPECT_TRUE(window.Tabs().tabText(0) == "Frontplatte 1" || window.Tabs().tabText(0) == "Front panel 1");
  EXPECT_TRUE(window.Options().cb_skalierbar);
  EXPECT_TRUE(window.Options().ShowHint);
  EXPECT_EQ(uint32_t(window.Record().Color), 0x8000000Fu);
  EXPECT_EQ(window.windowTitle(), "Anlage");
}

TEST_F(FrontPanelWindow, PagesActivateAndOnlyEmptyOnesGo) {
  TSchalter& s = AddSwitch("S1", 2);
  window.CheckeFrontplattenNummern();
  ASSERT_EQ(window.Tabs().count(), 3);
  window.ActivatePage(0);
  window.show();
  EXPECT_FALSE(s.isVisible());
  window.ActivatePage(2);
  EXPECT_EQ(window.Tabs().currentIndex(), 2);
  EXPECT_TRUE(s.isVisible());
  window.ActivatePage(7); // beyond the pages: ignored, never a blank panel
  EXPECT_EQ(window.Tabs().currentIndex(), 2);

  EXPECT_FALSE(window.DeletePage());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0] == "Es können nur leere Frontplatten gelöscht werden!" ||
              messages[0] == "Only empty front panels can be deleted!");
  window.ActivatePage(1);
  EXPECT_TRUE(window.DeletePage());
  EXPECT_EQ(window.Tabs().count(), 2);
  EXPECT_EQ(s.FrontplattenNR, 1) << "later pages move down";
}

TEST_F(FrontPanelWindow, SettingsFileRoundTripAndChecks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.EST");
  {
    TIniFile stale(path);
    stale.WriteString("MainModul.OLD", "Status", "1");
    stale.UpdateFile();
  }
  TSchalter& s1 = AddSwitch("S1");
  TSchalter& s2 = AddSwitch("S2");
  s1.SetEingeschaltet(true);
  window.SaveSettings(path, "/lab/motor.prj");
  {
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Tessovar", "Project", ""), "MOTOR");
    EXPECT_FALSE(ini.SectionExists("MainModul.OLD")) << "stale sections are removed";
    EXPECT_TRUE(ini.ReadBool("MainModul.S1", "Status", false));
  }
  s1.SetEingeschaltet(false);
  s2.SetEingeschaltet(true);
  EXPECT_TRUE(window.LoadSettings(path));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(s1.Eingeschaltet());
  EXPECT_FALSE(s2.Eingeschaltet());

  // Another project's file: warned; No changes nothing.
  s2.SetCaption("S9");
  s1.SetEingeschaltet(false);
  EXPECT_TRUE(window.LoadSettings(path));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_FALSE(s1.Eingeschaltet());

  const QString empty = dir.filePath("empty.EST");
  { TIniFile(empty).WriteString("Other", "x", "1"); }
  messages.clear();
  EXPECT_FALSE(window.LoadSettings(empty));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0] == "No valid setting found in this file!" ||
              messages[0] == "Diese Datei enthält keine gültigen Einstellungen!");
}

TEST_F(FrontPanelWindow, DefaultSettingsFileBesideTheProject) {
  EXPECT_EQ(DefaultSettingsFile("C:\\Lab\\motor.prj"), "C:\\Lab\\MOTOR_Default.set");
  EXPECT_EQ(DefaultSettingsFile("/lab/motor.prj"), "/lab/MOTOR_Default.set");
  QTemporaryDir dir;
  const QString project = dir.filePath("anlage.prj");
  TSchalter& s = AddSwitch("S1");
  s.SetEingeschaltet(true);
  window.SaveDefaultSettings(project);
  s.SetEingeschaltet(false);
  window.LoadDefaultSettings(project);
  EXPECT_TRUE(s.Eingeschaltet());
  EXPECT_TRUE(QFile::exists(dir.filePath("ANLAGE_Default.set")));
}

} // namespace

namespace {

TEST_F(FrontPanelWindow, PageActivationAtTheFallingEdgeOnly) {
  AddSwitch("S1", 2);
  window.CheckeFrontplattenNummern();
  window.ActivatePage(0);
  TBTFPActivate activate;
  EXPECT_EQ(activate.Inputs[0].Name, "|CLK");
  activate.PageNumber = 3;
  Extended level = LogicLow;
  activate.InputCells[0] = &level;
  activate.Reset();
  activate.Calculate();
  EXPECT_EQ(window.Tabs().currentIndex(), 0) << "held low from the start";
  level = LogicHigh;
  activate.Calculate();
  EXPECT_EQ(window.Tabs().currentIndex(), 0) << "a rising edge does nothing";
  level = LogicLow;
  activate.Calculate();
  EXPECT_EQ(window.Tabs().currentIndex(), 2);

  activate.PageNumber = 9; // beyond the pages: ignored
  level = LogicHigh;
  activate.Calculate();
  level = LogicLow;
  activate.Calculate();
  EXPECT_EQ(window.Tabs().currentIndex(), 2);

  TMemoryStream stream;
  TWriter writer(stream);
  activate.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TBTFPActivate copy;
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(copy.PageNumber, 9);
  EXPECT_TRUE(copy.GetInfoText().endsWith("# 9"));
}

} // namespace

namespace {

TEST_F(FrontPanelWindow, RenameThroughTheTitleDialog) {
  QString preset;
  SetShowModalHandler([&preset](QDialog& dialog) {
    auto* edit = dialog.findChild<QLineEdit*>("Titel");
    preset = edit->text();
    edit->setText(QString(60, 'x')); // the edit takes 50
    return int(mrOk);
  });
  window.RenamePage();
  SetShowModalHandler(nullptr);
  EXPECT_TRUE(preset == "Frontplatte 1" || preset == "Front panel 1");
  EXPECT_EQ(window.Tabs().tabText(0), QString(50, 'x'));
  window.SetTitle(QString(70, 'T'));
  EXPECT_EQ(window.Record().Title, QString(50, 'T'));
}

} // namespace

namespace {

TEST_F(FrontPanelWindow, PropertiesDialogAppliesOnOkAndKeepsItselfReachable) {
  window.SetRunMode(true);
  SetShowModalHandler([](QDialog& dialog) {
    auto* d = static_cast<TFplDlg*>(&dialog);
    EXPECT_FALSE(d->cb_Setup->isEnabled()) << "can't be cleared in the run look";
    d->cb_Print->setChecked(false);
    d->HelpFileEdit->setText("anleitung.pdf");
    d->HelpFileEdit->textEdited("anleitung.pdf");
    return int(mrCancel);
  });
  window.SetupBtnClick();
  EXPECT_TRUE(window.Options().cb_Print);
  SetShowModalHandler([](QDialog& dialog) {
    auto* d = static_cast<TFplDlg*>(&dialog);
    d->cb_Print->setChecked(false);
    d->HelpFileEdit->textEdited("anleitung.pdf");
    d->HelpFileEdit->setText("anleitung.pdf");
    EXPECT_TRUE(d->cb_Help->isChecked()) << "typing a help document ticks its box";
    return int(mrOk);
  });
  window.SetupBtnClick();
  SetShowModalHandler(nullptr);
  EXPECT_FALSE(window.Options().cb_Print);
  EXPECT_TRUE(window.Options().cb_Help);
  EXPECT_EQ(window.Record().HelpFile, "anleitung.pdf");
  window.SetRunMode(false);
}

} // namespace
