// Any baud rate on a terminal: the kernel's termios2 interface, kept apart
// because its headers clash with <termios.h>.
#pragma once

// Sets input and output speed of the open terminal; false when the driver refuses.
bool SetAnyBaudRate(int fd, int baud);
