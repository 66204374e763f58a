// Row primitives, compiled once per instruction-set path: in AVX-512 or AVX2 on those paths where
// the compiler would not vectorise the loops itself, and as plain loops otherwise.
#include "filters/RowKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(LF_KERNEL_PATH_AVX2) || defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(LF_KERNEL_PATH_AVX512)
// GCC 12 reports the deliberately undefined pass-through operand inside its own AVX-512
// intrinsics as maybe uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#endif

#include "filters/RandomGenerator.h"
#include "platform/KernelPath.h"

namespace lf::rows::LF_KERNEL_NS {
namespace {

[[maybe_unused]] void ApplyTablesPlain(uint8_t* p, int32_t width, const uint8_t* blue, const uint8_t* green,
                                       const uint8_t* red) {
    for (int32_t x = 0; x < width; ++x, p += 3) {
        p[0] = blue[p[0]];
        p[1] = green[p[1]];
        p[2] = red[p[2]];
    }
}

// Saturating steps over repeating patterns of 3 × 16 bytes (or 3 × 32 where the path has AVX2):
// each pattern starts on a blue byte.
template <typename Vector, typename Ops>
void ShiftBlocks(uint8_t*& p, size_t& bytes, const uint8_t down[3], const uint8_t up[3],
                 const uint8_t flip[3]) {
    constexpr size_t n = sizeof(Vector);
    Vector d[3], u[3], f[3];
    for (int k = 0; k < 3; ++k) {
        alignas(32) uint8_t pd[32], pu[32], pf[32];
        for (size_t i = 0; i < n; ++i) {
            const size_t c = (k * n + i) % 3;
            pd[i] = down[c], pu[i] = up[c], pf[i] = flip[c];
        }
        d[k] = Ops::Load(pd), u[k] = Ops::Load(pu), f[k] = Ops::Load(pf);
    }
    for (; bytes >= 3 * n; bytes -= 3 * n, p += 3 * n)
        for (int k = 0; k < 3; ++k)
            Ops::Store(p + k * n, Ops::Xor(Ops::AddS(Ops::SubS(Ops::Load(p + k * n), d[k]), u[k]), f[k]));
}

#if defined(__SSE2__)
struct Sse2Ops {
    static __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static __m128i SubS(__m128i a, __m128i b) { return _mm_subs_epu8(a, b); }
    static __m128i AddS(__m128i a, __m128i b) { return _mm_adds_epu8(a, b); }
    static __m128i Xor(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
};
#endif
#if defined(LF_KERNEL_PATH_AVX2) || defined(LF_KERNEL_PATH_AVX512)
struct Avx2Ops {
    static __m256i Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static __m256i SubS(__m256i a, __m256i b) { return _mm256_subs_epu8(a, b); }
    static __m256i AddS(__m256i a, __m256i b) { return _mm256_adds_epu8(a, b); }
    static __m256i Xor(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
};
#endif

void ShiftChannelsAny(uint8_t* p, int32_t width, const uint8_t down[3], const uint8_t up[3],
                      const uint8_t flip[3]) {
    size_t bytes = static_cast<size_t>(width) * 3;
#if defined(LF_KERNEL_PATH_AVX2) || defined(LF_KERNEL_PATH_AVX512)
    ShiftBlocks<__m256i, Avx2Ops>(p, bytes, down, up, flip);
#elif defined(__SSE2__)
    ShiftBlocks<__m128i, Sse2Ops>(p, bytes, down, up, flip);
#endif
    for (size_t i = 0; i < bytes; ++i) {
        const int c = static_cast<int>(i % 3);  // the blocks end on a pixel's end
        const int v = std::min(255, std::max(0, p[i] - down[c]) + up[c]);
        p[i] = static_cast<uint8_t>(v ^ flip[c]);
    }
}

[[maybe_unused]] void GrayPlain(uint8_t* p, int32_t width, bool threshold) {
    for (int32_t x = 0; x < width; ++x, p += 3) {
        int v = (p[0] + p[1] + p[2]) / 3;
        if (threshold) v = v > 127 ? 255 : 0;
        p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
    }
}

[[maybe_unused]] void RotatePlain(uint8_t* p, int32_t width) {
    for (int32_t x = 0; x < width; ++x, p += 3) {
        const uint8_t blue = p[0], green = p[1], red = p[2];
        p[0] = green;
        p[1] = red;
        p[2] = blue;
    }
}

[[maybe_unused]] void IntensitiesPlain(const uint8_t* p, int32_t width, uint8_t* out) {
    for (int32_t x = 0; x < width; ++x, p += 3) out[x] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
}

// 32 bytes as one value, in as many registers as the path's vectors need.
using Bytes32 = uint8_t __attribute__((vector_size(32)));

[[maybe_unused]] void MinMaxPlain(const uint8_t* p, int32_t width, int minimum[3], int maximum[3]) {
    // Blocks of 96 bytes keep each byte position on one channel, so the minima and maxima are
    // taken a vector at a time; the positions then fold onto the channels.
    const size_t blocks = static_cast<size_t>(width) / 32;
    if (blocks > 0) {
        Bytes32 lo[3], hi[3];
        for (int k = 0; k < 3; ++k) lo[k] = Bytes32{} + 255, hi[k] = Bytes32{};
        for (size_t b = 0; b < blocks; ++b, p += 96)
            for (int k = 0; k < 3; ++k) {
                Bytes32 v;
                std::memcpy(&v, p + 32 * k, 32);
                lo[k] = v < lo[k] ? v : lo[k];
                hi[k] = v > hi[k] ? v : hi[k];
            }
        for (int i = 0; i < 96; ++i) {
            minimum[i % 3] = std::min<int>(minimum[i % 3], lo[i / 32][i % 32]);
            maximum[i % 3] = std::max<int>(maximum[i % 3], hi[i / 32][i % 32]);
        }
    }
    int lo[3] = {minimum[0], minimum[1], minimum[2]}, hi[3] = {maximum[0], maximum[1], maximum[2]};
    for (size_t x = blocks * 32; x < static_cast<size_t>(width); ++x, p += 3)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min<int>(lo[c], p[c]);
            hi[c] = std::max<int>(hi[c], p[c]);
        }
    for (int c = 0; c < 3; ++c) minimum[c] = lo[c], maximum[c] = hi[c];
}

[[maybe_unused]] void SpreadGreyPlain(const uint8_t* grey, int32_t width, uint8_t* p) {
    for (int32_t x = 0; x < width; ++x, p += 3) p[0] = p[1] = p[2] = grey[x];
}

[[maybe_unused]] inline int Moved(int c, int d, bool soften) {
    const int v = soften ? c - ((d + 1) >> 1) : c + 2 * d;  // (d + 1) >> 1 is ⌈d / 2⌉, also below 0
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

[[maybe_unused]] void SharpenPlain(uint8_t* p, const uint8_t* means, int32_t count, bool soften) {
    for (int32_t x = 0; x < count; ++x, p += 3) {
        const int m = means[x];
        p[2] = static_cast<uint8_t>(Moved(p[2], (p[0] + p[1] + p[2]) / 3 - m, soften));
        p[1] = static_cast<uint8_t>(Moved(p[1], (p[0] + p[1] + p[2]) / 3 - m, soften));
        p[0] = static_cast<uint8_t>(Moved(p[0], (p[0] + p[1] + p[2]) / 3 - m, soften));
    }
}

[[maybe_unused]] void AddNoisePlain(uint8_t* p, int32_t width, int amplitude, uint32_t& seed) {
    const uint32_t n = static_cast<uint32_t>(amplitude);
    auto below = [&] {
        seed = RandomGenerator::Step(seed);
        return static_cast<int>(RandomGenerator::Draw(seed, n));
    };
    auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int32_t x = 0; x < width; ++x, p += 3) {
        const int rR = below(), rG = below(), rB = below();
        p[2] = clamp(p[2] + 2 * rR - amplitude);
        p[1] = clamp(p[1] + 2 * rG - amplitude);
        p[0] = clamp(p[0] + 2 * rB - amplitude);
    }
}

#ifdef LF_KERNEL_PATH_AVX2

// 32 pixels as three planes of 32 bytes. Each 128-bit lane works on its own 16 pixels (48 bytes),
// since the byte shuffles of AVX2 do not cross lanes: the low lane holds pixels 0-15, the high
// lane pixels 16-31.
struct Planes {
    __m256i b, g, r;
};

// Shuffle masks, built by the compiler: gather[c][s] takes from 16-byte part s of 48 bytes the
// bytes of channel c into their pixel's place; scatter[c][s] puts channel c's bytes into part s.
struct PlaneMasks {
    uint8_t gather[3][3][16], scatter[3][3][16];
};
constexpr PlaneMasks MakePlaneMasks() {
    PlaneMasks m{};
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < 16; ++i) {
                const int from = 3 * i + c;  // byte of pixel i's channel c in the 48 bytes
                m.gather[c][s][i] = from / 16 == s ? static_cast<uint8_t>(from % 16) : 0x80;
                const int at = 16 * s + i;  // byte `at` of the 48 holds channel at % 3 of pixel at / 3
                m.scatter[c][s][i] = at % 3 == c ? static_cast<uint8_t>(at / 3) : 0x80;
            }
    return m;
}
constexpr PlaneMasks kPlaneMasks = MakePlaneMasks();

inline __m256i Mask(const uint8_t (&bytes)[16]) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// p: 96 bytes.
inline Planes LoadPlanes(const uint8_t* p) {
    __m256i part[3];
    for (int s = 0; s < 3; ++s)
        part[s] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 48 + 16 * s),
                                      reinterpret_cast<const __m128i*>(p + 16 * s));
    __m256i plane[3];
    for (int c = 0; c < 3; ++c)
        plane[c] =
            _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(part[0], Mask(kPlaneMasks.gather[c][0])),
                                            _mm256_shuffle_epi8(part[1], Mask(kPlaneMasks.gather[c][1]))),
                            _mm256_shuffle_epi8(part[2], Mask(kPlaneMasks.gather[c][2])));
    return {plane[0], plane[1], plane[2]};
}

