// Leaks inside system libraries that the tests cannot free. A suppression covers
// a leak whose stack has its name anywhere, and in full stacks
// (LSAN_OPTIONS=fast_unwind_on_malloc=0) all that the event loop runs lies under
// GLib, and every window-system event, a paint among them, under Qt's GUI
// library: neither is named, so a leak of the program's own in a timer, a
// handler or a paint is reported.
//
// Fontconfig drops a little of the system's font configuration as it reads it,
// as the fuzz targets have it do (the tests read only their own). The Wayland
// client library keeps objects of the compositor's connection to the end; with
// the usual fast unwinding the stacks of those leaks end in a function of it
// without a name, so only the library's name covers them. Qt's Wayland keyboard
// drops its keyboard state when the compositor sends another keymap, as it does
// while xdotool types through the X server beneath. GNOME's platform theme starts
// GTK, whose accessibility bridge finds no accessibility bus in the tests and
// gives up without freeing the two names it copied; with fast unwinding the
// stack of that leak is GLib's g_malloc alone, which the program never calls.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libwayland-client\nleak:libxkbcommon\nleak:^g_malloc$\n";
}

// The leak check at exit walks the thread-local blocks of libraries loaded at run
// time, as Qt loads libjpeg for a JPEG; with this C library the sanitizer reads
// stale bounds from them and the check itself crashes. No test's memory lives there.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
