// Makes every class a circuit stream may hold known to the class registry.
#pragma once

// The core's classes and every component type; the main window calls it once at start.
void RegisterComponentClasses();
