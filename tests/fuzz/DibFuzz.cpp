// libFuzzer entry for the copy of a scanner's DIB block into a picture: any block gives a
// picture of the size it declares or the program's error, and every byte of it is read.
#include <cstring>

#include "platform/Errors.h"
#include "twain/Dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TW_HANDLE dib = twain::AllocHandle(size);
    if (dib == nullptr) return 0;
    if (size != 0) std::memcpy(twain::LockHandle(dib), data, size);
    try {
        lf::Bitmap picture;
        lf::DibToImage(dib, picture);
        if (picture.Width() != lf::DibWidth(dib)) __builtin_trap();
        unsigned sum = 0;
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t x = 0; x < picture.Width() * 3; ++x) sum += picture.ScanLine(y)[x];
        [[maybe_unused]] static volatile unsigned sink;
        sink = sum;
    } catch (const lf::Error&) {
    }
    lf::TWAIN_FreeDib(dib);
    return 0;
}