inline void StorePlanes(uint8_t* p, const Planes& planes) {
    const __m256i plane[3] = {planes.b, planes.g, planes.r};
    for (int s = 0; s < 3; ++s) {
        const __m256i part =
            _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(plane[0], Mask(kPlaneMasks.scatter[0][s])),
                                            _mm256_shuffle_epi8(plane[1], Mask(kPlaneMasks.scatter[1][s]))),
                            _mm256_shuffle_epi8(plane[2], Mask(kPlaneMasks.scatter[2][s])));
        _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(p + 48 + 16 * s),
                             reinterpret_cast<__m128i*>(p + 16 * s), part);
    }
}

// (b + g + r) div 3 of 16-bit lanes: sum × 43691 >> 17, exact for sums below 131072.
inline __m256i Intensity16(__m256i b, __m256i g, __m256i r) {
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(b, g), r);
    return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(-21845)), 1);
}

inline __m256i Low16(__m256i v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
inline __m256i High16(__m256i v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }

inline __m256i Intensity8(const Planes& q) {
    // Unpacking and packing work within lanes, so the bytes come back in pixel order.
    return _mm256_packus_epi16(Intensity16(Low16(q.b), Low16(q.g), Low16(q.r)),
                               Intensity16(High16(q.b), High16(q.g), High16(q.r)));
}

void IntensitiesWide(const uint8_t* p, int32_t width, uint8_t* out) {
    int32_t x = 0;
    for (; x + 32 <= width; x += 32, p += 96)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), Intensity8(LoadPlanes(p)));
    IntensitiesPlain(p, width - x, out + x);
}

