// The check that a record which keeps a file name as a fixed short string can
// hold the name the user picked; every element and component with such a
// record asks it before taking a name.
#pragma once

#include <QString>

// True when `file` fits a record of Windows-1252 text of at most `maxLength`
// characters. Else the user reads why (the letters or the length) under
// `title`, and the caller keeps the name it had.
bool StorableFileName(const QString& file, int maxLength, const QString& title);
