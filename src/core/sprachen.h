// The language setting and program folder, the help call, and the number texts
// that stored data and device displays use whatever the locale says.
#pragma once

#include "platform/language.h"
#include "platform/pascal.h"

#include <QString>
#include <cstdint>

extern QString ProgramDir; // the program's folder with a trailing '/', set at start-up

class QTranslator;

// [Sprache] Sprache of "SPRACHE.INI" in the program folder; 0 when file or key is missing.
int ReadLanguage();
// Qt's own texts (standard buttons, file dialogs) in German for language 0; English
// needs none. The translator belongs to the application; null when none was installed.
QTranslator* InstallQtTranslation(int language);
// Opens the help file beside the program, or says which file it looked for and where.
// Linux viewers cannot address a context, so the file opens at its start.
void ShowHelp(int context);

// General format with 8 significant digits, at least 4 exponent digits and '.' as decimal point.
QString FloatToStrPoint(Extended value);
// General format with `precision` significant digits, at least `exponentDigits` exponent digits and
// the locale's decimal sign, as number fields show values for editing.
QString FloatToStrGeneral(Extended value, int precision, int exponentDigits);
// Reads a number written with '.' or a first ','; what is not a number gives the number it starts with, else
// 0.
Extended StrToFloatPoint(const QString& text);
// Device display text; flag bits 1 fixed width, 2 blank padding, 4 significant digits, 8 plain text.
QString FormatExtended(uint8_t flags, int digits, int decimals, double value);
// The number inside a reading such as "T= -12,5 C"; 0 when it holds no digit.
Extended TextToExtended(const QString& text);
// A 16-bit value from the last four characters of a hexadecimal text; a character
// that is no hexadecimal digit counts as 0, so it never fails ("1G" gives 0x10).
uint16_t HexToWord(const QString& text);
