// Leaks inside system libraries that the tests cannot free; the Wayland client
// library keeps objects of the compositor's connection to the end, Qt's Wayland
// keyboard drops its keyboard state when the compositor sends another keymap, as
// it does while xdotool types through the X server beneath, and GNOME's platform
// theme starts GTK, whose settings GLib keeps to the end.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Gui\nleak:libwayland-client\nleak:libxkbcommon\nleak:libglib-2.0\n";
}

// The leak check at exit walks the thread-local blocks of libraries loaded at run
// time, as Qt loads libjpeg for a JPEG; with this C library the sanitizer reads
// stale bounds from them and the check itself crashes. No test's memory lives there.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
