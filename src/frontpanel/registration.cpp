// The front panel's classes: the element-bound components and the elements.
#include "frontpanel/registration.h"

#include "core/frontlink.h"
#include "core/registry.h"
#include "frontpanel/bt_ascii_display.h"
#include "frontpanel/bt_bars.h"
#include "frontpanel/bt_counter.h"
#include "frontpanel/bt_fpactivate.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/bt_hex.h"
#include "frontpanel/bt_lamp.h"
#include "frontpanel/bt_list.h"
#include "frontpanel/bt_meter.h"
#include "frontpanel/bt_numdisplay.h"
#include "frontpanel/bt_numinput.h"
#include "frontpanel/bt_poti.h"
#include "frontpanel/bt_projector.h"
#include "frontpanel/bt_schaltuhr.h"
#include "frontpanel/bt_seg7.h"
#include "frontpanel/bt_stoppuhr.h"
#include "frontpanel/bt_tabelle.h"
#include "frontpanel/bt_tastatur.h"
#include "frontpanel/bt_wecker.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_ascii_display.h"
#include "frontpanel/fp_counter.h"
#include "frontpanel/fp_decorations.h"
#include "frontpanel/fp_hex.h"
#include "frontpanel/fp_lamp.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_ledbar.h"
#include "frontpanel/fp_leuchtbalken.h"
#include "frontpanel/fp_list.h"
#include "frontpanel/fp_meter.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/fp_numinput.h"
#include "frontpanel/fp_poti.h"
#include "frontpanel/fp_projector.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/fp_schaltuhr.h"
#include "frontpanel/fp_seg7.h"
#include "frontpanel/fp_slider.h"
#include "frontpanel/fp_stoppuhr.h"
#include "frontpanel/fp_tabelle.h"
#include "frontpanel/fp_tastatur.h"
#include "frontpanel/fp_wecker.h"
#include "platform/stream.h"

