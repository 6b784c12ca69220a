// Class registry keyed by the upper-cased class name.
#include "core/registry.h"

#include "core/btpin.h"
#include "core/makro.h"
#include "core/segment.h"
#include "core/text.h"

#include <QHash>

// The map is a function-local static, so it is built on first use, whatever order other static
// initializers run in.
static QHash<QString, TBauteilFactory>& Registry() {
  static QHash<QString, TBauteilFactory> registry;
  return registry;
}

void RegisterClass(const QString& className, TBauteilFactory factory) {
  // Names are stored upper-cased, so "TText" and "ttext" share one entry and the later
  // registration replaces the earlier factory.
  Registry().insert(className.toUpper(), std::move(factory));
}

bool IsClassRegistered(const QString& className) { return Registry().contains(className.toUpper()); }

std::unique_ptr<TBauteil> CreateRegistered(const QString& className) {
  const auto it = Registry().constFind(className.toUpper());
  // An unknown name calls nothing; a known one calls its factory for a fresh object.
  return it == Registry().constEnd() ? nullptr : (*it)();
}

void RegisterCoreClasses() {
  // Each template call builds a throwaway object to read its ClassName, so every class registered
  // this way needs a default constructor.
  RegisterClass<TSegment>();
  RegisterClass<TText>();
  RegisterClass<TMakro>();
  RegisterClass<TBTPin>();
}
