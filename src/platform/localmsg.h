// The message to another program's window in its Linux form: one datagram on
// the local socket named after the receiving program in the user's runtime
// folder ($XDG_RUNTIME_DIR/<receiver>), 12 bytes little-endian: the message
// (uint32), wParam (uint32) and lParam (int32). Nobody listening is no error.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class TLocalMessenger {
public:
  TLocalMessenger() = default;
  TLocalMessenger(const TLocalMessenger&) = delete;
  TLocalMessenger& operator=(const TLocalMessenger&) = delete;
  ~TLocalMessenger() { Close(); }

  // The socket path for `receiver`; empty when there is no runtime folder.
  static QString Address(const QString& receiver);
  // Prepares sending to `receiver`; a later Send does no allocation.
  void Open(const QString& receiver);
  void Close();
  // Sends without waiting; true when a receiver took the datagram.
  bool Send(uint32_t message, uint32_t wParam, int32_t lParam);

private:
  int fd_ = -1;
  std::array<char, 108> path_{}; // the size of sun_path
};
