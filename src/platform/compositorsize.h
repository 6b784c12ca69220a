// Keeps a Wayland compositor told of the size the program gives each of its
// windows, also one given while Qt counts the window as not shown.
#pragma once

// Starts the telling once, on Wayland only; later calls do nothing. Needs the
// application object.
void KeepCompositorToldOfSizes();
