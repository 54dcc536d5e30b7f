// The leak checker of the sanitizer build reads these. Opening a window leaves SDL's D-Bus
// connection behind (SDL2 does not shut D-Bus down); it belongs to the system's library, not to
// the program.

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
