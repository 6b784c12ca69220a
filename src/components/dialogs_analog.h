// The property dialogs of the converters and of the integrator and
// differentiator. Free of widget headers; each fills its dialog, shows it
// through ShowModal and, only on OK, copies the fields back and returns true.
#pragma once

#include "platform/pascal.h"

// TWandler_Dlg: resolution 2..16 bits and the analog range, numbers with '.'
// whatever the locale. OK is refused with a message until Max > Min.
bool EditConverter(int& bits, Extended& min, Extended& max);
// TTimebaseDlg: the item index of the time base list; `helpTopic` is the topic
// of the component it edits.
bool EditTimebase(int& index, int helpTopic);

// The time base list: "Maximum" (continuous, stored as -1.0), then 1 ms to 30 minutes.
constexpr int TimebaseCount = 21;
double TimebaseSeconds(int index);
