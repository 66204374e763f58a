// The scripted source manager the session tests load through LUMAFORGE_TWAIN_DSM: its one
// entry point hands every call to the test program, which plays the manager and its source.
#include "twain/Twain.h"

extern "C" TW_UINT16 ScriptedDsmEntry(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat,
                                      TW_UINT16 msg, TW_MEMREF data);

extern "C" __attribute__((visibility("default"))) TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* dest,
                                                                      TW_UINT32 dg, TW_UINT16 dat,
                                                                      TW_UINT16 msg, TW_MEMREF data) {
    return ScriptedDsmEntry(origin, dest, dg, dat, msg, data);
}
