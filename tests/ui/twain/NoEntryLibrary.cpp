// A shared library that is no source manager: it has no DSM_Entry.
extern "C" __attribute__((visibility("default"))) int NotASourceManager() { return 0; }