void GrayWide(uint8_t* p, int32_t width, bool threshold) {
    int32_t x = 0;
    for (; x + 32 <= width; x += 32, p += 96) {
        __m256i v = Intensity8(LoadPlanes(p));
        if (threshold) v = _mm256_cmpgt_epi8(_mm256_setzero_si256(), v);  // 255 where v > 127
        StorePlanes(p, {v, v, v});
    }
    GrayPlain(p, width - x, threshold);
}

void RotateWide(uint8_t* p, int32_t width) {
    int32_t x = 0;
    for (; x + 32 <= width; x += 32, p += 96) {
        const Planes q = LoadPlanes(p);
        StorePlanes(p, {q.g, q.r, q.b});
    }
    RotatePlain(p, width - x);
}

void SpreadGreyWide(const uint8_t* grey, int32_t width, uint8_t* p) {
    int32_t x = 0;
    for (; x + 32 <= width; x += 32, p += 96) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(grey + x));
        StorePlanes(p, {v, v, v});
    }
    SpreadGreyPlain(grey + x, width - x, p);
}

inline __m256i Moved16(__m256i c, __m256i d, bool soften) {
    const __m256i v =
        soften ? _mm256_sub_epi16(c, _mm256_srai_epi16(_mm256_add_epi16(d, _mm256_set1_epi16(1)), 1))
               : _mm256_add_epi16(c, _mm256_add_epi16(d, d));
    return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(255));
}

