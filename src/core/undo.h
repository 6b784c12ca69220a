// The snapshots behind a board's undo and redo: each is the board's whole
// stream body and the decorations of its front panel, held in memory (the
// board's operations live in undo.cpp).
#pragma once

#include "platform/stream.h"

#include <array>

using TBackupStream = TMemoryStream;

// Slots of a board's undo ring: up to 100 earlier states and the current one.
constexpr int UndoRingSize = 101;
