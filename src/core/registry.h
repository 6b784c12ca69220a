// The class registry: every class a stream may hold, found by name without
// regard to case, so streams can re-create objects by their stored class name.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class TBauteil;

using TBauteilFactory = std::function<std::unique_ptr<TBauteil>()>;

void RegisterClass(const QString& className, TBauteilFactory factory);
template <class T> void RegisterClass() {
  RegisterClass(QString::fromLatin1(T().ClassName()), [] { return std::make_unique<T>(); });
}
bool IsClassRegistered(const QString& className);
// Creates an object of the registered class, or nullptr when the name is unknown.
std::unique_ptr<TBauteil> CreateRegistered(const QString& className);

// The classes of the circuit core: wire segments, text labels, macros and macro pins.
void RegisterCoreClasses();
