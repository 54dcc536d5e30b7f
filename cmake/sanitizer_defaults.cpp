// Built into every program of a sanitizer build, so that the sanitizers stop and report alike
// whether a test runs under scripts/test, under plain ctest in the build folder, or as a program
// that another test starts (the whole-program tests start zel itself). Options given in the
// environment still come on top of these.

extern "C" {

#if defined(__SANITIZE_ADDRESS__)

__attribute__((used, visibility("default"))) const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=1";
}

__attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

// Leaks inside system libraries that the programs cannot free: libdbus keeps its connection state
// for the life of the process (SDL's audio subsystem and its input-method support for windows open
// it when a session bus is around).
__attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

#elif defined(__SANITIZE_THREAD__)

__attribute__((used, visibility("default"))) const char* __tsan_default_options() {
  return "halt_on_error=1:second_deadlock_stack=1";
}

#endif

}  // extern "C"
