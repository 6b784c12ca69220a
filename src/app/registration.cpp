// The registry start-up: the classes of the core, the component types, the front
// panel, the instruments and the hardware.
#include "app/registration.h"

#include "components/registration.h"
#include "core/bauteil.h"
#include "core/frontlink.h"
#include "core/registry.h"
#include "devices/registration.h"
#include "frontpanel/registration.h"
#include "hardware/bt_hardware.h"
#include "instruments/registration.h"
#include "platform/stream.h"

// The name list is built once, on the first call, and kept for the program's life. The literal is
// split on single blanks, so each adjacent piece must end with a blank. Without it, the last name
// of one piece and the first name of the next would fuse into one entry, and a doubled blank would
// add an empty entry.
const QStringList& StreamClassNames() {
  static const QStringList names =
      QStringLiteral(
          "TSegment TBTLed TBTDuoLED TBTLampe TBTLedBar TBTLeuchtbalken TBTNumDisplay TBTTextDisplay "
          "TBTHexDisplay "
          "TBT7Segment TBTCounter TBTZeiger TBTTabelle TBTGraf TBTXY TBT_Scope TBTProjektor TBTTaster "
          "TBTSchalter "
          "TBTDPoti TBTDSlider TBTHexInput TBTAuswahlliste TBTTastatur TBTPoti TBTSlider TBTNumEingabe "
          "TBTAnalogSchalter TBTAnalogSchalter2 TBTAnalogTaster TBTAnalogTaster2 TBTStopUhr TBTSchaltUhr "
          "TBTTagesSchaltuhr TBTWochenSchaltuhr TBTInverter TBTAnd TBTOr TBTNand TBTNor TBTExor TBTTaktgeber "
          "TBTHiTakt TBTTaktgeber_ES TBTVCO TBTMonoFlop TBTOnOffDelay TBTRSFF TBTADC TBTDAC TBTMasse TBTVcc "
          "TBTPowerOnReset TBTRandom TBTSound TBtSendMessage TBTStop TBTFPActivate TText TBTVerstaerker "
          "TBTKorrekturtabelle TBTTrigger TBTRelais TBTRelais_2 TBTSample TBTAnalogVgl TBTMittelwert TBTFest "
          "TBTFktGenerator TBTLimiter TBTAnalogMux TBTAnalogDemux TBTFormel TBTAdd TBTSub TBTMul TBTDiv "
          "TBTIntegrierer TBTDifferenzierer TBTMesswertRecorder TBTSampler TMakro TBT_Analyser "
          "TBTASCII_Display "
          "TBTRSFFZ TBTRSFFF TBTJKFF TBTDFFZ TBTDFFF TBTCNT4 TBTCNT8 TBTCNT16 TBTCNT4D TBTCNTL TBTCNTL8 "
          "TBTCNTL16 "
          "TBTCNTLD TBTSREG TBTSREG8 TBTSREG16 TBTSREGL TBTSREGL8 TBTSREGL16 TBTMUX2 TBTMUX4 TBTMUX8 "
          "TBTMUX16 "
          "TBTDMUX2 TBTDMUX4 TBTDMUX8 TBTDMUX16 TBTBCDDekoder TBTSeg7Decoder TBTBustreiber TBTAdressdekoder "
          "TBTREG2 "
          "TBTREG4 TBTREG8 TBTREG16 TBTREG2_T TBTREG4_T TBTREG8_T TBTREG16_T TBTADD2 TBTADD4 TBTADD8 TBTVGL4 "
          "TBTVGL8 TBTRAM TBTROM TBTPin TBTVerzoegerung TBTFileRead TBTFileWrite TBTSysTime TBTSysDate "
          "TBTFreqCount TBTDLL TBTEXE TBTHardware")
          .split(QLatin1Char(' '));
  return names;
}

// Each group of classes is registered by its own module, in this order. The hook is set after
// them, so core code can build a hardware component from nothing more than a stored type name.
void RegisterStreamClasses() {
  RegisterComponentClasses();
  RegisterFrontPanelClasses();
  RegisterInstrumentClasses();
  RegisterHardwareClasses();
  RegisterDeviceClasses();
  // Stored hardware type names become hardware components in circuits and palettes.
  CoreHooks().CreateHardware = [](const QString& typeName) -> TIOBauteil* {
    // release() hands the new object to the caller as a raw pointer, which now owns it. An empty
    // result from CreateHardware comes back as nullptr.
    return CreateHardware(typeName).release();
  };
}