void SharpenWide(uint8_t* p, const uint8_t* means, int32_t count, bool soften) {
    int32_t x = 0;
    for (; x + 32 <= count; x += 32, p += 96) {
        const Planes q = LoadPlanes(p);
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(means + x));
        __m256i half[2][3];
        for (int h = 0; h < 2; ++h) {
            auto widen = h == 0 ? Low16 : High16;
            __m256i b = widen(q.b), g = widen(q.g), r = widen(q.r);
            const __m256i mean = widen(m);
            r = Moved16(r, _mm256_sub_epi16(Intensity16(b, g, r), mean), soften);
            g = Moved16(g, _mm256_sub_epi16(Intensity16(b, g, r), mean), soften);
            b = Moved16(b, _mm256_sub_epi16(Intensity16(b, g, r), mean), soften);
            half[h][0] = b, half[h][1] = g, half[h][2] = r;
        }
        StorePlanes(p,
                    {_mm256_packus_epi16(half[0][0], half[1][0]), _mm256_packus_epi16(half[0][1], half[1][1]),
                     _mm256_packus_epi16(half[0][2], half[1][2])});
    }
    SharpenPlain(p, means + x, count - x, soften);
}

#endif

#ifdef LF_KERNEL_PATH_AVX512

// Masks of the lanes of a 64-byte vector that hold channel c when the vector starts at a byte
// whose channel is `phase` (0 blue, 1 green, 2 red).
struct ChannelMasks {
    __mmask64 lanes[3][3];
    ChannelMasks() {
        for (int phase = 0; phase < 3; ++phase)
            for (int c = 0; c < 3; ++c) {
                uint64_t m = 0;
                for (int i = 0; i < 64; ++i)
                    if ((phase + i) % 3 == c) m |= uint64_t{1} << i;
                lanes[phase][c] = m;
            }
    }
};
// Built on first use, not at start-up: the constructors use the path's instructions.
const ChannelMasks& Masks() {
    static const ChannelMasks masks;
    return masks;
}

__mmask64 TailMask(size_t bytes) { return bytes >= 64 ? ~__mmask64{0} : (__mmask64{1} << bytes) - 1; }

// A 256-entry byte table as four 64-byte quarters for two-table permutes.
struct Table {
    __m512i q0, q1, q2, q3;
    explicit Table(const uint8_t* t)
        : q0(_mm512_loadu_si512(t)),
          q1(_mm512_loadu_si512(t + 64)),
          q2(_mm512_loadu_si512(t + 128)),
          q3(_mm512_loadu_si512(t + 192)) {}
    __m512i Lookup(__m512i v) const {
        const __m512i low = _mm512_permutex2var_epi8(q0, v, q1);   // entries 0..127 by bits 0..6
        const __m512i high = _mm512_permutex2var_epi8(q2, v, q3);  // entries 128..255
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
    }
};

