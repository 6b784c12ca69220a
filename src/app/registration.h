// Start-up of the class registry: every class a stream may hold becomes known
// by name before the first stream is read.
#pragma once

#include <QStringList>

// Registers every class a stream of the system may hold.
void RegisterStreamClasses();

// Every class name a stream of the system may hold, in registration order.
const QStringList& StreamClassNames();
