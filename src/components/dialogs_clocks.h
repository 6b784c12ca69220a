// The property dialogs of the clocks, the mono-flop and the delays: one or two
// whole numbers, each in a spin edit. Free of widget headers; each fills its
// dialog, shows it through ShowModal and, only on OK, copies the numbers back
// within their limits and returns true.
#pragma once

// TTakt_Dlg: the half period of the slow pulse generator in 100 ms.
bool EditClockPeriod(int& n);
// THiTaktDlg: the frequency of the fast pulse generator in Hz.
bool EditClockFrequency(int& f);
// TMono_Dlg: the pulse length of the mono-flop in 50 ms.
bool EditPulseLength(int& n);
// TOnOffDelay_Dlg: the on and off delays of the switch delay in 50 ms.
bool EditSwitchDelays(int& onDelay, int& offDelay);
// TVerzDlg: the delay in simulation steps.
bool EditStepDelay(int& n);
