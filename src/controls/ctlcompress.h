// The library's fast block compressor (LZRW1 hash, 12-bit distance / 4-bit length
// match items, a run item and a stored fallback). Its blocks make up the compressed
// stream data of the library's containers, so the byte format is fixed.
#pragma once

#include "platform/stream.h"

#include <cstdint>

// A block the compressor cannot have written.
class ELZRWError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// The most bytes one call handles.
constexpr uint32_t CtlLZRWMaxSize = 65535;

// Compresses `sourceSize` bytes (at most CtlLZRWMaxSize) into `dest`, which must hold
// sourceSize + 1 bytes; nothing beyond that is ever written. Returns the block size.
uint32_t CtlLZRWCompress(const uint8_t* source, uint8_t* dest, uint32_t sourceSize);

// Expands a block of `sourceSize` bytes into `dest`, writing at most `destCapacity`
// bytes; returns the number written. Throws ELZRWError, naming the offset in the
// block, when the block is damaged: unknown marker, an item cut off at the end, a
// distance before the start of the output, or more output than `destCapacity`.
uint32_t CtlLZRWDecompress(const uint8_t* source, uint8_t* dest, uint32_t sourceSize, uint32_t destCapacity);
