// What the small COM-port devices share: the line settings, the COM number as one
// raw byte after the device record, and the generic dialog filled with pins, text and number.
#pragma once

#include "hardware/cate.h"
#include "hardware/serialinterface.h"

class TReader;
class TWriter;

// The device's port with 8 data bits at the baud-rate index, read as no multimeter.
void ConfigureLine(TSerialInterface& device, int baudIndex, TParity parity, int stopbits);

void SaveComNumber(TWriter& writer, const TSerialInterface& device);
// Moves the device to the stored number; a number outside 0..19 leaves it where it was.
void LoadComNumber(TReader& reader, TSerialInterface& device);
// The device's TCLabDlg: its groups in the pin editor, the text of the current language and the COM number.
void FillSerialDialog(TSerialInterface& device, const QStringList& german, const QStringList& english);
