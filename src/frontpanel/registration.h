// Makes the front panel's component and element classes known by name.
#pragma once

void RegisterFrontPanelClasses();
