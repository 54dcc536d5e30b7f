// LeakSanitizer's list of leaks that are not ours (read only in the asan build). Opening an SDL
// window starts SDL's input-method support, which reaches the session bus through libdbus, and
// libdbus keeps a buffer that nothing frees, also after SDL_Quit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
