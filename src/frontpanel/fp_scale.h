// What the meter, the knob and the slider share: the rule of long scale ticks
// and the "Value" key of the adjustors' settings.
#pragma once

#include <QString>

class QSpinBox;
class TIniFile;

// Tick i (from 0) is long when it is the first long one (counted from 1) or
// `step` ticks lie since the last long one; `counter` counts them.
bool NextTickIsLong(int i, int& counter, int grossStart, int step);

// A spin box for scale divisions and long-tick counts (1..100), set to `value`.
QSpinBox* ScaleSpin(int value);

void SaveValueKey(TIniFile& ini, const QString& section, double value);
// Sets nothing with `onlyTest`, then only reports whether the key is there;
// else calls `apply` with the stored value or `def`.
template <class F>
bool LoadValueKey(TIniFile& ini, const QString& section, double def, bool onlyTest, F apply);
bool ValueKeyExists(TIniFile& ini, const QString& section);
double ReadValueKey(TIniFile& ini, const QString& section, double def);

template <class F>
bool LoadValueKey(TIniFile& ini, const QString& section, double def, bool onlyTest, F apply) {
  if (onlyTest) return ValueKeyExists(ini, section);
  apply(ReadValueKey(ini, section, def));
  return true;
}
