// The leaks LeakSanitizer is not to report in the sanitizer build: memory
// that libraries outside the project keep until the process ends, on
// purpose. Each entry matches a frame of the allocation's stack.
extern "C" const char* __lsan_default_suppressions() { return ""; }
