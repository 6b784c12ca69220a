/*
 * Helpers that set up a serial device's line, store and restore its COM number as a single byte,
 * and fill its generic dialog; loading the number also moves the port and announces the address
 * change.
 */
#include "devices/serialrecord.h"

#include "core/sprachen.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/stream.h"

void ConfigureLine(TSerialInterface& device, int baudIndex, TParity parity, int stopbits) {
  const auto comm = GetComm(device);
  comm->SetBaudRate(baudIndex);
  comm->SetDatabits(8);
  comm->SetParity(parity);
  comm->SetStopbits(stopbits);
  comm->Multimeter = false;
}

void SaveComNumber(TWriter& writer, const TSerialInterface& device) {
  // Only the low byte of the number is stored.
  const uint8_t com = uint8_t(device.ComNumber);
  writer.Write(&com, 1);
}

void LoadComNumber(TReader& reader, TSerialInterface& device) {
  uint8_t com = 0;
  reader.Read(&com, 1);
  SetComPort(device, com);
  device.AddressChanged();
}

void FillSerialDialog(TSerialInterface& device, const QStringList& german, const QStringList& english) {
  auto& form = static_cast<TCLabDlg&>(*device.Dialog);
  form.PinEdit1->SetPortliste(&device.Ports);
  // A number past the list's end shows the first entry.
  form.ComListe->setCurrentIndex(device.ComNumber < form.ComListe->count() ? device.ComNumber : 0);
  form.SetMemo(Language == 1 ? english : german);
}
