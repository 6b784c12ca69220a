// The COM number that serial device records store after the device record: one raw byte.
#pragma once

#include "hardware/serialinterface.h"
#include "platform/stream.h"

inline void WriteComByte(TWriter& writer, const TSerialInterface& device) {
  const uint8_t byte = uint8_t(device.ComNumber);
  writer.Write(&byte, 1);
}

// Numbers beyond the port table leave the device where it was.
inline void ReadComByte(TReader& reader, TSerialInterface& device) {
  uint8_t byte = 0;
  reader.Read(&byte, 1);
  SetComPort(device, byte);
}
