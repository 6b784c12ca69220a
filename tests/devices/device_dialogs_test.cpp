// Every device's settings dialog as the hardware component opens it, in both
// languages: the title, the description and every caption show whole.
#include "core/sprachen.h"
#include "hardware/devicedlg.h"
#include "port_devices.h"
#include "vendor_fakes.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

class DeviceDialogs : public PortDeviceTest {
protected:
  void TearDown() override {
    SetMessageDlgHandler({});
    PortDeviceTest::TearDown();
  }
};

const char* const HardwareTypes[] = {
    "TBTRelaiskarte",
    "TBTRelaisSeriell",
    "TBTUSBDMM",
    "TBTCompuLab",
    "TBTSIOS",
    "TBTPIO32",
    "TBTELV_Analyzer",
    "TBTLPT",
    "TBTChip8255",
    "TBTCSI7001",
    "TBTCSI7002",
    "TBTELVInterface",
    "TBTCOMD",
    "TBTMemPIO",
    "TBTAD12",
    "TBTHygroTec",
    "TBTOpto_3",
    "TBTDAC4",
    "TBTADGVT",
    "TBTPCI_Analog",
    "TBTPCI_Digital",
    "TBTPort_W",
    "TBTPort_R",
    "TBTPort16_R",
    "TBTPort16_W",
    "TBTSartorius",
    "TBTConrad8",
    "TBTConrad8_API",
    "TBTCOM_SendByte",
    "TBTCOM_SendText",
    "TBTCOM_SendValue",
    "TBTCOM_ReceiveByte",
    "TBTCOM_ReceiveValue",
    "TBTSERAI18",
    "TBTSERAI18API",
    "TBTSERAI610",
    "TBTSERAI610API",
    "TBTSERAI812",
    "TBTSERAI812API",
    "TBTVModul",
    "TBTM232",
    "TBTADS12",
    "TBTADS12_API",
    "TBTADA8",
    "TBTADA16_2",
    "TBTCounter1",
    "TBTVModulAD",
    "TBTDAC416",
    "TBTWetter",
    "TBTVModulUSB",
    "TBTxcomUSB",
    "TBTVModulADUSB",
    "TBTP500",
    "TBTHT_Feuchte",
    "TBTHT_Temp16",
    "TBTUSB_Counter",
    "TBT_USB_DAC",
    "TBT_USB_IO",
    "TBT_USB_Proto",
    "TBT_USB_AD",
    "TBTJoystick",
    "TBTDMM",
    "TBTWatchdogRelaiskarte",
    "TBT_USB_Opto4_In",
    "TBT_USB_Opto4_Out",
    "TBTBMC_PC20",
    "TBTSerai812USB",
    "TBTCompuLabUSB",
    "TBTMotech300",
    "TBTVoltcraft_MXG9810A",
    "TBTVoltcraft_DIGI_35_CPU",
    "TBTLabJack_U12",
    "TBTIntelligent",
    "TBTIntelligentExtension",
};

// Each line of every description shown lies on one line of its box, and the
// box holds them all without scrolling either way.
void ExpectDescriptionsWhole(QDialog& dialog, const std::string& what) {
  for (QPlainTextEdit* memo : dialog.findChildren<QPlainTextEdit*>()) {
    if (!memo->isVisibleTo(&dialog)) continue;
    auto& layout = static_cast<QPlainTextDocumentLayout&>(*memo->document()->documentLayout());
    const qreal margins = 2 * memo->document()->documentMargin();
    qreal height = margins;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
      layout.ensureBlockLayout(block);
      const std::string line = block.text().toStdString();
      EXPECT_LE(block.layout()->lineCount(), 1) << what << ": \"" << line << "\" wraps";
      if (block.layout()->lineCount() == 1) {
        EXPECT_LE(block.layout()->lineAt(0).naturalTextWidth() + margins, memo->viewport()->width())
            << what << ": \"" << line << "\" is cut";
      }
      height += layout.blockBoundingRect(block).height();
    }
    EXPECT_LE(height, memo->viewport()->height()) << what << ": " << memo->toPlainText().toStdString();
  }
}

// Every caption shown (buttons, boxes, labels, group titles, lists) has the room its text needs,
// inside what holds it.
void ExpectCaptionsWhole(QDialog& dialog, const std::string& what) {
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&dialog)) continue;
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) text = group->title();
    // The lists of the shared frame grow with their entries.
    auto* list = dynamic_cast<TDeviceDlg*>(&dialog) ? qobject_cast<QComboBox*>(widget) : nullptr;
    if (list) text = list->currentText();
    if (text.isEmpty()) continue;
    // A list needs room for its longest entry, the rest for their own text.
    const int need = list ? list->sizeHint().width() : widget->minimumSizeHint().width();
    EXPECT_GE(widget->width(), need) << what << ": \"" << text.toStdString() << "\"";
    EXPECT_LE(widget->geometry().right(), widget->parentWidget()->width() - 1)
        << what << ": \"" << text.toStdString() << "\"";
  }
}

// Sets the application font while it lives and puts the one before back.
class FontScope {
public:
  explicit FontScope(const QFont& font) : saved_(QApplication::font()) { QApplication::setFont(font); }
  ~FontScope() { QApplication::setFont(saved_); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

private:
  QFont saved_;
};

} // namespace

// At the test font and at the 12 pt of a desktop that reads larger, in a wide family.
TEST_F(DeviceDialogs, TitleDescriptionAndCaptionsShowWholeInBothLanguages) {
  FakeU12Scope u12;
  FakeBmcScope bmc;
  SetMessageDlgHandler([](const TMessageRequest&) { return int(mrOk); });
  QFont larger(QStringLiteral("DejaVu Sans"));
  larger.setPointSize(12);
  for (const QFont& font : {QApplication::font(), larger}) {
    const FontScope fontScope(font);
    for (const uint8_t language : {0, 1}) {
      LanguageScope scope(language);
      for (const char* type : HardwareTypes) {
        int shown = 0;
        SetShowModalHandler([&](QDialog& dialog) {
          ++shown;
          if (dynamic_cast<QMessageBox*>(&dialog)) return int(QDialog::Rejected);
          const std::string what = std::string(type) + " in language " + std::to_string(language) + " at " +
                                   font.toString().toStdString() + ", \"" +
                                   dialog.windowTitle().toStdString() + "\"";
          dialog.show();
          EXPECT_GE(dialog.width(), TitleWidth(dialog)) << what;
          ExpectDescriptionsWhole(dialog, what);
          ExpectCaptionsWhole(dialog, what);
          dialog.hide();
          return int(QDialog::Rejected);
        });
        CreateHardware(QLatin1String(type))->EditProperties();
        EXPECT_EQ(shown, 1) << type;
      }
    }
  }
}
