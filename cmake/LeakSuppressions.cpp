// The leaks LeakSanitizer is not to report in the sanitizer build: memory
// that libraries outside the project keep until the process ends, on
// purpose. One "leak:PATTERN" line each (a pattern matches a function,
// file or library of the allocation's stack), with its reason above it.
// Empty for now: the sanitizer runs so far (Qt on the offscreen platform
// included) reported no leak of Qt or the system.
extern "C" const char* __lsan_default_suppressions() { return ""; }