void ApplyTablesWide(uint8_t* p, int32_t width, const uint8_t* blue, const uint8_t* green,
                     const uint8_t* red) {
    const size_t bytes = static_cast<size_t>(width) * 3;
    const Table tb(blue);
    size_t i = 0;
    if (blue == green && green == red) {
        for (; i + 64 <= bytes; i += 64) _mm512_storeu_si512(p + i, tb.Lookup(_mm512_loadu_si512(p + i)));
        if (i < bytes) {
            const __mmask64 m = TailMask(bytes - i);
            _mm512_mask_storeu_epi8(p + i, m, tb.Lookup(_mm512_maskz_loadu_epi8(m, p + i)));
        }
        return;
    }
    const Table tg(green), tr(red);
    auto lookup = [&](__m512i v, int phase) {
        const __m512i r = _mm512_mask_blend_epi8(Masks().lanes[phase][1], tb.Lookup(v), tg.Lookup(v));
        return _mm512_mask_blend_epi8(Masks().lanes[phase][2], r, tr.Lookup(v));
    };
    // Blocks of three vectors each start on a blue byte; the tail goes vector by vector. Masked
    // stores are slow on some processors, so only the tail uses them.
    for (; i + 192 <= bytes; i += 192)
        for (int k = 0; k < 3; ++k)
            _mm512_storeu_si512(p + i + 64 * k, lookup(_mm512_loadu_si512(p + i + 64 * k), k));
    for (int phase = 0; i < bytes; i += 64, ++phase) {
        const __mmask64 m = TailMask(bytes - i);
        _mm512_mask_storeu_epi8(p + i, m, lookup(_mm512_maskz_loadu_epi8(m, p + i), phase));
    }
}

// Index vectors over 21 pixels (63 bytes) of a 64-byte load.
struct PixelShuffles {
    __m512i blue, green, red;  // channel of pixel k into 16-bit lane k (high byte zeroed by mask)
    __m512i spread;            // 16-bit lane k's low byte into the three bytes of pixel k
    __m512i rotate;            // (R, G, B) := (B, R, G) within each pixel
    __m512i blueGreen;         // pixel k's blue from lane k of the first source, green of the second
    __mmask64 redBytes;        // the red byte of each pixel
    __mmask64 lowBytes;        // even bytes: the low byte of each 16-bit lane
    PixelShuffles() {
        alignas(64) uint8_t b[64], g[64], r[64], s[64], t[64], bg[64];
        uint64_t redMask = 0;
        for (int i = 0; i < 64; ++i) {
            const int k = i / 2;
            const int pixel = std::min(k, 20);
            b[i] = static_cast<uint8_t>(3 * pixel);
            g[i] = static_cast<uint8_t>(3 * pixel + 1);
            r[i] = static_cast<uint8_t>(3 * pixel + 2);
            s[i] = static_cast<uint8_t>(2 * std::min(i / 3, 20));
            // Blue takes the old green, green the old red, red the old blue; byte 63 stays.
            const int c = i % 3, pixelStart = i - c;
            const int from = c == 0 ? 1 : c == 1 ? 2 : 0;
            t[i] = i < 63 ? static_cast<uint8_t>(pixelStart + from) : 63;
            bg[i] = static_cast<uint8_t>(2 * std::min(i / 3, 20) + (c == 1 ? 64 : 0));
            if (c == 2) redMask |= uint64_t{1} << i;
        }
        blue = _mm512_load_si512(b);
        green = _mm512_load_si512(g);
        red = _mm512_load_si512(r);
        spread = _mm512_load_si512(s);
        rotate = _mm512_load_si512(t);
        blueGreen = _mm512_load_si512(bg);
        redBytes = redMask;
        lowBytes = 0x5555555555555555ull;
    }
};
const PixelShuffles& Shuffles() {
    static const PixelShuffles table;
    return table;
}

// Bytes of the row from byte i on: a full 63-byte step when 64 bytes remain, else the rest.
__mmask64 PixelMask(size_t remaining) {
    return remaining >= 63 ? (__mmask64{1} << 63) - 1 : TailMask(remaining);
}

