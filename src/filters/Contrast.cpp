// The levels stretch and the contrast step. Both are per-channel curves, applied as tables.
#include "filters/Contrast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/Document.h"
#include "filters/RowOps.h"
#include "platform/Errors.h"
#include "platform/Extended.h"
#include "platform/Parallel.h"

namespace lf {

ChannelRange MeasureChannels(const PixelRows& rows) {
    // Each band measures its own rows; the bands' ranges then join.
    const int bands = BandCount(int64_t{rows.Width} * rows.Height, rows.Height);
    std::vector<ChannelRange> parts(static_cast<size_t>(bands));
    ForEachBand(bands, [&](int band) {
        const RowRange r = BandRows(rows.Height, band, bands);
        ChannelRange& part = parts[static_cast<size_t>(band)];
        for (int32_t y = r.first; y < r.last; ++y)
            rows::MinMax(rows.Row(y), rows.Width, part.Minimum, part.Maximum);
    });
    ChannelRange range;
    for (const ChannelRange& part : parts)
        for (int c = 0; c < 3; ++c) {
            range.Minimum[c] = std::min(range.Minimum[c], part.Minimum[c]);
            range.Maximum[c] = std::max(range.Maximum[c], part.Maximum[c]);
        }
    return range;
}

std::array<uint8_t, 256> StretchTable(int minimum, int maximum) {
    if (maximum == minimum) throw Error(kDivisionByZero);
    // The scale and the offset are doubles; the sum is formed in extended precision, where the
    // product of a byte and a double is exact, and rounded to the nearest with ties to even.
    // Ties at exact halves therefore fall as these roundings put them (17 of 10..24 gives 127).
    const double scale = 255.0 / static_cast<double>(maximum - minimum);
    const double offset = -(scale * static_cast<double>(minimum));
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        const Extended sum =
            static_cast<Extended>(v) * static_cast<Extended>(scale) + static_cast<Extended>(offset);
        // Values outside minimum..maximum never occur in the selection; keep their entries in a byte.
        const long rounded = std::lrint(std::clamp<Extended>(sum, -1, 256));
        table[v] = Clamp(static_cast<int32_t>(rounded));
    }
    return table;
}

ChannelTables StretchTables(const ChannelRange& range) {
    const auto red = StretchTable(range.Minimum[2], range.Maximum[2]);
    const auto green = StretchTable(range.Minimum[1], range.Maximum[1]);
    const auto blue = StretchTable(range.Minimum[0], range.Maximum[0]);
    ChannelTables t;
    std::copy(blue.begin(), blue.end(), t.Blue);
    std::copy(green.begin(), green.end(), t.Green);
    std::copy(red.begin(), red.end(), t.Red);
    return t;
}

ChannelTables ContrastTables(Direction direction) {
    // v × factor + offset, truncated and clamped: 2v − 128 when increasing, 64 + v div 2 when
    // decreasing. Both are exact in integers.
    ChannelTables t;
    for (int v = 0; v < 256; ++v)
        t.Blue[v] = direction == Direction::Increase ? Clamp(2 * v - 128) : static_cast<uint8_t>(64 + v / 2);
    std::copy(t.Blue, t.Blue + 256, t.Green);
    std::copy(t.Blue, t.Blue + 256, t.Red);
    return t;
}

}  // namespace lf
