// A receiver of the local messages in a runtime folder of the test's own, as
// a listening program would bind it; the environment is restored afterwards.
#pragma once

#include "platform/localmsg.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

class LocalReceiver {
public:
  ~LocalReceiver() {
    if (fd_ >= 0) ::close(fd_);
  }
  void Listen(const QString& name) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    const QByteArray path = TLocalMessenger::Address(name).toLocal8Bit();
    std::memcpy(at.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  }
  // The datagrams received so far, each as message, wParam, lParam.
  std::vector<std::array<int64_t, 3>> Received() {
    std::vector<std::array<int64_t, 3>> all;
    uint8_t d[12];
    while (::recv(fd_, d, sizeof d, MSG_DONTWAIT) == 12) {
      auto field = [&](int f) {
        return uint32_t(d[4 * f] | d[4 * f + 1] << 8 | d[4 * f + 2] << 16 | uint32_t(d[4 * f + 3]) << 24);
      };
      all.push_back({field(0), field(1), int32_t(field(2))});
    }
    return all;
  }

private:
  QTemporaryDir dir_;
  const EnvScope runtime_{"XDG_RUNTIME_DIR", dir_.path()};
  int fd_ = -1;
};