// Runs f(v, x) on every 21 pixels (63 bytes) of a row, v the bytes loaded at pixel x, and stores
// its result there. Where 64 bytes remain the plain 64-byte store puts the 64th byte back as it
// was loaded, and the next chunk is loaded before that store, so no load waits for an
// overlapping store; only the row's tail uses masked loads and stores (slow on some processors).
template <typename F>
void ForEachPixelChunk(uint8_t* p, size_t bytes, F&& f) {
    constexpr __mmask64 pixels = (__mmask64{1} << 63) - 1;
    size_t i = 0, x = 0;
    if (bytes >= 64) {
        __m512i v = _mm512_loadu_si512(p);
        for (; i + 63 + 64 <= bytes; i += 63, x += 21) {
            const __m512i next = _mm512_loadu_si512(p + i + 63);
            _mm512_storeu_si512(p + i, _mm512_mask_blend_epi8(pixels, v, f(v, x)));
            v = next;
        }
        _mm512_storeu_si512(p + i, _mm512_mask_blend_epi8(pixels, v, f(v, x)));
        i += 63, x += 21;
    }
    for (; i < bytes; i += 63, x += 21) {
        const __mmask64 m = PixelMask(bytes - i);
        _mm512_mask_storeu_epi8(p + i, m, f(_mm512_maskz_loadu_epi8(m, p + i), x));
    }
}

__m512i LoadPixels(const uint8_t* p, size_t remaining) {
    return remaining >= 64 ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(PixelMask(remaining), p);
}

// Up to 21 bytes of a compact row from x on.
__m256i LoadBytes(const uint8_t* row, size_t x, size_t width) {
    if (x + 32 <= width) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    const size_t n = std::min<size_t>(21, width - x);
    return _mm256_maskz_loadu_epi8(static_cast<__mmask32>((uint64_t{1} << n) - 1), row + x);
}
void StoreBytes(uint8_t* row, size_t x, size_t width, __m256i bytes) {
    // Beyond the 21 bytes the plain store writes what the next step overwrites.
    if (x + 32 <= width) return _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), bytes);
    const size_t n = std::min<size_t>(21, width - x);
    _mm256_mask_storeu_epi8(row + x, static_cast<__mmask32>((uint64_t{1} << n) - 1), bytes);
}

__m512i Intensity16(__m512i b, __m512i g, __m512i r) {
    const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(b, g), r);
    // sum div 3 = (sum × 43691) >> 17, exact for sums below 131072.
    return _mm512_srli_epi16(_mm512_mulhi_epu16(sum, _mm512_set1_epi16(-21845)), 1);
}

// The three channels of 21 pixels, each pixel in a 16-bit lane.
struct Channels16 {
    __m512i b, g, r;
    explicit Channels16(__m512i v)
        : b(_mm512_maskz_permutexvar_epi8(Shuffles().lowBytes, Shuffles().blue, v)),
          g(_mm512_maskz_permutexvar_epi8(Shuffles().lowBytes, Shuffles().green, v)),
          r(_mm512_maskz_permutexvar_epi8(Shuffles().lowBytes, Shuffles().red, v)) {}
};

__m512i IntensityLanes(__m512i v) {
    const Channels16 c(v);
    return Intensity16(c.b, c.g, c.r);
}

void GrayWide(uint8_t* p, int32_t width, bool threshold) {
    ForEachPixelChunk(p, static_cast<size_t>(width) * 3, [threshold](__m512i v, size_t) {
        __m512i q = IntensityLanes(v);
        if (threshold) q = _mm512_maskz_set1_epi16(_mm512_cmpgt_epu16_mask(q, _mm512_set1_epi16(127)), 255);
        return _mm512_permutexvar_epi8(Shuffles().spread, q);
    });
}

void RotateWide(uint8_t* p, int32_t width) {
    ForEachPixelChunk(p, static_cast<size_t>(width) * 3,
                      [](__m512i v, size_t) { return _mm512_permutexvar_epi8(Shuffles().rotate, v); });
}

void IntensitiesWide(const uint8_t* p, int32_t width, uint8_t* out) {
    const size_t bytes = static_cast<size_t>(width) * 3;
    for (size_t i = 0, x = 0; i < bytes; i += 63, x += 21)
        StoreBytes(out, x, static_cast<size_t>(width),
                   _mm512_cvtepi16_epi8(IntensityLanes(LoadPixels(p + i, bytes - i))));
}

