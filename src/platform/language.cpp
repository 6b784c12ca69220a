// The process-wide language and the choice of a text by it.
#include "platform/language.h"

uint8_t Language = 0;

QString Tr(const char* german, const char* english) {
  return QString::fromUtf8(Language == 1 ? english : german);
}
