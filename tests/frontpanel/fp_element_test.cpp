// Element base and designer: the base record and its version gate, section
// names, element creation, pages, hit tests, stacking, alignment and the
// decorations record.
#include "frontpanel/design.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/registration.h"
#include "platform/ini.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Designer : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void SetUp() override { design.resize(400, 300); }
  TDesign design;
};

QByteArray BaseRecord(TFP_Element& element) {
  TMemoryStream stream;
  TWriter writer(stream);
  element.TFP_Element::SaveToStream(writer);
  return stream.Data();
}

TEST_F(Designer, BaseRecordBytesAndVersionGate) {
  TPLED led;
  led.ZOrder = 1;
  led.FrontplattenNR = 2;
  led.Hint = QStringLiteral("abc");
  led.Editierbar = true;
  // Int8 1, False, Int8 2, String "abc", True.
  EXPECT_EQ(BaseRecord(led), QByteArray::fromHex("0201080202060361626309"));

  TMemoryStream stream(BaseRecord(led));
  TReader reader(stream);
  TPLED old;
  old.TFP_Element::LoadFromStream(reader, 2);
  EXPECT_EQ(old.ZOrder, 1);
  EXPECT_EQ(old.FrontplattenNR, 0);
  EXPECT_TRUE(old.Hint.isEmpty());
  EXPECT_FALSE(old.Editierbar);
  EXPECT_EQ(stream.Position(), 3) << "a version-2 record ends after the transparency";
}

TEST_F(Designer, MatchesSectionExactly) {
  TFP_Element* led = design.AddElement(QStringLiteral("TPLed"));
  led->SetCaption(QStringLiteral("LED3"));
  EXPECT_TRUE(led->MatchesName(QStringLiteral("MainModul"), QStringLiteral("MainModul.LED3")));
  EXPECT_FALSE(led->MatchesName(QStringLiteral("MainModul"), QStringLiteral("mainmodul.led3")));
  design.SetCaption(QStringLiteral("M1"));
  EXPECT_TRUE(design.MatchesName(QStringLiteral("MainModul"), QStringLiteral("MainModul.M1.LED3")));
}

TEST_F(Designer, AddsOnActivePageAtSixteen) {
  design.SetAktiveFrontplatte(1);
  TFP_Element* led = design.AddElement(QStringLiteral("TPLed"));
  ASSERT_NE(led, nullptr);
  EXPECT_EQ(led->pos(), QPoint(16, 16));
  EXPECT_EQ(led->FrontplattenNR, 1);
  EXPECT_TRUE(led->UserEdit());
  EXPECT_TRUE(led->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(led->isEnabled());
  EXPECT_EQ(design.AddElement(QStringLiteral("TNoSuchElement")), nullptr);

  design.SetisEditing(false);
  EXPECT_FALSE(led->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(Designer, PagesAndHitTests) {
  TFP_Element* a = design.AddElement(QStringLiteral("TPLed"));
  TFP_Element* b = design.AddElement(QStringLiteral("TPLed"));
  b->SetFrontplattenNR(1);
  design.ShowActivePanel();
  design.show();
  EXPECT_EQ(design.HitTest(QPoint(20, 20)), 0) << "the element of another page is hidden";
  design.SetAktiveFrontplatte(1);
  EXPECT_EQ(design.HitTest(QPoint(20, 20)), 1);
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(design.HitTest(QPoint(200, 200)), -1);
}

TEST_F(Designer, AlignsToLastSelected) {
  TFP_Element* e[3];
  const int lefts[3] = {10, 50, 30};
  for (int i = 0; i < 3; ++i) {
    e[i] = design.AddElement(QStringLiteral("TPLed"));
    e[i]->move(lefts[i], 20 + 30 * i);
  }
  design.show();
  for (int i = 0; i < 3; ++i)
    design.SelectElement(i);
  design.AlignSelection(0);
  for (TFP_Element* element : e)
    EXPECT_EQ(element->x(), 30);
  EXPECT_TRUE(design.Selection().empty());
}

TEST_F(Designer, StackingNumbersFollowTheList) {
  TFP_Element* a = design.AddElement(QStringLiteral("TPLed"));
  TFP_Element* b = design.AddElement(QStringLiteral("TPLed"));
  design.show();
  design.SelectElement(0);
  design.ToFront();
  EXPECT_EQ(design.Elements().back(), a);
  EXPECT_EQ(a->ZOrder, 2);
  EXPECT_EQ(b->ZOrder, 1);
  a->ZOrder = 1;
  b->ZOrder = 2;
  design.RestoreZOrder();
  EXPECT_EQ(design.Elements().back(), b);
}

TEST_F(Designer, UnknownDecorationEndsTheRead) {
  struct Case {
    QByteArray bytes;
    const char* message;
  };
  auto stream = [](int count, const char* name) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteInteger(count);
    if (name) w.WriteString(QLatin1String(name));
    return s.Data();
  };
  const Case cases[] = {{stream(1, "TMystery"), "TMystery"},
                        {stream(1, "TSchalter"), "TSchalter"},
                        {stream(-1, nullptr), "Invalid decoration count"},
                        {stream(100000, nullptr), "Invalid decoration count"}};
  for (const Case& c : cases) {
    TMemoryStream s(c.bytes);
    TReader reader(s);
    const QString message = MessageOf<EStreamError>([&] { design.LoadDecorations(reader, 3); });
    EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
  }
  EXPECT_TRUE(design.Elements().empty());
}

TEST_F(Designer, ElementRecordRoundTrip) {
  TFP_Element* led = design.AddElement(QStringLiteral("TDuoLED"));
  led->move(40, 50);
  led->Hint = QStringLiteral("Motor");
  TMemoryStream stream;
  TWriter writer(stream);
  design.WriteElement(led, writer);
  TFP_Element* copy = design.AddElement(QStringLiteral("TDuoLED"));
  stream.SetPosition(0);
  TReader reader(stream);
  design.ReadElement(copy, reader, 3);
  EXPECT_EQ(copy->pos(), QPoint(40, 50));
  EXPECT_EQ(copy->Hint, QStringLiteral("Motor"));
  EXPECT_EQ(stream.Position(), stream.Size());
}

} // namespace