void MinMaxWide(const uint8_t* p, int32_t width, int minimum[3], int maximum[3]) {
    const size_t bytes = static_cast<size_t>(width) * 3;
    // Blocks of 192 bytes keep every lane on one channel; the rest is done plainly.
    const size_t blocks = bytes / 192;
    __m512i lo[3], hi[3];
    for (int k = 0; k < 3; ++k) lo[k] = _mm512_set1_epi8(-1), hi[k] = _mm512_setzero_si512();
    for (size_t b = 0; b < blocks; ++b)
        for (int k = 0; k < 3; ++k) {
            const __m512i v = _mm512_loadu_si512(p + b * 192 + 64 * k);
            lo[k] = _mm512_min_epu8(lo[k], v);
            hi[k] = _mm512_max_epu8(hi[k], v);
        }
    if (blocks > 0) {
        alignas(64) uint8_t l[192], h[192];
        for (int k = 0; k < 3; ++k) {
            _mm512_store_si512(l + 64 * k, lo[k]);
            _mm512_store_si512(h + 64 * k, hi[k]);
        }
        for (int i = 0; i < 192; ++i) {
            minimum[i % 3] = std::min<int>(minimum[i % 3], l[i]);
            maximum[i % 3] = std::max<int>(maximum[i % 3], h[i]);
        }
    }
    MinMaxPlain(p + blocks * 192, static_cast<int32_t>((bytes - blocks * 192) / 3), minimum, maximum);
}

void SpreadGreyWide(const uint8_t* grey, int32_t width, uint8_t* p) {
    // 64 pixels at a time: three vectors, byte i of vector k from grey byte (64k + i) div 3.
    static const struct Spread {
        __m512i index[3];
        Spread() {
            alignas(64) uint8_t t[3][64];
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 64; ++i) t[k][i] = static_cast<uint8_t>((64 * k + i) / 3);
            for (int k = 0; k < 3; ++k) index[k] = _mm512_load_si512(t[k]);
        }
    } spread;
    int32_t x = 0;
    for (; x + 64 <= width; x += 64, p += 192) {
        const __m512i g = _mm512_loadu_si512(grey + x);
        for (int k = 0; k < 3; ++k)
            _mm512_storeu_si512(p + 64 * k, _mm512_permutexvar_epi8(spread.index[k], g));
    }
    SpreadGreyPlain(grey + x, width - x, p);
}

__m512i Moved16(__m512i c, __m512i d, bool soften) {
    const __m512i v =
        soften ? _mm512_sub_epi16(c, _mm512_srai_epi16(_mm512_add_epi16(d, _mm512_set1_epi16(1)), 1))
               : _mm512_add_epi16(c, _mm512_add_epi16(d, d));
    return _mm512_min_epi16(_mm512_max_epi16(v, _mm512_setzero_si512()), _mm512_set1_epi16(255));
}

void SharpenWide(uint8_t* p, const uint8_t* means, int32_t count, bool soften) {
    ForEachPixelChunk(p, static_cast<size_t>(count) * 3, [&](__m512i v, size_t x) {
        const __m512i mean = _mm512_cvtepu8_epi16(LoadBytes(means, x, static_cast<size_t>(count)));
        Channels16 c(v);
        c.r = Moved16(c.r, _mm512_sub_epi16(Intensity16(c.b, c.g, c.r), mean), soften);
        c.g = Moved16(c.g, _mm512_sub_epi16(Intensity16(c.b, c.g, c.r), mean), soften);
        c.b = Moved16(c.b, _mm512_sub_epi16(Intensity16(c.b, c.g, c.r), mean), soften);
        const __m512i blueGreen = _mm512_permutex2var_epi8(c.b, Shuffles().blueGreen, c.g);
        return _mm512_mask_permutexvar_epi8(blueGreen, Shuffles().redBytes, Shuffles().spread, c.r);
    });
}

