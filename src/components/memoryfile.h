// Memory files of RAM and ROM: text in which every two adjacent hexadecimal
// digits ("0".."9", "A".."F", upper case only) form the next byte. Outside data:
// a bad line is refused with the file and line, and nothing read so far is kept.
#pragma once

#include <QString>
#include <cstdint>

class QIODevice;

// The file a stored name stands for: the bare name in the last project's folder,
// else in the program folder, else the name as given; letter case is ignored
// everywhere. Empty when none exists.
QString ResolveMemoryFile(const QString& storedName);

// Reads bytes from `in` until the end or until `size` bytes are read; `name`
// names the source in messages. On success `buffer` holds them, the rest of its
// `size` bytes zero, and the count is returned. A line that holds a control
// character (the text is no text file) throws EStreamError naming `name` and the
// line, and `buffer` stays as it was. Memory use does not grow with the input.
int ReadMemoryText(QIODevice& in, const QString& name, uint8_t* buffer, int size);

// ReadMemoryText on the file at `path`. A file that can't be opened, or is no
// regular file (a FIFO or a device would never end), reads as 0 bytes:
// `buffer` is cleared and 0 returned.
int LoadMemoryFile(const QString& path, uint8_t* buffer, int size);

// Writes `size` bytes, one per line as two upper-case hexadecimal digits and
// CR LF. The old file stays intact unless every byte reached the new one; throws
// EStreamError on failure.
void SaveMemoryFile(const QString& path, const uint8_t* data, int size);
