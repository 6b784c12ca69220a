// The memory editor of RAM and ROM, made for each edit and freed after it.
// Free of widget headers, so the component classes can use it.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// What the editor shows and gives back.
struct TMemoryContents {
  int SizeIndex = 2; // 0..8 for 256 bytes .. 64 KB
  std::vector<uint8_t> Bytes = std::vector<uint8_t>(65536, 0);
  bool AutoLoad = false;
  QString FileName;
  uint8_t DisplayMode = 0; // 0 hexadecimal, 1 binary, 2 decimal
};

// Shows THexEditor through ShowModal; only on OK are the contents changed and
// true returned. `helpTopic` is the topic of the component that opens it.
bool EditMemory(TMemoryContents& contents, int helpTopic);
