// The three property dialogs that several component types share (input count,
// channel count, address decoder), one instance each for the whole run. Free of
// widget headers, so component classes can use it; dialogs run through the
// platform's ShowModal, which tests replace.
#pragma once

#include <QString>
#include <functional>

// Makes the shared dialogs with the texts of the current Language; the main
// window calls it at start, once the application object exists (a dialog not
// made by then is made at its first use). FreeSharedDialogs frees them before
// the application object goes; a later use makes them again.
void CreateSharedDialogs();
void FreeSharedDialogs();

// Each fills its dialog, shows it through ShowModal and, only when the result is
// OK, copies the fields back and returns true.
// The input-count dialog TE_Anz_dlg (2 to 16 inputs).
bool EditInputCount(int& count);
// The channel-count dialog TAnalogMux_dlg: item index 0..3 for 2, 4, 8, 16
// channels; its help opens `helpTopic`, the topic of the component it edits.
bool EditChannelCount(int& widthIndex, int helpTopic);
// The address decoder dialog TAdec_dlg: item index 0..3 and the texts of the
// address range as typed.
bool EditAddressRange(int& widthIndex, QString& fromText, QString& toText);
