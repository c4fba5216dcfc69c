// The sanitizer runtimes' defaults for every executable of a sanitized build:
// the tests, the programs they start and the fuzz targets. ASAN_OPTIONS and
// LSAN_OPTIONS still override them flag by flag.
//
// intercept_tls_get_addr=0: up to GCC 13 and LLVM 16 the runtimes take a
// dynamically loaded library's thread-local block that starts 16 bytes into a
// page for one of glibc before 2.25, with a header of start and size in the
// two words in front of it. Since glibc 2.25 the block comes from malloc,
// and one that lands there by chance (which happens or not with the
// libraries a process loads, the Qt plugins and GL drivers, and with its
// environment) hands LeakSanitizer a made-up range: its tracer dies on it at
// exit ("Tracer caught signal 11") after every test passed. Without the
// interception the leak check still scans those blocks: it counts whatever
// the dynamic linker allocated as reachable.

#define VALTO_SANITIZER_DEFAULTS "intercept_tls_get_addr=0"

extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return VALTO_SANITIZER_DEFAULTS;
}

__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return VALTO_SANITIZER_DEFAULTS;
}
}
