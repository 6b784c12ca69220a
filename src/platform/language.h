// The language of every text the user reads. It lives at the bottom layer so that
// the platform's own messages (file faults, dialogs) speak it too; the main window
// sets it at start-up.
#pragma once

#include <QString>
#include <cstdint>

extern uint8_t Language; // 0 German, 1 English; English texts only for 1

// The text of the current language; both given as UTF-8.
QString Tr(const char* german, const char* english);
