// What the serial laboratory instruments share, and their registration.
#include "devices/labinstruments.h"
#include "devices/serialrecord.h"

#include "devices/digi35.h"
#include "devices/motech.h"
#include "devices/mxg9810.h"
#include "devices/p500.h"
#include "hardware/clabdlg.h"
#include "platform/stream.h"

#include <cmath>

void TLabInstrument::SaveToStream(TWriter& writer) {
  TSerialInterface::SaveToStream(writer);
  SaveComNumber(writer, *this);
}

// Reads in the order SaveToStream writes: the inherited record first, then the COM number.
void TLabInstrument::LoadFromStream(TReader& reader) {
  TSerialInterface::LoadFromStream(reader);
  LoadComNumber(reader, *this);
}

void TLabInstrument::getKonfigData() {
  TSerialInterface::getKonfigData();
  // Dialog must be a TCLabDlg, because the cast does not check its type.
  static_cast<TCLabDlg&>(*Dialog).SetMemo(Memo());
}

void TLabInstrument::SetLine(int baud, int stopBits, bool multimeter) {
  TSerialInterface::ConfigurePort();
  const auto comm = GetComm(*this);
  // Picks the index of the matching rate among the 13 entries. A rate that is not listed keeps
  // whatever ConfigurePort left.
  for (int i = 0; i < 13; ++i)
    if (TCate::BaudRates[i] == baud) comm->SetBaudRate(i);
  comm->SetDatabits(8);
  comm->SetParity(TParity::None);
  // Any value other than 2 gives the setting 0.
  comm->SetStopbits(stopBits == 2 ? 2 : 0);
  comm->Multimeter = multimeter;
}

std::optional<Extended> ReplyNumber(const QByteArray& field) {
  QByteArray text = field.trimmed();
  if (text.isEmpty()) return std::nullopt;
  text.replace(',', '.');
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e'))
      return std::nullopt; // also keeps out "inf", "nan" and hexadecimal
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return Extended(value);
}

void RegisterLabInstruments() {
  RegisterDeviceClass<TP500>();
  RegisterDeviceClass<TMotech_LPS305>();
  RegisterDeviceClass<TVoltcraft_MXG9810A>();
  RegisterDeviceClass<TVoltcraft_Digi35CPU>();
}
