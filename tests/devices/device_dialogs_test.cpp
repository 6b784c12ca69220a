// Every device's settings dialog as the hardware component opens it, in both
// languages and at the larger fonts of desktops: the title, the description,
// every caption and list, and the pin editor beside them show whole.
#include "core/sprachen.h"
#include "dialog_captions.h"
#include "hardware/devicedlg.h"
#include "port_devices.h"
#include "vendor_fakes.h"

#include <QAbstractTextDocumentLayout>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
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

} // namespace

// At the test font and at the 12 pt of desktops that read larger, the column
// alone and with the pin editor beside it.
TEST_F(DeviceDialogs, TitleDescriptionAndCaptionsShowWholeInBothLanguages) {
  FakeU12Scope u12;
  FakeBmcScope bmc;
  SetMessageDlgHandler([](const TMessageRequest&) { return int(mrOk); });
  for (const QFont& font : DesktopFonts()) {
    const FontScope fontScope(font);
    for (const uint8_t language : {0, 1}) {
      LanguageScope scope(language);
      for (const char* type : HardwareTypes) {
        int shown = 0;
        SetShowModalHandler([&](QDialog& dialog) {
          ++shown;
          if (dynamic_cast<QMessageBox*>(&dialog)) return int(QDialog::Rejected);
          const std::string what = std::string(type) + " in language " + std::to_string(language) + " at " +
                                   FontName(font) + ", \"" + dialog.windowTitle().toStdString() + "\"";
          dialog.show();
          EXPECT_GE(dialog.width(), TitleWidth(dialog)) << what;
          ExpectDescriptionsWhole(dialog, what);
          // The lists of the shared frame grow with their entries.
          auto* frame = dynamic_cast<TDeviceDlg*>(&dialog);
          ExpectCaptionsWhole(dialog, what, frame);
          auto* options = dialog.findChild<QPushButton*>(QStringLiteral("OptionsBtn"));
          if (frame && options && options->isVisibleTo(&dialog)) {
            frame->OptionsBtnClick();
            ExpectCaptionsWhole(dialog, what + " with its pins");
          }
          dialog.hide();
          return int(QDialog::Rejected);
        });
        CreateHardware(QLatin1String(type))->EditProperties();
        EXPECT_EQ(shown, 1) << type;
      }
    }
  }
}
