// DIB memory blocks: the packed device-independent bitmaps a scanner's native transfer hands
// over (see Twain.h for the block's layout). Size queries, drawing onto a picture buffer and the
// copy into a picture, which checks the block before it reads a byte of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Bitmap.h"
#include "twain/Twain.h"

namespace lf {

using DibHandle = TW_HANDLE;

// Colour-table entries of the packed DIB starting at header: for the 12-byte core header
// 1 << its bit count; otherwise biClrUsed when not 0, else 1 << biBitCount; any count above 256
// means no table. header must hold at least the 16 bytes of a core header (or 40 otherwise).
int DibColorCount(const uint8_t* header);
// The first byte of the pixel rows: header + biSize + 4 × DibColorCount.
const uint8_t* DibBits(const uint8_t* header);

// biWidth and biHeight; 0 for a block too small to hold them.
int32_t DibWidth(DibHandle dib);
int32_t DibHeight(DibHandle dib);

// Draws (sx, sy, w, h) of the DIB one to one at (x, y) of target, clipped to both. Nothing for a
// block that cannot be read (see DibToImage).
void DrawDib(Bitmap& target, int32_t x, int32_t y, int32_t w, int32_t h, DibHandle dib, int32_t sx,
             int32_t sy);

// image becomes a DibWidth × DibHeight copy of the DIB. A block that is not a DIB we can read
// whole (header size, width and height within the picture limits, bit count 1, 4, 8, 16, 24 or
// 32 without compression, table and rows inside the block) throws lf::Error and leaves image
// as it was.
void DibToImage(DibHandle dib, Bitmap& image);

// Releases the block; nothing for 0.
void TWAIN_FreeDib(DibHandle dib);

// Why DibToImage would refuse the block, or empty when it would read it.
std::string DibProblem(DibHandle dib);

}  // namespace lf
