// Scale tick rule and the adjustors' settings key.
#include "frontpanel/fp_scale.h"

#include "platform/ini.h"

#include <QSpinBox>

// For example, with grossStart 3, step 5 and counter starting at 0, tick 2 is long (i+1 == 3) and
// resets the counter. The counter then reaches 5 again at tick 7, which is long as well. A
// grossStart of 0 or less gives no long ticks.
bool NextTickIsLong(int i, int& counter, int grossStart, int step) {
  ++counter;
  const bool large = grossStart > 0 && (i + 1 == grossStart || (counter == step && i + 1 > grossStart));
  if (large) counter = 0;
  return large;
}

void SaveValueKey(TIniFile& ini, const QString& section, double value) {
  ini.WriteFloat(section, QStringLiteral("Value"), value);
}

bool ValueKeyExists(TIniFile& ini, const QString& section) {
  return ini.ValueExists(section, QStringLiteral("Value"));
}

double ReadValueKey(TIniFile& ini, const QString& section, double def) {
  return ini.ReadFloat(section, QStringLiteral("Value"), def);
}

QSpinBox* ScaleSpin(int value) {
  auto* box = new QSpinBox;
  box->setRange(1, 100);
  box->setValue(value);
  return box;
}
