// Kept apart from the termios code: <asm/termbits.h> redefines its types.
#include "hardware/serialbaud.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

bool SetAnyBaudRate(int fd, int baud) {
  struct termios2 tio;
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  tio.c_cflag &= ~CBAUD;
  tio.c_cflag |= BOTHER;
  tio.c_cflag &= ~(CBAUD << IBSHIFT);
  tio.c_cflag |= BOTHER << IBSHIFT;
  tio.c_ispeed = unsigned(baud);
  tio.c_ospeed = unsigned(baud);
  return ioctl(fd, TCSETS2, &tio) == 0;
}
