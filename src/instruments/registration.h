// Makes the instruments' component and element classes known by name.
#pragma once

void RegisterInstrumentClasses();
