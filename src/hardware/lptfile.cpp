// The printer-port map beside the COM map: local paths, opened without waiting.
#include "hardware/lptfile.h"

#include "platform/ini.h"

#include <QFile>
#include <QHash>
#include <fcntl.h>
#include <unistd.h>

namespace {
QHash<int, QString>& LptPaths() {
  static QHash<int, QString> paths;
  return paths;
}
} // namespace

QString LptDevicePath(int lptNumber) {
  const auto it = LptPaths().constFind(lptNumber);
  return it != LptPaths().constEnd() ? *it : QStringLiteral("/dev/lp%1").arg(lptNumber - 1);
}

void SetLptDevicePath(int lptNumber, const QString& path) {
  if (path.isEmpty())
    LptPaths().remove(lptNumber);
  else
    LptPaths().insert(lptNumber, path);
}

void LoadLptDevicePaths(const TIniFile& ini) {
  for (int n = 1; n <= 3; ++n)
    SetLptDevicePath(
        n, ini.ReadString(QStringLiteral("ParallelPorts"), QStringLiteral("LPT%1").arg(n), QString()));
}

void WriteLptByte(int lptNumber, uint8_t value) {
  // A printer is a character device, so the regular-file guard doesn't fit; the
  // open must still not wait for a printer or for a FIFO's reader (O_WRONLY
  // refuses a folder by itself).
  const int fd = ::open(QFile::encodeName(LptDevicePath(lptNumber)).constData(),
                        O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t n = ::write(fd, &value, 1);
  ::close(fd);
}