void AddNoiseWide(uint8_t* p, int32_t width, int amplitude, uint32_t& seed) {
    // Doubled draws reach 2 × (amplitude − 1); beyond a byte the plain loop does it.
    if (amplitude > 127 || width == 0) return AddNoisePlain(p, width, amplitude, seed);
    // The generator jumped ahead: after k more draws the seed is A[k] × seed + C[k]. Sixteen lanes
    // hold sixteen consecutive seeds and all step by sixteen draws at once.
    static const struct Jumps {
        uint32_t A[17], C[17];
        Jumps() {
            A[0] = 1, C[0] = 0;
            for (int k = 1; k <= 16; ++k) {
                A[k] = A[k - 1] * RandomGenerator::kMultiplier;
                C[k] = C[k - 1] * RandomGenerator::kMultiplier + RandomGenerator::kIncrement;
            }
        }
    } jumps;
    const size_t draws = static_cast<size_t>(width) * 3;
    thread_local std::vector<uint8_t> drawn;
    drawn.resize(draws + 128);
    alignas(64) uint32_t start[16];
    for (int k = 0; k < 16; ++k) start[k] = jumps.A[k + 1] * seed + jumps.C[k + 1];
    __m512i lanes = _mm512_load_si512(start);
    const __m512i stepA = _mm512_set1_epi32(static_cast<int>(jumps.A[16]));
    const __m512i stepC = _mm512_set1_epi32(static_cast<int>(jumps.C[16]));
    const __m512i n = _mm512_set1_epi32(amplitude);
    __m512i last = lanes;
    for (size_t i = 0; i < draws; i += 16) {
        const __m512i even = _mm512_srli_epi64(_mm512_mul_epu32(lanes, n), 32);
        const __m512i odd = _mm512_mul_epu32(_mm512_srli_epi64(lanes, 32), n);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(drawn.data() + i),
                         _mm512_cvtepi32_epi8(_mm512_mask_blend_epi32(0xAAAA, even, odd)));
        last = lanes;
        lanes = _mm512_add_epi32(_mm512_mullo_epi32(lanes, stepA), stepC);
    }
    alignas(64) uint32_t ended[16];
    _mm512_store_si512(ended, last);
    seed = ended[(draws - 1) % 16];

    // The draws come red, green, blue; the bytes lie blue, green, red.
    static const struct Reverse {
        __m512i index;
        Reverse() {
            alignas(64) uint8_t t[64];
            for (int i = 0; i < 64; ++i) t[i] = static_cast<uint8_t>(i < 63 ? i - i % 3 + 2 - i % 3 : 63);
            index = _mm512_load_si512(t);
        }
    } reverse;
    const __m512i a = _mm512_set1_epi8(static_cast<char>(amplitude));
    ForEachPixelChunk(p, draws, [&](__m512i v, size_t x) {
        const __m512i r = _mm512_permutexvar_epi8(reverse.index, _mm512_loadu_si512(drawn.data() + 3 * x));
        const __m512i twice = _mm512_add_epi8(r, r);
        // C + 2r − a in bytes: add what lies above a, take away what lies below it.
        return _mm512_subs_epu8(_mm512_adds_epu8(v, _mm512_subs_epu8(twice, a)), _mm512_subs_epu8(a, twice));
    });
}

#endif

}  // namespace

#if defined(LF_KERNEL_PATH_AVX512)
constinit const RowKernels kRowKernels = {ApplyTablesWide, ShiftChannelsAny, GrayWide,
                                          RotateWide,      IntensitiesWide,  MinMaxWide,
                                          SpreadGreyWide,  SharpenWide,      AddNoiseWide};
#elif defined(LF_KERNEL_PATH_AVX2)
// Table lookups stay plain: AVX2 has no byte permute over 256 entries, and sixteen 16-entry
// lookups a vector were measured no faster than the plain loop.
constinit const RowKernels kRowKernels = {ApplyTablesPlain, ShiftChannelsAny, GrayWide,
                                          RotateWide,       IntensitiesWide,  MinMaxPlain,
                                          SpreadGreyWide,   SharpenWide,      AddNoisePlain};
#else
constinit const RowKernels kRowKernels = {ApplyTablesPlain, ShiftChannelsAny, GrayPlain,
                                          RotatePlain,      IntensitiesPlain, MinMaxPlain,
                                          SpreadGreyPlain,  SharpenPlain,     AddNoisePlain};
#endif

}  // namespace lf::rows::LF_KERNEL_NS
