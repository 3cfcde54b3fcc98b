// Mesa's software GL driver leaks a little on every context it tears down and is unloaded by
// SDL before the sanitizer's exit-time leak check runs, so those leaks cannot be attributed or
// suppressed by module. The GL tests therefore run without the leak check; every other
// AddressSanitizer check stays on, and the rest of the suite keeps its leak check.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
