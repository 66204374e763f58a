// Linked into every test program of the sanitizer build: the leak check at the program's exit
// reads tests/lsan.supp, whether ctest or a developer starts the program. LSAN_OPTIONS from the
// environment still adds to this or overrides it.
extern "C" const char* __lsan_default_options() { return "suppressions=" LUMAFORGE_LSAN_SUPPRESSIONS; }
