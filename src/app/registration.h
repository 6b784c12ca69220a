// Start-up of the class registry: every class a stream may hold becomes known
// by name before the first stream is read.
#pragma once

#include <QStringList>

// Registers the classes that exist and, under their names, every further class of
// the system that is not built yet: reading one of those fails with a message
// that names it instead of an unknown-class error.
void RegisterStreamClasses();

// Every class name a stream of the system may hold, in registration order.
const QStringList& StreamClassNames();
