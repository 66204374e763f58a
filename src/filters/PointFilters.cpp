// Point filter kernels over the row primitives.
#include "filters/PointFilters.h"

#include <array>
#include <cmath>
#include <cstring>

#include "document/Document.h"
#include "filters/RowOps.h"
#include "platform/Parallel.h"

namespace lf {
namespace {

std::array<uint8_t, 256> BuildLogaritmTable() {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<uint8_t>(std::nearbyint(std::log10(static_cast<double>(c + 1)) * 105.88));
    return table;
}

void Identity(uint8_t* table) {
    for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(v);
}

// The tables of the channels a selector picks get `curve`, the others stay the identity.
template <typename Curve>
ChannelTables SelectedTables(int channel, Curve&& curve) {
    ChannelTables t;
    uint8_t* tables[3] = {t.Red, t.Green, t.Blue};  // selectors 1, 2, 3
    for (int c = 0; c < 3; ++c) {
        if (channel == kAllChannels || channel == c + 1)
            for (int v = 0; v < 256; ++v) tables[c][v] = curve(v);
        else
            Identity(tables[c]);
    }
    return t;
}

void EachRow(const PixelRows& rows, void (*function)(uint8_t*, int32_t)) {
    ForEachRowBand(rows.Height, rows.Width, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y) function(rows.Row(y), rows.Width);
    });
}

void GrayRow(uint8_t* row, int32_t width) { rows::Gray(row, width, false); }
void ThresholdRow(uint8_t* row, int32_t width) { rows::Gray(row, width, true); }

}  // namespace

const uint8_t* LogaritmTable() {
    static const std::array<uint8_t, 256> table = BuildLogaritmTable();
    return table.data();
}

ChannelTables OffsetTables(int dR, int dG, int dB) {
    ChannelTables t;
    for (int v = 0; v < 256; ++v) {
        t.Blue[v] = Clamp(v + dB);
        t.Green[v] = Clamp(v + dG);
        t.Red[v] = Clamp(v + dR);
    }
    return t;
}

ChannelTables InvertTables(int channel) {
    return SelectedTables(channel, [](int v) { return static_cast<uint8_t>(255 - v); });
}

ChannelTables LogaritmTables(int channel) {
    const uint8_t* curve = LogaritmTable();
    return SelectedTables(channel, [curve](int v) { return curve[v]; });
}

namespace {

// Whether table is Clamp(v + d) xor m for some offset d and m of 0 or 255 (the brightness, channel
// and invert curves), and that curve as ShiftChannels' three steps.
bool ShiftOf(const uint8_t* table, uint8_t& down, uint8_t& up, uint8_t& flip) {
    for (int m : {0, 255}) {
        const int d = (table[128] ^ m) - 128;
        bool matches = true;
        for (int v = 0; v < 256 && matches; ++v) matches = table[v] == (Clamp(v + d) ^ m);
        if (!matches) continue;
        down = static_cast<uint8_t>(d < 0 ? -d : 0);
        up = static_cast<uint8_t>(d > 0 ? d : 0);
        flip = static_cast<uint8_t>(m);
        return true;
    }
    return false;
}

}  // namespace

void ApplyTables(const PixelRows& rows, const ChannelTables& t) {
    // Offsets and inversions need no lookups: every path does them a vector at a time.
    uint8_t down[3], up[3], flip[3];
    const uint8_t* tables[3] = {t.Blue, t.Green, t.Red};
    bool shifts = true;
    for (int c = 0; c < 3 && shifts; ++c) shifts = ShiftOf(tables[c], down[c], up[c], flip[c]);
    if (shifts) {
        ForEachRowBand(rows.Height, rows.Width, [&](int32_t first, int32_t last) {
            for (int32_t y = first; y < last; ++y)
                rows::ShiftChannels(rows.Row(y), rows.Width, down, up, flip);
        });
        return;
    }
    // Equal tables let the row primitive look each byte up once.
    const bool same = std::memcmp(t.Blue, t.Green, 256) == 0 && std::memcmp(t.Blue, t.Red, 256) == 0;
    const uint8_t* green = same ? t.Blue : t.Green;
    const uint8_t* red = same ? t.Blue : t.Red;
    ForEachRowBand(rows.Height, rows.Width, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y) rows::ApplyTables(rows.Row(y), rows.Width, t.Blue, green, red);
    });
}

void BlackAndWhiteRows(const PixelRows& rows) { EachRow(rows, ThresholdRow); }
void GrayscaleRows(const PixelRows& rows) { EachRow(rows, GrayRow); }
void SwapChannelsRows(const PixelRows& rows) { EachRow(rows, rows::RotateChannels); }

}  // namespace lf
