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
// A front-panel settings file (".EST" or "_Default.set"): the window placement and
// the state of every kind of element, some inside a nested designer.
void FuzzFrontPanelSettings(const uint8_t* data, size_t size);
// A "HARDWARE.INI" taken into one hardware component of every kind and shown in
// the hardware overview.
void FuzzHardwareIni(const uint8_t* data, size_t size);
// What a start reads from a "SPRACHE.INI" (the bytes before the first zero byte)
// and a "KESTRA.INI" (the rest) beside the program: the language, the machine's
// local settings, the editor's windows and tools, and the recent files.
void FuzzProgramIni(const uint8_t* data, size_t size);
// The receive-value device on a pseudo-terminal: the first line is the sync
// sequence as typed in its dialog, the rest is what the device sends.
void FuzzReceivedValue(const uint8_t* data, size_t size);
// The reply readers of the serial laboratory instruments (thermometer, power
// supply status, counter line), each taking the bytes in pieces as they come.
void FuzzLabReplies(const uint8_t* data, size_t size);
// A serial meter's replies on a pseudo-terminal: the first byte picks the
// protocol type, the rest is what the meter sends.
void FuzzMeterReplies(const uint8_t* data, size_t size);
// The joystick device polled on a fake source: the stick count and number, then
// the answers to the polls (answered flag, X, Y, Z and the buttons).
void FuzzJoystick(const uint8_t* data, size_t size);
// The HID interface on a fake backend: the wanted device and its instance number,
// then the devices present (ids, path, name) as the system lists them.
void FuzzHidDevices(const uint8_t* data, size_t size);
// The USB multimeter's protocol on a fake device: each report is a byte whose
// low four bits give its length (0xFF: the read fails), then its bytes.
void FuzzHidMeter(const uint8_t* data, size_t size);
// The library's block decompressor and compressed stream reader; the first byte
// picks the target. Whatever decodes compresses and decodes back to the same bytes.
void FuzzDecompressor(const uint8_t* data, size_t size);
// A formula as the evaluator and the dialog's check take it; the token path gives
// bit for bit what the text rewriting gives.
void FuzzFormula(const uint8_t* data, size_t size);
// A GIF picture; a small one that loads is rendered, written and read back.
void FuzzGifReader(const uint8_t* data, size_t size);
// The replies of the COM-port interfaces on a pseudo-terminal: the first byte
// picks CompuLAB, SIOS, PC-IO 16, CSI-7002 or USB I/O 24, the rest is what the box sends.
void FuzzInterfaceReplies(const uint8_t* data, size_t size);
// A memory file's text; the first byte picks the buffer size.
void FuzzMemoryFile(const uint8_t* data, size_t size);
// Bytes from the far side of a serial line taken by the M232 module's replies
// or the weather receiver's frame window: the first byte picks the device, the
// second the M232's line directions or the weather sensor, the rest is the line.
// A pin changes only on a whole reply or frame of the kind asked for.
void FuzzBoxReplies(const uint8_t* data, size_t size);
// The Hygrotec sensors' line cutting and parsing, then the fischertechnik
// replies, on the same bytes; the first byte picks the size of the pieces they
// arrive in. A line or reply either sets its pins within their ranges or nothing.
void FuzzSensorLines(const uint8_t* data, size_t size);
