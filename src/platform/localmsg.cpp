// Datagrams on local Unix sockets, sent without blocking.
#include "platform/localmsg.h"

#include <QStandardPaths>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Open copies the receiver's socket path into a fixed buffer and creates an unbound datagram
// socket; Send packs three fields into 12 little-endian bytes and sends them to that path without
// waiting; Close releases the socket and clears the path, so Send returns false until the next
// successful Open.
static_assert(sizeof(sockaddr_un::sun_path) == 108);

QString TLocalMessenger::Address(const QString& receiver) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + receiver;
}

void TLocalMessenger::Open(const QString& receiver) {
  Close();
  const QByteArray path = Address(receiver).toLocal8Bit();
  // A path of 108 or more bytes leaves no room for the terminating zero, so it is refused and fd_
  // stays -1 from Close.
  if (path.isEmpty() || size_t(path.size()) >= path_.size()) return;
  std::memcpy(path_.data(), path.constData(), size_t(path.size()) + 1);
  fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

void TLocalMessenger::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.fill(0);
}

bool TLocalMessenger::Send(uint32_t message, uint32_t wParam, int32_t lParam) {
  if (fd_ < 0) return false;
  uint8_t datagram[12];
  const uint32_t fields[3] = {message, wParam, uint32_t(lParam)};
  // Lowest byte first: message 0x0401 becomes bytes 01 04 00 00.
  for (int f = 0; f < 3; ++f)
    for (int b = 0; b < 4; ++b)
      datagram[4 * f + b] = uint8_t(fields[f] >> (8 * b));
  sockaddr_un to{};
  to.sun_family = AF_UNIX;
  std::memcpy(to.sun_path, path_.data(), path_.size());
  return ::sendto(fd_, datagram, sizeof datagram, MSG_DONTWAIT | MSG_NOSIGNAL,
                  reinterpret_cast<sockaddr*>(&to), sizeof to) == ssize_t(sizeof datagram);
}
