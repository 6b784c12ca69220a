// One entry per reader of outside data, shared by its libFuzzer target and by the
// test that replays every kept input (seeds and former crashes). Each takes any
// bytes: a read either succeeds or fails with EStreamError, and what was read
// writes and reads back. A broken promise traps.
#pragma once

#include <cstddef>
#include <cstdint>

// The circuit body of a board; the first byte picks the file version.
void FuzzBoardReader(const uint8_t* data, size_t size);
// A whole project, macro, compiled or library file: header, circuit, front-panel
// decorations and window record; the first byte picks compiled and library layouts.
void FuzzProjectReader(const uint8_t* data, size_t size);
// A library group file as the palette reads it.
void FuzzLibraryGroup(const uint8_t* data, size_t size);
// A settings file such as KESTRA.INI, with the recent-file list read from it.
void FuzzIniFile(const uint8_t* data, size_t size);
// A byte-sequence text as typed into the serial dialogs.
void FuzzByteSequence(const uint8_t* data, size_t size);
// A recorder's "*.GRF" file, read and written back, then taken into a recorder element.
void FuzzGrfReader(const uint8_t* data, size_t size);
// The logic analyser's settings block and the fields after it; the first byte
// picks the file version.
void FuzzAnalyserBlock(const uint8_t* data, size_t size);
// A sampler file played back: the first byte picks the channel count and loop,
// the rest is the file.
void FuzzSmpReader(const uint8_t* data, size_t size);