// Component classes from RegisterFrontComponentClasses are registered first, then this file's own.
// Each RegisterElementClass call files a factory under a string, and here every string is the same
// as the class name. Each factory returns a new default-constructed element as a std::unique_ptr.
// Classes registered with RegisterClass take no name or factory here, so their naming is left to
// RegisterClass.
void RegisterFrontPanelClasses() {
  RegisterFrontComponentClasses();
  RegisterClass<TBTFPActivate>();
  // The designer itself is also an element class, so a TDesign can be built by name like any panel
  // element.
  RegisterElementClass(QStringLiteral("TDesign"), [] { return std::make_unique<TDesign>(); });
  RegisterElementClass(QStringLiteral("TSchalter"), [] { return std::make_unique<TSchalter>(); });
  RegisterElementClass(QStringLiteral("TPLED"), [] { return std::make_unique<TPLED>(); });
  RegisterElementClass(QStringLiteral("TDuoLED"), [] { return std::make_unique<TDuoLED>(); });
  RegisterClass<TBTWochenSchaltuhr>();
  RegisterClass<TBTTagesSchaltuhr>();
  // The weekly and daily switches have separate component classes and element classes, though both
  // are edited by the same dialog type.
  RegisterElementClass(QStringLiteral("TWochenSchaltuhr"),
                       [] { return std::make_unique<TWochenSchaltuhr>(); });
  RegisterElementClass(QStringLiteral("TTagesSchaltuhr"), [] { return std::make_unique<TTagesSchaltuhr>(); });
  RegisterClass<TBTSchaltUhr>();
  RegisterElementClass(QStringLiteral("TSchaltUhr"), [] { return std::make_unique<TSchaltUhr>(); });
  RegisterClass<TBTStopUhr>();
  RegisterElementClass(QStringLiteral("TStopUhr"), [] { return std::make_unique<TStopUhr>(); });
  RegisterClass<TBTZeiger>();
  RegisterElementClass(QStringLiteral("TMeter"), [] { return std::make_unique<TMeter>(); });
  RegisterClass<TBTPoti>();
  RegisterClass<TBTDPoti>();
  RegisterElementClass(QStringLiteral("TPoti"), [] { return std::make_unique<TPoti>(); });
  RegisterClass<TBTSlider>();
  RegisterClass<TBTDSlider>();
  RegisterElementClass(QStringLiteral("TSlider"), [] { return std::make_unique<TSlider>(); });
  RegisterClass<TBTLampe>();
  RegisterElementClass(QStringLiteral("TPLampe"), [] { return std::make_unique<TPLampe>(); });
  RegisterClass<TBT7Segment>();
  RegisterClass<TBTNumEingabe>();
  RegisterClass<TBTAuswahlliste>();
  RegisterClass<TBTProjektor>();
  RegisterElementClass(QStringLiteral("TProjektor"), [] { return std::make_unique<TProjektor>(); });
  RegisterElementClass(QStringLiteral("TAuswahlliste"), [] { return std::make_unique<TAuswahlliste>(); });
  RegisterElementClass(QStringLiteral("TNumEingabe"), [] { return std::make_unique<TNumEingabe>(); });
  RegisterElementClass(QStringLiteral("T7Segment"), [] { return std::make_unique<T7Segment>(); });
  RegisterClass<TBTTabelle>();
  RegisterElementClass(QStringLiteral("TTabelle"), [] { return std::make_unique<TTabelle>(); });
  // These five decoration elements get only an element factory here, with no RegisterClass partner
  // among the classes registered in this function.
  RegisterElementClass(QStringLiteral("TSkale"), [] { return std::make_unique<TSkale>(); });
  RegisterElementClass(QStringLiteral("TBeschriftung"), [] { return std::make_unique<TBeschriftung>(); });
  RegisterElementClass(QStringLiteral("TRahmen"), [] { return std::make_unique<TRahmen>(); });
  RegisterElementClass(QStringLiteral("TLogo"), [] { return std::make_unique<TLogo>(); });
  RegisterElementClass(QStringLiteral("TFlaeche"), [] { return std::make_unique<TFlaeche>(); });
  // Read through a designer of their own, so that what is kept is what the
  // decorations themselves write.
  CoreHooks().ReadDetachedDecorations = [](TReader& reader, int fileVersion) {
    // The scratch designer is a local that is never shown, and it and the elements it loaded are
    // destroyed when the lambda returns.
    TDesign scratch;
    scratch.LoadDecorations(reader, fileVersion);
    // If no elements were loaded, the result is an empty QByteArray rather than a written empty
    // record, so callers cannot tell these two cases apart.
    if (scratch.Elements().empty()) return QByteArray();
    // The stream lives only for this call, and Data() hands back its bytes as the result.
    TMemoryStream out;
    TWriter writer(out);
    scratch.SaveDecorations(writer);
    return out.Data();
  };
  RegisterClass<TBTNumDisplay>();
  RegisterClass<TBTTextDisplay>();
  RegisterElementClass(QStringLiteral("TNumDisplay"), [] { return std::make_unique<TNumDisplay>(); });
  RegisterClass<TBTCounter>();
  RegisterElementClass(QStringLiteral("TCounter"), [] { return std::make_unique<TCounter>(); });
  RegisterClass<TBTASCII_Display>();
  RegisterElementClass(QStringLiteral("TASCII_Display"), [] { return std::make_unique<TASCII_Display>(); });
  RegisterClass<TBTTastatur>();
  RegisterElementClass(QStringLiteral("TTastatur"), [] { return std::make_unique<TTastatur>(); });
  RegisterClass<TBTLedBar>();
  RegisterElementClass(QStringLiteral("TLEDBAR"), [] { return std::make_unique<TLEDBAR>(); });
  RegisterClass<TBTLeuchtbalken>();
  RegisterElementClass(QStringLiteral("TLeuchtbalken"), [] { return std::make_unique<TLeuchtbalken>(); });
  RegisterClass<TBTHexInput>();
  RegisterClass<TBTHexDisplay>();
  RegisterElementClass(QStringLiteral("THexInput"), [] { return std::make_unique<THexInput>(); });
  RegisterElementClass(QStringLiteral("THexDisplay"), [] { return std::make_unique<THexDisplay>(); });
}
