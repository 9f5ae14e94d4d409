#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
// Left undefined without SSE2; an undefined name counts as 0 in the #if tests below, which then
// leave the scalar loops to do all the work.
#define DARU_RASTER_SSE2 1
#endif
// Eight pixels at a time where the processor has AVX2, chosen when the program runs.
#if DARU_RASTER_SSE2 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DARU_RASTER_AVX2 1
// Lets single functions use AVX2 instructions while the rest of the file is built for the plain
// processor. Such a function may be called only once UseAvx2 has said yes, or the program dies on
// an illegal instruction.
#define DARU_AVX2 __attribute__((target("avx2")))
#endif

namespace eng {

// ---- PixelImage ----

void PixelImage::Resize(int width, int height) {
    w = std::max(0, width);
    h = std::max(0, height);
    opaque = uniform = false;
    px.assign(static_cast<size_t>(w) * h, 0);
    spans.assign(static_cast<size_t>(h) * 2, 0);
}

void PixelImage::UpdateSpans() {
    opaque = uniform = !px.empty();
    for (size_t i = 0; i < px.size() && (opaque || uniform); ++i) {
        opaque = opaque && (px[i] >> 24) == 255;
        uniform = uniform && px[i] == px[0];
    }
    spans.assign(static_cast<size_t>(h) * 2, 0);
    outline = {};
    for (int y = 0; y < h; ++y) {
        const uint32_t* r = Row(y);
        int a = 0, b = w;
        while (a < w && r[a] == 0) ++a;
        while (b > a && r[b - 1] == 0) --b;
        if (a < b) {
            spans[static_cast<size_t>(y) * 2] = a;
            spans[static_cast<size_t>(y) * 2 + 1] = b;
            // A row's extremes in u, u + v and u - v are its span's ends.
            const double first = a + 0.5, last = b - 0.5, v = y + 0.5;
            const double lo[4] = {first, v, first + v, first - v}, hi[4] = {last, v, last + v, last - v};
            for (int k = 0; k < 4; ++k) {
                outline.lo[k] = outline.any ? std::min(outline.lo[k], lo[k]) : lo[k];
                outline.hi[k] = outline.any ? std::max(outline.hi[k], hi[k]) : hi[k];
            }
            outline.any = true;
        }
    }
}

PixelImage PixelImage::FromRgbaBottomUp(const uint8_t* rgba, int width, int height) {
    PixelImage img;
    img.Resize(width, height);
    for (int y = 0; y < img.h; ++y) {
        // The source is tightly packed, 4 bytes a pixel, with its last row first, so target row 0
        // reads source row h - 1.
        const uint8_t* s = rgba + static_cast<size_t>(img.h - 1 - y) * img.w * 4;
        uint32_t* d = img.Row(y);
        for (int x = 0; x < img.w; ++x, s += 4) d[x] = Premultiply(s[0], s[1], s[2], s[3]);
    }
    img.UpdateSpans();
    return img;
}

// Takes straight (not premultiplied) ARGB with the top row first. `stride` counts pixels, not
// bytes, because it is added to a uint32_t pointer.
PixelImage PixelImage::FromArgb(const uint32_t* argb, int width, int height, int stride) {
    PixelImage img;
    img.Resize(width, height);
    for (int y = 0; y < img.h; ++y) {
        const uint32_t* s = argb + static_cast<size_t>(y) * stride;
        uint32_t* d = img.Row(y);
        for (int x = 0; x < img.w; ++x) {
            const uint32_t p = s[x], a = p >> 24;
            // Opaque pixels are the same premultiplied, so they pass unchanged. Fully clear ones
            // become 0 whatever colour they carried, which keeps them out of the row spans and
            // lets the copy loops skip them.
            d[x] = a == 255 ? p : a == 0 ? 0 : Premultiply((p >> 16) & 255, (p >> 8) & 255, p & 255, a);
        }
    }
    img.UpdateSpans();
    return img;
}

namespace {

// Every channel of `p` times k / 255, rounded (two channels at a time).
inline uint32_t Scale4(uint32_t p, uint32_t k) {
    // Two channels sit 16 bits apart in one word. The largest product, 255 * 255 + 128 = 65153,
    // fits in 16 bits, so nothing carries into the neighbour. For 200 * 128: 25728, plus 25728 >>
    // 8 = 100, gives 25828, and >> 8 gives 100.
    uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    // Alpha and green were shifted down by 8 before the product, so the finished bytes already lie
    // at their final places: a mask is enough and the last shift falls away.
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Premultiplied `s` over `d`. No channel overflows: s.c <= s.a and d.c * (1 - s.a) <= 1 - s.a.
inline uint32_t Over(uint32_t s, uint32_t d) { return s + Scale4(d, 255 - (s >> 24)); }

// Adds the colour channels, each stopping at 255, and keeps the alpha of `d`; the alpha of `s`
// plays no part. The SIMD forms clear the source alpha to get the same result.
inline uint32_t AddSat(uint32_t s, uint32_t d) {
    const uint32_t r = std::min(255u, ((d >> 16) & 255) + ((s >> 16) & 255));
    const uint32_t g = std::min(255u, ((d >> 8) & 255) + ((s >> 8) & 255));
    const uint32_t b = std::min(255u, (d & 255) + (s & 255));
    return (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// a + (b - a) * f / 256 on every channel, f in 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    // The weights add up to 256, so a channel reaches at most 255 * 256 + 128 = 65408 and stays in
    // its 16 bits. With a = 10, b = 20, f = 64: 10 * 192 + 20 * 64 + 128 = 3328, and >> 8 gives
    // 13. With f = 0 the result is exactly `a`.
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

// Run-time switch between the vector and the scalar loops, shared by every Rasterizer. It is a
// plain bool, so it must not be changed while another thread is drawing.
bool gWideSimd = true;

// Blends along x first and rounds, then blends the two results along y and rounds again. Both
// forms must keep this order and rounding, or the same picture would differ with the SIMD switch.
inline uint32_t Bilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
#if DARU_RASTER_SSE2
    // The same two rounded steps, the rows side by side: each channel's a * (256 - f) + b * f + 128
    // stays below 2^16.
    if (gWideSimd) {
        const __m128i zero = _mm_setzero_si128();
        // `a` holds the left texels, p00 in its low four lanes and p10 in its high four; `b` holds
        // the right ones in the same way. One blend by fx then does both rows.
        const __m128i a = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p00)), _mm_cvtsi32_si128(int(p10))), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p01)), _mm_cvtsi32_si128(int(p11))), zero);
        const __m128i r128 = _mm_set1_epi16(128);
        const __m128i h = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(short(256 - fx))),
                                                                     _mm_mullo_epi16(b, _mm_set1_epi16(short(fx)))),
                                                       r128),
                                         8);
        // The low half (upper row) is weighted by 256 - fy and the high half (lower row) by fy.
        // Shifting the product down by 8 bytes and adding it to itself then sums the two rows.
        const __m128i wy = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fy)), _mm_set1_epi16(short(fy)));
        const __m128i p = _mm_mullo_epi16(h, wy);
        const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, _mm_srli_si128(p, 8)), r128), 8);
        return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    }
#endif
    const uint32_t top = Lerp(p00, p01, fx);
    // Blending with fy = 0 would return `top` unchanged, so leaving out the lower row saves time
    // and does not alter the result.
    return fy ? Lerp(top, Lerp(p10, p11, fx), fy) : top;
}

// A tint on premultiplied pixels: colour channels times tint colour x tint alpha, alpha times
// tint alpha.
struct Mod {
    // The factors r, g and b already contain the tint alpha, as made by MakeMod. The defaults
    // leave a pixel unchanged.
    uint32_t r = 255, g = 255, b = 255, a = 255;
};
// How much work a tint needs: nothing, one common factor for all four channels, or a factor for
// each channel. As a template argument it removes the unneeded work from the loops.
enum class ModKind { None, Uniform, Full };

// A premultiplied pixel holds its own alpha in its colour but not that of the tint, so the tint
// colour is multiplied by the tint alpha here. Red 200 with alpha 128 gives the factor 100.
inline Mod MakeMod(Rgba8 t) { return {Mul255(t.r, t.a), Mul255(t.g, t.a), Mul255(t.b, t.a), t.a}; }
inline ModKind KindOf(Rgba8 t) {
    // With a white tint all four factors equal the tint alpha, so one Scale4 gives what Full would
    // give with four products.
    if (t.r == 255 && t.g == 255 && t.b == 255) return t.a == 255 ? ModKind::None : ModKind::Uniform;
    return ModKind::Full;
}

template <ModKind K> inline uint32_t Apply(uint32_t s, const Mod& m) {
    if constexpr (K == ModKind::None) {
        return s;
    } else if constexpr (K == ModKind::Uniform) {
        return Scale4(s, m.a);
    } else {
        return PackArgb(Mul255((s >> 16) & 255, m.r), Mul255((s >> 8) & 255, m.g), Mul255(s & 255, m.b),
                        Mul255(s >> 24, m.a));
    }
}

template <RasterBlend B> inline void Put(uint32_t& d, uint32_t s) {
    if constexpr (B == RasterBlend::Alpha) {
        // The opaque case is a shortcut: Over would scale `d` by 0 and return `s` as well.
        d = (s >> 24) == 255 ? s : Over(s, d);
    } else {
        d = AddSat(s, d);
    }
}

#if DARU_RASTER_SSE2
// The SSE2 and AVX2 forms below give exactly the scalar results (the same rounded products),
// four or eight pixels at a time, each channel widened to 16 bits.

// x * k / 255 rounded, per 16-bit lane (x, k <= 255): with t = x * k + 128 < 2^16,
// (t + (t >> 8)) >> 8 == (t * 257) >> 16.
inline __m128i Mul255x(__m128i x, __m128i k) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, k), _mm_set1_epi16(128));
    // The product must be the unsigned one: t goes up to 65153, which a signed 16-bit lane would
    // read as negative. For 200 * 128, t = 25728 and 25728 * 257 >> 16 = 100, the same as Scale4.
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}
// Each pixel's alpha in its four lanes.
inline __m128i Alpha16(__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); }
#endif

#if DARU_RASTER_AVX2
// The processor is asked once, on the first call; the result stays in the static.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
// SetWideSimd(false) therefore turns the AVX2 loops off together with the SSE2 ones.
inline bool UseAvx2() { return gWideSimd && HasAvx2(); }

DARU_AVX2 inline __m256i Mul255y(__m256i x, __m256i k) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, k), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}
// The shuffles work on groups of four lanes, and 0xFF picks the last of each group. Pixels lie in
// memory as blue, green, red, alpha, so that is the alpha.
DARU_AVX2 inline __m256i Alpha16y(__m256i x) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xFF), 0xFF);
}

// A tint's factors for Blend8, per 16-bit channel as unpacklo / unpackhi place them.
DARU_AVX2 inline __m256i Mod16(ModKind k, const Mod& m) {
    return k == ModKind::Uniform ? _mm256_set1_epi16(short(m.a))
                                 : _mm256_setr_epi16(short(m.b), short(m.g), short(m.r), short(m.a), short(m.b),
                                                     short(m.g), short(m.r), short(m.a), short(m.b), short(m.g),
                                                     short(m.r), short(m.a), short(m.b), short(m.g), short(m.r),
                                                     short(m.a));
}

// Eight premultiplied pixels `p`, tinted by `m16`, blended onto `dv`: Put(Apply(p)) per pixel.
template <ModKind K, RasterBlend B> DARU_AVX2 inline __m256i Blend8(__m256i p, __m256i dv, __m256i m16) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i slo = _mm256_unpacklo_epi8(p, zero), shi = _mm256_unpackhi_epi8(p, zero);
    if constexpr (K != ModKind::None) {
        slo = Mul255y(slo, m16);
        shi = Mul255y(shi, m16);
    }
    if constexpr (B == RasterBlend::Alpha) {
        const __m256i c255 = _mm256_set1_epi16(255);
        __m256i dlo = _mm256_unpacklo_epi8(dv, zero), dhi = _mm256_unpackhi_epi8(dv, zero);
        dlo = _mm256_add_epi16(slo, Mul255y(dlo, _mm256_sub_epi16(c255, Alpha16y(slo))));
        dhi = _mm256_add_epi16(shi, Mul255y(dhi, _mm256_sub_epi16(c255, Alpha16y(shi))));
        return _mm256_packus_epi16(dlo, dhi);
    } else {
        const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
        const __m256i sp = _mm256_andnot_si256(amask, _mm256_packus_epi16(slo, shi));  // alpha does not add
        return _mm256_adds_epu8(dv, sp);
    }
}

// The whole blocks of eight pixels of CopyRow; returns how many pixels it did.
template <ModKind K, RasterBlend B, bool Rev>
DARU_AVX2 int CopyRow8(uint32_t* d, const uint32_t* s, int n, const Mod& m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i m16 = Mod16(K, m);
    // Eight translucent pixels of one colour (the inside of a scaled-up zone): the colour and its
    // inverse alpha widened once for the run, as a fill does.
    uint32_t runPixel = 0;
    __m256i run16 = zero, runInv = zero;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i p = Rev ? _mm256_permutevar8x32_epi32(
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s - i - 7)), reverse)
                        : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (_mm256_testz_si256(p, p)) continue;
        __m256i* dp = reinterpret_cast<__m256i*>(d + i);
        if constexpr (K == ModKind::None && B == RasterBlend::Alpha) {
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(p, amask), amask)) == -1) {
                _mm256_storeu_si256(dp, p);
                continue;
            }
            const uint32_t first = uint32_t(_mm_cvtsi128_si32(_mm256_castsi256_si128(p)));
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(p, _mm256_set1_epi32(int(first)))) == -1) {
                if (first != runPixel || !runPixel) {
                    runPixel = first;
                    run16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(first)), zero);
                    runInv = _mm256_set1_epi16(short(255 - (first >> 24)));
                }
                const __m256i dv = _mm256_loadu_si256(dp);
                const __m256i lo = _mm256_add_epi16(run16, Mul255y(_mm256_unpacklo_epi8(dv, zero), runInv));
                const __m256i hi = _mm256_add_epi16(run16, Mul255y(_mm256_unpackhi_epi8(dv, zero), runInv));
                _mm256_storeu_si256(dp, _mm256_packus_epi16(lo, hi));
                continue;
            }
        }
        _mm256_storeu_si256(dp, Blend8<K, B>(p, _mm256_loadu_si256(dp), m16));
    }
    return i;
}

DARU_AVX2 size_t Fill8(uint32_t* p, size_t n, uint32_t argb) {
    const __m256i v = _mm256_set1_epi32(int(argb));
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i + 8), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i + 16), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i + 24), v);
    }
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
    return i;
}

// The whole blocks of eight pixels of a fill with premultiplied `premul` (alpha below 255).
DARU_AVX2 int FillSpan8(uint32_t* row, int n, uint32_t premul, RasterBlend blend) {
    int i = 0;
    if (blend == RasterBlend::Add) {
        // The alpha byte is cleared so that the saturating add leaves the target alpha as it was.
        const __m256i add = _mm256_set1_epi32(int(premul & 0x00FFFFFFu));
        for (; i + 8 <= n; i += 8) {
            __m256i* p = reinterpret_cast<__m256i*>(row + i);
            _mm256_storeu_si256(p, _mm256_adds_epu8(_mm256_loadu_si256(p), add));
        }
        return i;
    }
    const __m256i zero = _mm256_setzero_si256();
    // Every pixel of the vector is the same, so the low half widened to 16 bits serves for both
    // halves of the target block.
    const __m256i p16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(premul)), zero);
    const __m256i ia16 = _mm256_set1_epi16(short(255 - (premul >> 24)));
    for (; i + 8 <= n; i += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(row + i);
        const __m256i dv = _mm256_loadu_si256(p);
        const __m256i lo = _mm256_add_epi16(p16, Mul255y(_mm256_unpacklo_epi8(dv, zero), ia16));
        const __m256i hi = _mm256_add_epi16(p16, Mul255y(_mm256_unpackhi_epi8(dv, zero), ia16));
        _mm256_storeu_si256(p, _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

// One row of a 1:1 copy; `Rev` reads the source backwards (mirrored).
template <ModKind K, RasterBlend B, bool Rev>
void CopyRow(uint32_t* d, const uint32_t* s, int n, const Mod& m) {
    // `i` runs through three stages, each going on where the one before stopped. With everything
    // switched on, n = 15 takes one block of eight, one of four and three single pixels.
    int i = 0;
#if DARU_RASTER_AVX2
    if (n >= 8 && UseAvx2()) i = CopyRow8<K, B, Rev>(d, s, n, m);
#endif
#if DARU_RASTER_SSE2
    // With the SIMD switch off `wide` is 0, so the loop of four never starts and the scalar loop
    // does the whole row.
    const int wide = gWideSimd ? n : 0;
    const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
    const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i m16 = K == ModKind::Uniform
                            ? _mm_set1_epi16(short(m.a))
                            : _mm_setr_epi16(short(m.b), short(m.g), short(m.r), short(m.a), short(m.b), short(m.g),
                                             short(m.r), short(m.a));
    for (; i + 4 <= wide; i += 4) {
        // The mirrored load covers s[-i-3] to s[-i], and the shuffle 0x1B turns the four pixels
        // round.
        __m128i p = Rev ? _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s - i - 3)), 0x1B)
                        : _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, zero)) == 0xFFFF) continue;
        __m128i* dp = reinterpret_cast<__m128i*>(d + i);
        if constexpr (K == ModKind::None && B == RasterBlend::Alpha) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, amask), amask)) == 0xFFFF) {
                _mm_storeu_si128(dp, p);
                continue;
            }
        }
        __m128i slo = _mm_unpacklo_epi8(p, zero), shi = _mm_unpackhi_epi8(p, zero);
        if constexpr (K != ModKind::None) {
            slo = Mul255x(slo, m16);
            shi = Mul255x(shi, m16);
        }
        const __m128i dv = _mm_loadu_si128(dp);
        if constexpr (B == RasterBlend::Alpha) {
            __m128i dlo = _mm_unpacklo_epi8(dv, zero), dhi = _mm_unpackhi_epi8(dv, zero);
            dlo = _mm_add_epi16(slo, Mul255x(dlo, _mm_sub_epi16(c255, Alpha16(slo))));
            dhi = _mm_add_epi16(shi, Mul255x(dhi, _mm_sub_epi16(c255, Alpha16(shi))));
            _mm_storeu_si128(dp, _mm_packus_epi16(dlo, dhi));
        } else {
            const __m128i sp = _mm_andnot_si128(amask, _mm_packus_epi16(slo, shi));  // alpha does not add
            _mm_storeu_si128(dp, _mm_adds_epu8(dv, sp));
        }
    }
#endif
    // Finishes the pixels left over by the blocks, or the whole row without SIMD. It must round
    // exactly as they do, or a seam would show where a block ends.
    for (; i < n; ++i) {
        uint32_t p = Rev ? s[-i] : s[i];
        if (!p) continue;
        p = Apply<K>(p, m);
        Put<B>(d[i], p);
    }
}

// a = q * b + r with 0 <= r < b, for b > 0 and |a| < 2^60: a floating-point quotient (off by at
// most a few), put right exactly; 64-bit divisions cost more, and small triangles are many.
inline void DivMod(int64_t a, int64_t b, double invB, int64_t& q, int64_t& r) {  // invB = 1 / b
    // The cast cuts towards zero, while the result has to round down. For a = -7, b = 2 it gives q
    // = -3, r = -1; the correction below makes that q = -4, r = 1.
    q = static_cast<int64_t>(double(a) * invB);
    r = a - q * b;
    // Truncation leaves q one too high below zero; rounding rarely puts it one out either way.
    // Without branches for that, and loops that almost never run for the rest.
    const int64_t low = -int64_t(r < 0);
    // `low` is -1 or 0 and so serves both as the change to q and as a mask that lets b through or
    // not.
    q += low, r += b & low;
    const int64_t high = -int64_t(r >= b);
    q -= high, r -= b & high;
    while (r < 0) --q, r += b;
    while (r >= b) ++q, r -= b;
}

// A coordinate in 1/256 pixel, rounded to nearest.
inline int64_t Snap256(double v) {
#if DARU_RASTER_SSE2
    // Rounds in the processor's current mode, by default to nearest with ties to even, and so does
    // llrint in the other branch. Vertices with equal coordinates snap to the same point, which
    // lets neighbouring triangles meet exactly.
    return _mm_cvtsd_si64(_mm_set_sd(v * 256));
#else
    return std::llrint(v * 256);
#endif
}

// A linear function of the pixel position: value at (x, y) = v + dx * (x - x0) + dy * (y - y0).
struct Plane {
    // (x0, y0) is the point where the value is exactly v; MakePlane puts it at the first vertex.
    double v = 0, dx = 0, dy = 0, x0 = 0, y0 = 0;
    double At(double x, double y) const { return v + dx * (x - x0) + dy * (y - y0); }
};

Plane MakePlane(const double* xs, const double* ys, double q0, double q1, double q2) {
    const double ax = xs[1] - xs[0], ay = ys[1] - ys[0], bx = xs[2] - xs[0], by = ys[2] - ys[0];
    // Must not be 0, as both slopes are divided by it; Triangles drops such triangles first. For
    // the vertices (0, 0), (10, 0), (0, 10) with the values 0, 100, 50 it is 100, and the slopes
    // come out as dx = 10 and dy = 5.
    const double det = ax * by - bx * ay;
    Plane p;
    p.v = q0;
    p.x0 = xs[0];
    p.y0 = ys[0];
    p.dx = ((q1 - q0) * by - (q2 - q0) * ay) / det;
    p.dy = ((q2 - q0) * ax - (q1 - q0) * bx) / det;
    return p;
}

// Coverage uses snapped vertices and the planes use unsnapped ones, so a pixel at an edge can
// yield a value slightly below 0 or above 255. Without the clamp the cast to a byte could wrap.
inline uint8_t Channel(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); }

// Texel lookups clamped to a rectangle of the texture.
struct Sampler {
    // Borrowed, and null for an untextured triangle, in which case At must not be called. `clamp`
    // has to be non-empty and inside the image, because the rows are read without another check.
    const PixelImage* img;
    PixelRect clamp;
    bool bilinear;

    uint32_t At(double u, double v) const {
        if (!bilinear) {
            const int x = std::clamp(static_cast<int>(std::floor(u)), clamp.x0, clamp.x1 - 1);
            const int y = std::clamp(static_cast<int>(std::floor(v)), clamp.y0, clamp.y1 - 1);
            return img->Row(y)[x];
        }
        // Texel centres lie at halves, hence the shift by 0.5. For u = 3.75: uc = 3.25, x0 = 3 and
        // wx = 64, so texel 4 counts for a quarter.
        const double uc = u - 0.5, vc = v - 0.5, fu = std::floor(uc), fv = std::floor(vc);
        int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
        int wx = static_cast<int>((uc - fu) * 256 + 0.5), wy = static_cast<int>((vc - fv) * 256 + 0.5);
        // A fraction just below 1 can round up to 256, which means the next texel alone: u = 4.499
        // gives x0 = 3 with wx = 256 and becomes x0 = 4 with wx = 0.
        if (wx >= 256) ++x0, wx = 0;
        if (wy >= 256) ++y0, wy = 0;
        // The right and lower neighbours are worked out before x0 and y0 are clamped. Left of a
        // rectangle that starts at 0, x0 = -1 gives x1 = 0 and then x0 = 0, the edge texel alone;
        // the other order would blend in texel 1.
        const int x1 = std::clamp(x0 + 1, clamp.x0, clamp.x1 - 1), y1 = std::clamp(y0 + 1, clamp.y0, clamp.y1 - 1);
        x0 = std::clamp(x0, clamp.x0, clamp.x1 - 1);
        y0 = std::clamp(y0, clamp.y0, clamp.y1 - 1);
        const uint32_t* r0 = img->Row(y0);
        const uint32_t* r1 = img->Row(y1);
        return Bilinear(r0[x0], r0[x1], r1[x0], r1[x1], static_cast<uint32_t>(wx), static_cast<uint32_t>(wy));
    }
};

// SampleTaps' taps: a 16.16 coordinate t's texel is (t + TapShift) >> 16 (bilinear: the lower
// of the two, its weight ((t + TapShift) & 0xFFFF) >> 8).
inline int64_t TapShift(bool bilinear) { return bilinear ? 128 - 32768 : 0; }

#if DARU_RASTER_AVX2
// Lane k's weight in 1/256 (k in its low and high 16 bits), spread over its pixel's four channels
// as unpacklo / unpackhi place the pixels.
DARU_AVX2 inline void Spread(__m256i w32, __m256i& lo, __m256i& hi) {
    const __m256i pair = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
    lo = _mm256_unpacklo_epi32(pair, pair);
    hi = _mm256_unpackhi_epi32(pair, pair);
}
// a * ga + b * fb, rounded to 1/256, per 16-bit lane (Lerp's rounding).
DARU_AVX2 inline __m256i Lerp16(__m256i a, __m256i b, __m256i ga, __m256i fb) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, ga), _mm256_mullo_epi16(b, fb));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), 8);
}

// out[i] = Lerp(a[i], b[i], f) eight pixels at a time; returns how many it did.
DARU_AVX2 int LerpRows8(uint32_t* out, const uint32_t* a, const uint32_t* b, uint32_t f, int n) {
    const __m256i zero = _mm256_setzero_si256(), fb = _mm256_set1_epi16(short(f)), ga = _mm256_set1_epi16(short(256 - f));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i lo = Lerp16(_mm256_unpacklo_epi8(va, zero), _mm256_unpacklo_epi8(vb, zero), ga, fb);
        const __m256i hi = Lerp16(_mm256_unpackhi_epi8(va, zero), _mm256_unpackhi_epi8(vb, zero), ga, fb);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

// SampleTaps eight taps at a time, clamped as it clamps them, from the start of the row until a
// block's coordinates would not fit 32 bits (texels beyond 16,384 pixels; none in a texture);
// returns how many pixels it did. The same rounded products as Bilinear: each channel widened to
// 16 bits, the texels gathered by index. `sink` takes each block: Full(i, taps) for pixels
// i..i+7, Last(i, taps, keep) for the row's last pixels (the lanes set in `keep`).
template <class Sink>
DARU_AVX2 int SampleRow8(const PixelImage& img, const PixelRect& c, bool bilinear, int64_t U, int64_t V, int64_t dU,
                         int64_t dV, int n, const Sink& sink) {
    const int* base = reinterpret_cast<const int*>(img.px.data());
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1), c256 = _mm256_set1_epi32(256);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF), vw = _mm256_set1_epi32(img.w);
    const __m256i lox = _mm256_set1_epi32(c.x0), hix = _mm256_set1_epi32(c.x1 - 1);
    const __m256i loy = _mm256_set1_epi32(c.y0), hiy = _mm256_set1_epi32(c.y1 - 1);
    const int64_t shift = TapShift(bilinear), reach = int64_t(1) << 30;
    auto fits = [&](int64_t t) { return t + shift > -reach && t + shift < reach; };
    int i = 0;
    for (; i < n; i += 8) {
        const int64_t u0 = U + i * dU, v0 = V + i * dV;
        if (!fits(u0) || !fits(v0) || !fits(u0 + 7 * dU) || !fits(v0 + 7 * dV)) break;
        const __m256i tu = _mm256_add_epi32(_mm256_set1_epi32(int(u0 + shift)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int(dU))));
        const __m256i tv = _mm256_add_epi32(_mm256_set1_epi32(int(v0 + shift)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int(dV))));
        const __m256i ix = _mm256_srai_epi32(tu, 16), iy = _mm256_srai_epi32(tv, 16);
        const __m256i x0 = _mm256_min_epi32(_mm256_max_epi32(ix, lox), hix);
        const __m256i row0 = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(iy, loy), hiy), vw);
        __m256i result = _mm256_i32gather_epi32(base, _mm256_add_epi32(row0, x0), 4);
        if (bilinear) {
            const __m256i x1 = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(ix, one), lox), hix);
            const __m256i row1 =
                _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(iy, one), loy), hiy), vw);
            const __m256i p00 = result;
            const __m256i p01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row0, x1), 4);
            const __m256i p10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row1, x0), 4);
            const __m256i p11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row1, x1), 4);
            const __m256i fx = _mm256_srli_epi32(_mm256_and_si256(tu, low16), 8);
            const __m256i fy = _mm256_srli_epi32(_mm256_and_si256(tv, low16), 8);
            __m256i fxLo, fxHi, gxLo, gxHi, fyLo, fyHi, gyLo, gyHi;
            Spread(fx, fxLo, fxHi);
            Spread(_mm256_sub_epi32(c256, fx), gxLo, gxHi);
            Spread(fy, fyLo, fyHi);
            Spread(_mm256_sub_epi32(c256, fy), gyLo, gyHi);
            const __m256i topLo = Lerp16(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p01, zero), gxLo, fxLo);
            const __m256i topHi = Lerp16(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p01, zero), gxHi, fxHi);
            const __m256i botLo = Lerp16(_mm256_unpacklo_epi8(p10, zero), _mm256_unpacklo_epi8(p11, zero), gxLo, fxLo);
            const __m256i botHi = Lerp16(_mm256_unpackhi_epi8(p10, zero), _mm256_unpackhi_epi8(p11, zero), gxHi, fxHi);
            result = _mm256_packus_epi16(Lerp16(topLo, botLo, gyLo, fyLo), Lerp16(topHi, botHi, gyHi, fyHi));
        }
        if (i + 8 <= n) {
            sink.Full(i, result);
        } else {
            sink.Last(i, result, _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes));
            return n;
        }
    }
    return std::min(i, n);
}

// SampleRow8's taps tinted and blended straight onto the canvas's row.
template <ModKind K, RasterBlend B> struct BlendTaps8 {
    uint32_t* d;
    __m256i m16;
    DARU_AVX2 void Full(int i, __m256i taps) const {
        __m256i* dp = reinterpret_cast<__m256i*>(d + i);
        if constexpr (K == ModKind::None && B == RasterBlend::Alpha) {
            const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(taps, amask), amask)) == -1) {
                _mm256_storeu_si256(dp, taps);
                return;
            }
        }
        _mm256_storeu_si256(dp, Blend8<K, B>(taps, _mm256_loadu_si256(dp), m16));
    }
    DARU_AVX2 void Last(int i, __m256i taps, __m256i keep) const {
        int* dp = reinterpret_cast<int*>(d + i);
        _mm256_maskstore_epi32(dp, keep, Blend8<K, B>(taps, _mm256_maskload_epi32(dp, keep), m16));
    }
};

template <ModKind K, RasterBlend B>
DARU_AVX2 int SampleBlendRow8(const PixelImage& img, const PixelRect& c, bool bilinear, int64_t U, int64_t V,
                              int64_t dU, int64_t dV, int n, uint32_t* d, const Mod& m) {
    return SampleRow8(img, c, bilinear, U, V, dU, dV, n, BlendTaps8<K, B>{d, Mod16(K, m)});
}
#endif

// One row of texels along a line of the texture, 16.16 fixed-point texel coordinates stepping by
// (dU, dV) a pixel, clamped to `c`; one tap at a time.
void SampleTaps(const PixelImage& img, const PixelRect& c, bool bilinear, int64_t U, int64_t V, int64_t dU,
                int64_t dV, int n, uint32_t* out);

// SampleTaps' row tinted by `m` and blended onto d[0..n) as CopyRow blends, the wide form
// sampling and blending eight pixels at a time; `scratch` holds the taps of what it leaves.
template <ModKind K, RasterBlend B>
void SampleBlendRow(const PixelImage& img, const PixelRect& c, bool bilinear, int64_t U, int64_t V, int64_t dU,
                    int64_t dV, int n, uint32_t* d, const Mod& m, std::vector<uint32_t>& scratch) {
#if DARU_RASTER_AVX2
    if (UseAvx2()) {
        const int done = SampleBlendRow8<K, B>(img, c, bilinear, U, V, dU, dV, n, d, m);
        U += done * dU, V += done * dV, d += done, n -= done;
        if (n == 0) return;
    }
#endif
    if (scratch.size() < static_cast<size_t>(n)) scratch.resize(static_cast<size_t>(n));
    SampleTaps(img, c, bilinear, U, V, dU, dV, n, scratch.data());
    CopyRow<K, B, false>(d, scratch.data(), n, m);
}

void SampleTaps(const PixelImage& img, const PixelRect& c, bool bilinear, int64_t U, int64_t V, int64_t dU,
                int64_t dV, int n, uint32_t* out) {
    auto cx = [&](int64_t x) { return static_cast<int>(std::clamp<int64_t>(x, c.x0, c.x1 - 1)); };
    auto cy = [&](int64_t y) { return static_cast<int>(std::clamp<int64_t>(y, c.y0, c.y1 - 1)); };
    if (!bilinear) {
        for (int i = 0; i < n; ++i, U += dU, V += dV) out[i] = img.Row(cy(V >> 16))[cx(U >> 16)];
        return;
    }
    // Taps with both texel columns and rows inside `c` (most of them) need no clamping.
    const uint64_t spanX = uint64_t(c.x1 - 1 - c.x0), spanY = uint64_t(c.y1 - 1 - c.y0);
    const size_t w = static_cast<size_t>(img.w);
    for (int i = 0; i < n; ++i, U += dU, V += dV) {
        const int64_t uc = U - 32768, vc = V - 32768;
        int64_t ix = uc >> 16, iy = vc >> 16;
        uint32_t fx = uint32_t(((uc & 0xFFFF) + 128) >> 8), fy = uint32_t(((vc & 0xFFFF) + 128) >> 8);
        if (fx == 256) ++ix, fx = 0;
        if (fy == 256) ++iy, fy = 0;
        uint32_t p00, p01, p10, p11;
        if (uint64_t(ix - c.x0) < spanX && uint64_t(iy - c.y0) < spanY) {
            const uint32_t* r0 = img.px.data() + size_t(iy) * w + size_t(ix);
            p00 = r0[0], p01 = r0[1], p10 = r0[w], p11 = r0[w + 1];
        } else {
            const int x0 = cx(ix), x1 = cx(ix + 1);
            const uint32_t* r0 = img.Row(cy(iy));
            const uint32_t* r1 = img.Row(cy(iy + 1));
            p00 = r0[x0], p01 = r0[x1], p10 = r1[x0], p11 = r1[x1];
        }
        out[i] = (p00 | p01 | p10 | p11) ? Bilinear(p00, p01, p10, p11, fx, fy) : 0;
    }
}

// A texel coordinate in 16.16 fixed point, kept within reach of any texture.
// (Rounded half away from zero, as llround rounds, without its library call: a value's distance
// from its truncation is exact.)
int64_t Fixed16(double v) {
    if (std::isnan(v)) return std::numeric_limits<int64_t>::min();  // what llround gives
    const double x = std::clamp(v, -1e6, 1e6) * 65536.0;
    const auto t = static_cast<int64_t>(x);
    const double r = x - static_cast<double>(t);
    return t + (r >= 0.5 ? 1 : 0) - (r <= -0.5 ? 1 : 0);
}

// The part of each row where a textured triangle's taps can meet a texel that is not clear: the
// rest of the row mixes clear texels to clear and blends to nothing (a turned sprite's corners).
// A tap at (u, v) reads texels whose centres lie within 1 + 1/512 of it on each axis; its
// fixed-point coordinate, k pixels into a row, strays from the exact one by at most
// (k + 1) / 2 / 65536 of a texel. The rows' ends are widened by a pixel against rounding in the
// bounds themselves.
class TapReach {
public:
    // False when it does not apply: a picture with no clear pixel, or corners outside the clamp
    // (taps beyond it read the edge's texels from afar). Rows are at most `longestRow` pixels.
    bool Make(const PixelImage& tex, const PixelRect& clamp, const RasterVertex* const* tv, const Plane& pu,
              const Plane& pv, int longestRow) {
        if (tex.opaque) return false;
        for (int i = 0; i < 3; ++i) {
            const double u = double(tv[i]->u) * tex.w, v = double(tv[i]->v) * tex.h;
            if (!(u >= clamp.x0 - kSlack && u <= clamp.x1 + kSlack && v >= clamp.y0 - kSlack && v <= clamp.y1 + kSlack))
                return false;
        }
        never_ = !tex.outline.any;
        x0_ = pu.x0;
        y0_ = pu.y0;
        nLo_ = nHi_ = nFlat_ = 0;
        if (never_) return true;
        // Each bound lo <= a*u + b*v <= hi as two half-planes g <= 0, g linear in the pixel centre.
        const double r = 1 + 1.0 / 512 + (0.5 + 0.5 * std::max(longestRow, 0)) / 65536 + 1.0 / 1024;
        static constexpr double kA[4] = {1, 0, 1, 1}, kB[4] = {0, 1, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const double a = kA[k], b = kB[k], reach = k < 2 ? r : 2 * r;
            const double g0 = a * pu.v + b * pv.v, gx = a * pu.dx + b * pv.dx, gy = a * pu.dy + b * pv.dy;
            Add(g0 - (tex.outline.hi[k] + reach), gx, gy);    // a*u + b*v <= hi + reach
            Add((tex.outline.lo[k] - reach) - g0, -gx, -gy);  // a*u + b*v >= lo - reach
        }
        return true;
    }

    // Narrows [x0, x1) on row y to its pixels that can meet such a texel; false when none can.
    bool Clip(int y, int& x0, int& x1) const {
        if (never_) return false;
        const double dy = y + 0.5 - y0_;
        double lo = x0 - 0.5, hi = x1 + 0.5;  // pixel centres
        for (int i = 0; i < nLo_; ++i) lo = std::max(lo, lo_[i].at + lo_[i].slope * dy);
        for (int i = 0; i < nHi_; ++i) hi = std::min(hi, hi_[i].at + hi_[i].slope * dy);
        for (int i = 0; i < nFlat_; ++i)
            if (flat_[i].at + flat_[i].slope * dy > kFlat) return false;
        if (!(lo <= hi)) return false;
        x0 = std::max(x0, static_cast<int>(std::floor(lo - 0.5)) - 1);
        x1 = std::min(x1, static_cast<int>(std::floor(hi - 0.5)) + 2);
        return x0 < x1;
    }

private:
    static constexpr double kSlack = 1.0 / 64;  // corners this far past the clamp count as inside it
    static constexpr double kFlat = 1e-6;
    // A line at + slope * (cy - y0_): the pixel centre where a half-plane's edge crosses a row
    // (lo_: centres at or right of it are inside, hi_: at or left of it), or for flat_ (an edge
    // along the rows) the value of g, inside at or below zero.
    struct Line {
        double at, slope;
    };
    // The half-plane g0 + gx * (cx - x0) + gy * (cy - y0) <= 0.
    void Add(double g0, double gx, double gy) {
        if (gx > 0) hi_[nHi_++] = {x0_ - g0 / gx, -gy / gx};
        else if (gx < 0) lo_[nLo_++] = {x0_ - g0 / gx, -gy / gx};
        else flat_[nFlat_++] = {g0, gy};
    }
    Line lo_[8], hi_[8], flat_[8];
    int nLo_ = 0, nHi_ = 0, nFlat_ = 0;
    bool never_ = false;
    double x0_ = 0, y0_ = 0;
};

// Compares the four bytes as one number; memcpy avoids reading a colour through a pointer of
// another type. It relies on Rgba8 being four bytes.
inline bool SameColor(Rgba8 a, Rgba8 b) {
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

// Keeps the edge arithmetic in range: 2^20 pixels are 2^28 in 1/256 units, differences reach 2^29
// and the sum of two products 2^59, below the 2^60 that DivMod allows.
constexpr double kGuard = 1 << 20;  // pixels; triangles reaching further are cut there first

// Cuts a convex polygon to |x|, |y| <= kGuard. Returns the new vertex count.
int ClipToGuard(double* xs, double* ys, int n) {
    // Cuts against one side after another, each pass reading the result of the last. A side adds
    // at most one vertex to a convex polygon, so a triangle ends with seven at most. The result
    // overwrites xs and ys, which therefore need room for more than the vertices passed in.
    double tx[16], ty[16];
    for (int side = 0; side < 4; ++side) {
        const int axis = side / 2;
        const double sign = side % 2 ? -1.0 : 1.0;  // keep sign * coord <= kGuard
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const double ci = (axis ? ys[i] : xs[i]) * sign, cj = (axis ? ys[j] : xs[j]) * sign;
            const bool inI = ci <= kGuard, inJ = cj <= kGuard;
            if (inI) tx[m] = xs[i], ty[m] = ys[i], ++m;
            if (inI != inJ) {
                // One end is inside and the other outside, so ci and cj differ and the division is
                // sound.
                const double t = (kGuard - ci) / (cj - ci);
                tx[m] = xs[i] + (xs[j] - xs[i]) * t;
                ty[m] = ys[i] + (ys[j] - ys[i]) * t;
                ++m;
            }
        }
        n = m;
        std::copy(tx, tx + n, xs);
        std::copy(ty, ty + n, ys);
        if (n < 3) return 0;
    }
    return n;
}

// The premultiplied pixel of a flat colour, or of a one-texel texture tinted by it.
uint32_t FlatPixel(Rgba8 c, const PixelImage* oneTexel) {
    return oneTexel ? Apply<ModKind::Full>(oneTexel->px[0], MakeMod(c)) : Premultiply(c.r, c.g, c.b, c.a);
}

// The end of the run of triangles from t that fan around one corner: (a, b, c), (a, c, d), ...
constexpr int kMaxFanCorners = 64;
int FanEnd(const int* indices, int t, int indexCount) {
    int end = t + 3;
    while (end + 3 <= indexCount && (end - t) / 3 + 2 < kMaxFanCorners && indices[end] == indices[t] &&
           indices[end + 1] == indices[end - 1])
        end += 3;
    return end;
}

// +1 or -1 (the sign of the area) when the polygon is strictly convex and goes round once: every
// turn the same way and never straight, and the edges' y direction changes sign at most twice.
// 0 otherwise.
int ConvexWinding(const int64_t* X, const int64_t* Y, int n) {
    int sign = 0, changes = 0, lastDy = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n, k = (i + 2) % n;
        const int64_t ax = X[j] - X[i], ay = Y[j] - Y[i], bx = X[k] - X[j], by = Y[k] - Y[j];
        const int64_t cross = ax * by - ay * bx;
        if (cross == 0) return 0;
        const int s = cross > 0 ? 1 : -1;
        if (sign && s != sign) return 0;
        sign = s;
        const int dy = ay > 0 ? 1 : ay < 0 ? -1 : 0;
        if (dy) {
            if (lastDy && dy != lastDy) ++changes;
            lastDy = dy;
        }
    }
    // Closing the loop: the first edge's direction against the last one seen.
    for (int i = 0; i < n; ++i) {
        const int64_t ay = Y[(i + 1) % n] - Y[i];
        if (ay) {
            if ((ay > 0 ? 1 : -1) != lastDy) ++changes;
            break;
        }
    }
    return changes <= 2 ? sign : 0;
}

// n copies of p at d; may write up to three more (the caller's buffer has room for them).
inline void FillRun(uint32_t* d, int n, uint32_t p) {
#if DARU_RASTER_SSE2
    const __m128i v = _mm_set1_epi32(int(p));
    for (int i = 0; i < n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
#else
    std::fill(d, d + n, p);
#endif
}

#if DARU_RASTER_AVX2
// Every run's texel over its columns, one 32-byte store for a run of up to eight (the next run's
// store writes over what it spilt); may write up to seven past the last run.
template <class RunT>
DARU_AVX2 void FillRuns8(uint32_t* d, const RunT* runs, size_t count, const uint32_t* texels) {
    for (size_t r = 0; r < count; ++r) {
        const __m256i v = _mm256_set1_epi32(int(texels[runs[r].src]));
        uint32_t* p = d + runs[r].at;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
        for (int i = 8; i < runs[r].len; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
    }
}
#endif

}  // namespace

// A flat colour's spans.
struct Rasterizer::FlatShade {
    Rasterizer* r;
    uint32_t p;
    RasterBlend blend;
    void operator()(int y, int x0, int x1) const {
        uint32_t* row = r->canvas_.Row(y);
        if (x1 - x0 >= 8) return r->FillSpan(row, x0, x1, p, blend);
        // Short spans (most of a mesh's small triangles) right here.
        if (blend == RasterBlend::Add) {
            for (int x = x0; x < x1; ++x) row[x] = AddSat(p, row[x]);
        } else if ((p >> 24) == 255) {
            for (int x = x0; x < x1; ++x) row[x] = p;
        } else {
            const uint32_t ia = 255 - (p >> 24);
            for (int x = x0; x < x1; ++x) row[x] = p + Scale4(row[x], ia);
        }
    }
};

namespace {
}  // namespace

// ---- Rasterizer ----

bool Rasterizer::SetWideSimd(bool on) {
    // The old setting is returned so that a caller can put it back afterwards.
    const bool was = gWideSimd;
    gWideSimd = on;
    return was;
}

void Rasterizer::FillPixels(uint32_t* p, size_t n, uint32_t argb) {
    size_t i = 0;
#if DARU_RASTER_AVX2
    if (n >= 8 && HasAvx2()) i = Fill8(p, n, argb);
#endif
    std::fill(p + i, p + n, argb);
}

void Rasterizer::SetTarget(const PixelCanvas& canvas) {
    canvas_ = canvas;
    // A new target drops the previous clip, so a clip that should apply has to be set again after
    // this call.
    clip_ = canvas.valid() ? PixelRect{0, 0, canvas.w, canvas.h} : PixelRect{};
}

void Rasterizer::SetClip(const PixelRect& clip) {
    // Replaces the previous clip instead of narrowing it further. Cutting it to the canvas here is
    // what lets the drawing methods write rows without testing single pixels against the canvas.
    clip_ = canvas_.valid() ? clip.Intersect({0, 0, canvas_.w, canvas_.h}) : PixelRect{};
}

void Rasterizer::Clear(uint32_t argb) {
    if (clip_.empty()) return;
    const size_t n = static_cast<size_t>(clip_.w());
    if (clip_.x0 == 0 && int(n) == canvas_.stride) {
        FillPixels(canvas_.Row(clip_.y0), n * static_cast<size_t>(clip_.h()), argb);  // whole rows: one run
        return;
    }
    for (int y = clip_.y0; y < clip_.y1; ++y) FillPixels(canvas_.Row(y) + clip_.x0, n, argb);
}

void Rasterizer::FillSpan(uint32_t* row, int x0, int x1, uint32_t premul, RasterBlend blend) {
    if (premul == 0) return;
    int x = x0;
#if DARU_RASTER_AVX2
    if (x1 - x0 >= 8 && UseAvx2() && (blend == RasterBlend::Add || (premul >> 24) != 255))
        x += FillSpan8(row + x0, x1 - x0, premul, blend);
#endif
    [[maybe_unused]] const int wide = gWideSimd ? x1 : 0;
    if (blend == RasterBlend::Add) {
#if DARU_RASTER_SSE2
        const __m128i add = _mm_set1_epi32(int(premul & 0x00FFFFFFu));
        for (; x + 4 <= wide; x += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), add));
        }
#endif
        for (; x < x1; ++x) row[x] = AddSat(premul, row[x]);
        return;
    }
    const uint32_t ia = 255 - (premul >> 24);
    if (ia == 0) {
        FillPixels(row + x0, static_cast<size_t>(x1 - x0), premul);
        return;
    }
#if DARU_RASTER_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i p16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(premul)), zero), ia16 = _mm_set1_epi16(short(ia));
    for (; x + 4 <= wide; x += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(row + x);
        const __m128i dv = _mm_loadu_si128(p);
        const __m128i lo = _mm_add_epi16(p16, Mul255x(_mm_unpacklo_epi8(dv, zero), ia16));
        const __m128i hi = _mm_add_epi16(p16, Mul255x(_mm_unpackhi_epi8(dv, zero), ia16));
        _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < x1; ++x) row[x] = premul + Scale4(row[x], ia);
}

void Rasterizer::Fill(const PixelRect& r, Rgba8 c, RasterBlend blend) {
    const PixelRect area = r.Intersect(clip_);
    // Alpha 0 draws nothing, also with Add, since the premultiplied colour is then 0.
    if (area.empty() || c.a == 0) return;
    const uint32_t p = Premultiply(c.r, c.g, c.b, c.a);
    for (int y = area.y0; y < area.y1; ++y) FillSpan(canvas_.Row(y), area.x0, area.x1, p, blend);
}

// Texel centres: column k of n over [s0, s1) samples at u = s0 + (k + 0.5) (s1 - s0) / n.
Rasterizer::Tap Rasterizer::MapTap(int k, int n, int s0, int s1, RasterFilter filter) {
    // Maps the centre of target pixel k of n into the source range [s0, s1). Enlarging 2 texels to
    // 4 pixels, k = 1 gives u = 0.75: Nearest takes texel 0, Bilinear takes texels 0 and 1 with f
    // = 64.
    const double u = s0 + (k + 0.5) * double(s1 - s0) / n;
    if (filter == RasterFilter::Nearest) {
        const int i = std::clamp(static_cast<int>(std::floor(u)), s0, s1 - 1);
        return {i, i, 0};
    }
    const double uc = u - 0.5, fl = std::floor(uc);
    int i0 = static_cast<int>(fl);
    int f = static_cast<int>((uc - fl) * 256 + 0.5);
    if (f >= 256) ++i0, f = 0;
    // The second tap comes from the unclamped i0, so i0 is clamped after it; past the edge both
    // become the edge texel.
    int i1 = std::clamp(i0 + 1, s0, s1 - 1);
    i0 = std::clamp(i0, s0, s1 - 1);
    // With equal taps the weight has no effect. Setting it to 0 lets Copy treat the row as a
    // single-row sample and recognise equal rows. For the 2 to 4 case above, k = 0 gives i0 = i1 =
    // 0 and f = 0.
    if (i0 == i1) f = 0;
    return {i0, i1, f};
}

// MapTap for k = k0, k0 + dir, ... (dir 1 or -1), in integers: u = s0 + A / D with
// A = (2k + 1)(s1 - s0) and D = 2n, whose quotient and remainder step by 2(s1 - s0) without a
// division; the weight is found with a multiplication and checked in integers. The same texels
// and weights as MapTap's doubles, which decide an exact tie in the weight's rounding.
void Rasterizer::MapTaps(int k0, int dir, int count, int n, int s0, int s1, RasterFilter filter, Tap* out) {
    if (count <= 0) return;
    const int64_t D = int64_t(2) * n, S2 = int64_t(2) * (s1 - s0);
    const int64_t stepQ = S2 / D, stepR = S2 % D;
    const bool nearest = filter == RasterFilter::Nearest;
    int64_t a = (int64_t(2) * k0 + 1) * (s1 - s0) - (nearest ? 0 : n);
    int64_t q = a >= 0 ? a / D : -((-a + D - 1) / D), r = a - q * D;
    const double inv = 1.0 / double(2 * D);
    for (int j = 0; j < count; ++j) {
        if (j) {
            if (dir > 0) {
                q += stepQ, r += stepR;
                if (r >= D) r -= D, ++q;
            } else {
                q -= stepQ, r -= stepR;
                if (r < 0) r += D, --q;
            }
        }
        if (nearest) {
            const int i = std::clamp(static_cast<int>(s0 + q), s0, s1 - 1);
            out[j] = {i, i, 0};
            continue;
        }
        const int64_t num = 512 * r + D;
        int64_t f = static_cast<int64_t>(double(num) * inv);
        while ((f + 1) * 2 * D <= num) ++f;
        while (f * 2 * D > num) --f;
        if (f * 2 * D == num) {  // an exact tie: the formula in doubles rounds it
            out[j] = MapTap(k0 + dir * j, n, s0, s1, filter);
            continue;
        }
        int i0 = static_cast<int>(s0 + q), fi = static_cast<int>(f);
        if (fi >= 256) ++i0, fi = 0;
        const int i1 = std::clamp(i0 + 1, s0, s1 - 1);
        i0 = std::clamp(i0, s0, s1 - 1);
        out[j] = {i0, i1, i0 == i1 ? 0 : fi};
    }
}

namespace {
// Row `r` of a source sampled at n columns' taps (bilinear across only): what the rows of a
// scaled copy mix.
template <class TapT> void SampleAcross(const uint32_t* r, const TapT* cols, int n, uint32_t* out) {
    for (int i = 0; i < n; ++i) out[i] = Lerp(r[cols[i].i0], r[cols[i].i1], uint32_t(cols[i].f));
}
}  // namespace

// The taps of the visible rows of a scaled copy, in rowTaps_.
void Rasterizer::RowTaps(const PixelRect& vis, const PixelRect& dst, const PixelRect& sr, const CopyStyle& st) {
    rowTaps_.resize(static_cast<size_t>(vis.h()));
    const int r0 = vis.y0 - dst.y0, dh = dst.h();
    MapTaps(st.flipY ? dh - 1 - r0 : r0, st.flipY ? -1 : 1, vis.h(), dh, sr.y0, sr.y1, st.filter, rowTaps_.data());
}

void Rasterizer::Copy(const PixelImage& src, const PixelRect& srcRect, const PixelRect& dst, const CopyStyle& st) {
    if (!canvas_.valid() || st.tint.a == 0) return;
    const PixelRect sr = srcRect.Intersect({0, 0, src.w, src.h});
    const PixelRect vis = dst.Intersect(clip_);
    if (sr.empty() || dst.empty() || vis.empty()) return;
    const Mod m = MakeMod(st.tint);
    const ModKind kind = KindOf(st.tint);
    const int dw = dst.w(), dh = dst.h(), sw = sr.w(), sh = sr.h();
    // One texel tinted as a copy tints it: what a fill with it draws.
    auto tinted = [&](uint32_t p) {
        return kind == ModKind::None ? p : kind == ModKind::Uniform ? Apply<ModKind::Uniform>(p, m) : Apply<ModKind::Full>(p, m);
    };
    if (src.uniform) {
        // Every sample (nearest, bilinear, mirrored) is the one texel, tinted as a copy tints it:
        // the copy is a fill with that pixel.
        const uint32_t p = tinted(src.px[0]);
        if (!p) return;
        for (int y = vis.y0; y < vis.y1; ++y) FillSpan(canvas_.Row(y), vis.x0, vis.x1, p, st.blend);
        return;
    }
    if (st.rowsUniform) {
        // Each destination row takes its source rows' one colour, sampled as below, as a fill.
        const bool scaled = dw != sw || dh != sh;
        if (scaled) RowTaps(vis, dst, sr, st);
        for (int y = vis.y0; y < vis.y1; ++y) {
            const int k = y - dst.y0;
            uint32_t c;
            if (!scaled) {
                c = src.Row(st.flipY ? sr.y1 - 1 - k : sr.y0 + k)[sr.x0];
            } else {
                const Tap ty = rowTaps_[static_cast<size_t>(y - vis.y0)];
                c = src.Row(ty.i0)[sr.x0];
                if (ty.f) c = Lerp(c, src.Row(ty.i1)[sr.x0], uint32_t(ty.f));
            }
            c = tinted(c);
            if (c) FillSpan(canvas_.Row(y), vis.x0, vis.x1, c, st.blend);
        }
        return;
    }

    auto run = [&](auto kindTag, auto blendTag) {
        constexpr ModKind K = decltype(kindTag)::value;
        constexpr RasterBlend B = decltype(blendTag)::value;
        // An opaque picture drawn plainly replaces what it covers: its rows are stored as they are.
        const bool stores = K == ModKind::None && B == RasterBlend::Alpha && src.opaque;
        if (dw == sw && dh == sh) {
            for (int y = vis.y0; y < vis.y1; ++y) {
                const int k = y - dst.y0;
                const int sy = st.flipY ? sr.y1 - 1 - k : sr.y0 + k;
                const int L = std::max(src.SpanFirst(sy), sr.x0), R = std::min(src.SpanEnd(sy), sr.x1);
                if (L >= R) continue;
                int c0 = st.flipX ? dst.x0 + (sr.x1 - R) : dst.x0 + (L - sr.x0);
                int c1 = st.flipX ? dst.x0 + (sr.x1 - L) : dst.x0 + (R - sr.x0);
                c0 = std::max(c0, vis.x0);
                c1 = std::min(c1, vis.x1);
                if (c0 >= c1) continue;
                uint32_t* d = canvas_.Row(y) + c0;
                const uint32_t* s = src.Row(sy);
                if (st.flipX) CopyRow<K, B, true>(d, s + sr.x1 - 1 - (c0 - dst.x0), c1 - c0, m);
                else if (stores) std::memcpy(d, s + sr.x0 + (c0 - dst.x0), size_t(c1 - c0) * 4);
                else CopyRow<K, B, false>(d, s + sr.x0 + (c0 - dst.x0), c1 - c0, m);
            }
            return;
        }
        // Scaled: the taps of every visible column once.
        cols_.resize(static_cast<size_t>(vis.w()));
        const int c0 = vis.x0 - dst.x0;
        MapTaps(st.flipX ? dw - 1 - c0 : c0, st.flipX ? -1 : 1, vis.w(), dw, sr.x0, sr.x1, st.filter, cols_.data());
        RowTaps(vis, dst, sr, st);
        const Tap* cols = cols_.data();
        const int n = vis.w();
        // The sampled row, and for bilinear copies scaled up two source rows sampled across; run
        // fills may write up to seven past a row's end.
        const size_t rowStride = (static_cast<size_t>(n) + 8 + 15) & ~size_t(15);
        const bool across = st.filter == RasterFilter::Bilinear && dh > sh;
        row_.resize(rowStride * (across ? 3 : 1));
        uint32_t* tmp = row_.data();
        int held[2] = {-1, -1};  // the source rows sampled across in row_'s second and third rows
        // Source row `sy` sampled at the columns' taps, in one of the two rows (not the one
        // holding row `keep`).
        auto Across = [&](int sy, int keep) -> const uint32_t* {
            uint32_t* rows = row_.data() + rowStride;
            for (int k = 0; k < 2; ++k)
                if (held[k] == sy) return rows + rowStride * size_t(k);
            const int k = held[0] == keep ? 1 : 0;
            held[k] = sy;
            uint32_t* out = rows + rowStride * size_t(k);
            SampleAcross(src.Row(sy), cols, n, out);
            return out;
        };
        // Scaled up with the nearest texel: runs of columns taking one texel, filled whole.
        runs_.clear();
        if (st.filter == RasterFilter::Nearest) {
            for (int i = 0; i < n && int(runs_.size()) * 2 <= n; ++i) {
                if (i && cols[i].i0 == cols[i - 1].i0) ++runs_.back().len;
                else runs_.push_back({i, 1, cols[i].i0});
            }
            if (int(runs_.size()) * 2 > n) runs_.clear();
        }
        Tap sampled{-1, -1, -1};  // the taps of the row in tmp
        for (int y = vis.y0; y < vis.y1; ++y) {
            const Tap ty = rowTaps_[static_cast<size_t>(y - vis.y0)];
            const bool e0 = src.SpanFirst(ty.i0) >= src.SpanEnd(ty.i0);
            const bool e1 = src.SpanFirst(ty.i1) >= src.SpanEnd(ty.i1);
            if (e0 && (ty.f == 0 || e1)) continue;
            // Sample the row (unless the row above took the same taps: scaled up), then blend it
            // as a 1:1 copy.
            const uint32_t* r0 = src.Row(ty.i0);
            const bool same = ty.i0 == sampled.i0 && ty.i1 == sampled.i1 && ty.f == sampled.f;
            if (same) {
                // tmp holds this row already
            } else if (!runs_.empty()) {
#if DARU_RASTER_AVX2
                if (UseAvx2()) FillRuns8(tmp, runs_.data(), runs_.size(), r0);
                else
#endif
                    for (const Run& run : runs_) FillRun(tmp + run.at, run.len, r0[run.src]);
            } else if (st.filter == RasterFilter::Nearest) {
                for (int i = 0; i < n; ++i) tmp[i] = r0[cols[i].i0];
            } else if (ty.f == 0) {
                SampleAcross(r0, cols, n, tmp);
            } else if (across) {
                // Bilinear's two steps apart: each source row sampled across once (the rows below
                // take it too), then the row's weight between the two.
                const uint32_t* a = Across(ty.i0, ty.i1);
                const uint32_t* b = Across(ty.i1, ty.i0);
                const uint32_t fy = static_cast<uint32_t>(ty.f);
                int i = 0;
#if DARU_RASTER_AVX2
                if (UseAvx2()) i = LerpRows8(tmp, a, b, fy, n);
#endif
                for (; i < n; ++i) tmp[i] = Lerp(a[i], b[i], fy);
            } else {
                const uint32_t* r1 = src.Row(ty.i1);
                const uint32_t fy = static_cast<uint32_t>(ty.f);
                for (int i = 0; i < n; ++i) {
                    const Tap& t = cols[i];
                    const uint32_t p00 = r0[t.i0], p01 = r0[t.i1], p10 = r1[t.i0], p11 = r1[t.i1];
                    tmp[i] = (p00 | p01 | p10 | p11) ? Bilinear(p00, p01, p10, p11, uint32_t(t.f), fy) : 0;
                }
            }
            sampled = ty;
            if (stores) std::memcpy(canvas_.Row(y) + vis.x0, tmp, size_t(n) * 4);
            else CopyRow<K, B, false>(canvas_.Row(y) + vis.x0, tmp, n, m);
        }
    };
    using NoneT = std::integral_constant<ModKind, ModKind::None>;
    using UniT = std::integral_constant<ModKind, ModKind::Uniform>;
    using FullT = std::integral_constant<ModKind, ModKind::Full>;
    using AlphaT = std::integral_constant<RasterBlend, RasterBlend::Alpha>;
    using AddT = std::integral_constant<RasterBlend, RasterBlend::Add>;
    auto withBlend = [&](auto kindTag) {
        if (st.blend == RasterBlend::Add) run(kindTag, AddT{});
        else run(kindTag, AlphaT{});
    };
    switch (kind) {
        case ModKind::None: withBlend(NoneT{}); break;
        case ModKind::Uniform: withBlend(UniT{}); break;
        case ModKind::Full: withBlend(FullT{}); break;
    }
}

PixelImage Rasterizer::Scale(const PixelImage& src, const PixelRect& srcRect, int w, int h, RasterFilter filter) {
    PixelImage out;
    const PixelRect sr = srcRect.Intersect({0, 0, src.w, src.h});
    if (sr.empty() || w <= 0 || h <= 0) return out;
    out.Resize(w, h);
    std::vector<Tap> cols(static_cast<size_t>(w)), rows(static_cast<size_t>(h));
    MapTaps(0, 1, w, w, sr.x0, sr.x1, filter, cols.data());
    MapTaps(0, 1, h, h, sr.y0, sr.y1, filter, rows.data());
    for (int y = 0; y < h; ++y) {
        const Tap ty = rows[static_cast<size_t>(y)];
        const uint32_t* r0 = src.Row(ty.i0);
        const uint32_t* r1 = src.Row(ty.i1);
        uint32_t* d = out.Row(y);
        for (int x = 0; x < w; ++x) {
            const Tap& t = cols[static_cast<size_t>(x)];
            d[x] = filter == RasterFilter::Nearest
                       ? r0[t.i0]
                       : Bilinear(r0[t.i0], r0[t.i1], r1[t.i0], r1[t.i1], static_cast<uint32_t>(t.f),
                                  static_cast<uint32_t>(ty.f));
        }
    }
    out.UpdateSpans();
    return out;
}

// ---- triangles ----

// Calls shade(y, x0, x1) for the covered pixels [x0, x1) of every row of the triangle inside the
// clip. Vertices are snapped to 1/256 pixel; pixel centres on an edge belong to the triangle
// when the edge is a top or a left edge.
template <class Shade>
void Rasterizer::RasterTriangle(const double* xs, const double* ys, Shade& shade) {
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = Snap256(xs[i]);
        Y[i] = Snap256(ys[i]);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    const int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    // Pixels whose centres (p * 256 + 128) can lie inside.
    const int64_t bx0 = std::max<int64_t>(clip_.x0, -((128 - minX) >> 8));  // >> 8 divides by 256, rounding down
    const int64_t bx1 = std::min<int64_t>(clip_.x1, ((maxX - 128) >> 8) + 1);
    const int64_t by0 = std::max<int64_t>(clip_.y0, -((128 - minY) >> 8));
    const int64_t by1 = std::min<int64_t>(clip_.y1, ((maxY - 128) >> 8) + 1);
    if (bx0 >= bx1 || by0 >= by1) return;
    struct Edge {
        int64_t ax, ay, dx, dy, bias;
    } e[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        e[i].ax = X[i];
        e[i].ay = Y[i];
        e[i].dx = X[j] - X[i];
        e[i].dy = Y[j] - Y[i];
        e[i].bias = (e[i].dy < 0 || (e[i].dy == 0 && e[i].dx > 0)) ? 0 : 1;
    }
#if DARU_RASTER_SSE2
    // A small triangle (most of a skeleton's): every pixel centre of its box tested against the
    // three edges at once, four pixels a step, instead of the exact bounds below, whose divisions
    // cost more than such a triangle's pixels. The same integer edge values, so the same pixels.
    // Corners at most 16 pixels apart keep every value well inside 32 bits: |E| <= 2 * 4096^2,
    // plus at most 16 steps of 4096 * 256 along a row or down the box.
    if (gWideSimd && maxX - minX <= 16 * 256 && maxY - minY <= 16 * 256 && bx1 - bx0 <= 16) {
        const int W = static_cast<int>(bx1 - bx0);
        const int64_t px0 = bx0 * 256 + 128, py0 = by0 * 256 + 128;
        int32_t E0[3], A[3], dE[3], floor[3];
        for (int i = 0; i < 3; ++i) {
            const Edge& g = e[i];
            E0[i] = static_cast<int32_t>(g.dx * (py0 - g.ay) - g.dy * (px0 - g.ax));
            A[i] = static_cast<int32_t>(-g.dy * 256);
            dE[i] = static_cast<int32_t>(g.dx * 256);
            floor[i] = static_cast<int32_t>(g.bias - 1);  // inside: E > bias - 1
        }
        // NV blocks of four pixels a row, known to the compiler so that the edge values stay in
        // registers.
        auto rows = [&](auto nvTag) {
            constexpr int NV = decltype(nvTag)::value;
            __m128i ev[3][NV], rowStep[3], lim[3];
            for (int i = 0; i < 3; ++i) {
                const __m128i a4 = _mm_set1_epi32(4 * A[i]);
                ev[i][0] = _mm_setr_epi32(E0[i], E0[i] + A[i], E0[i] + 2 * A[i], E0[i] + 3 * A[i]);
                for (int v = 1; v < NV; ++v) ev[i][v] = _mm_add_epi32(ev[i][v - 1], a4);
                rowStep[i] = _mm_set1_epi32(dE[i]);
                lim[i] = _mm_set1_epi32(floor[i]);
            }
            const unsigned lanes = (1u << W) - 1;
            for (int64_t y = by0; y < by1; ++y) {
                unsigned mask = 0;
                for (int v = 0; v < NV; ++v) {
                    const __m128i in = _mm_and_si128(
                        _mm_and_si128(_mm_cmpgt_epi32(ev[0][v], lim[0]), _mm_cmpgt_epi32(ev[1][v], lim[1])),
                        _mm_cmpgt_epi32(ev[2][v], lim[2]));
                    mask |= unsigned(_mm_movemask_ps(_mm_castsi128_ps(in))) << (4 * v);
                    for (int i = 0; i < 3; ++i) ev[i][v] = _mm_add_epi32(ev[i][v], rowStep[i]);
                }
                mask &= lanes;
                // A convex shape covers one run of each row.
                if (mask)
                    shade(static_cast<int>(y), static_cast<int>(bx0) + __builtin_ctz(mask),
                          static_cast<int>(bx0) + 32 - __builtin_clz(mask));
            }
        };
        switch ((W + 3) / 4) {
            case 1: rows(std::integral_constant<int, 1>{}); break;
            case 2: rows(std::integral_constant<int, 2>{}); break;
            case 3: rows(std::integral_constant<int, 3>{}); break;
            default: rows(std::integral_constant<int, 4>{}); break;
        }
        return;
    }
#endif
    // Pixel bx0 + k of row by0 + j lies inside an edge when E = E0 + A * k + dE * j >= bias. A
    // horizontal edge (A == 0) keeps or drops whole rows: it narrows the rows once. Every other
    // edge bounds k from below (A > 0) or above (A < 0); the bound is kept as a quotient and
    // remainder stepped from row to row, so that it stays exact.
    struct Bound {
        int64_t A, q, r, qs, rs;  // |A|; the bound is q (+1 if r > 0, for lower bounds)
    };
    // One or two of each: two sloped edges on one side at most, and at least one on each side
    // (the triangle has an area).
    Bound lower[2], upper[2];
    int nl = 0, nu = 0;
    const int64_t px0 = bx0 * 256 + 128, W = bx1 - bx0;
    int64_t y0 = by0, y1 = by1;
    for (const Edge& g : e) {
        if (g.dy != 0) continue;
        // Rows j with E0 + dE * j >= bias (dE = dx * 256, not 0 for an edge of a real triangle).
        const int64_t E0 = g.dx * (by0 * 256 + 128 - g.ay) - g.dy * (px0 - g.ax), dE = g.dx * 256;
        int64_t q, r;
        if (dE > 0) {
            DivMod(g.bias - E0, dE, 1.0 / double(dE), q, r);
            y0 = std::max(y0, by0 + q + (r > 0));
        } else {
            DivMod(E0 - g.bias, -dE, -1.0 / double(dE), q, r);
            y1 = std::min(y1, by0 + q + 1);
        }
    }
    if (y0 >= y1) return;
    const int64_t py0 = y0 * 256 + 128;
    for (const Edge& g : e) {
        if (g.dy == 0) continue;
        const int64_t E0 = g.dx * (py0 - g.ay) - g.dy * (px0 - g.ax), dE = g.dx * 256, A = -g.dy * 256;
        // Lower: k >= ceil((bias - E0) / A). Upper: k <= floor((E0 - bias) / -A).
        Bound& b = A > 0 ? lower[nl++] : upper[nu++];
        b.A = A > 0 ? A : -A;
        const double inv = 1.0 / double(b.A);
        DivMod(A > 0 ? g.bias - E0 : E0 - g.bias, b.A, inv, b.q, b.r);
        DivMod(A > 0 ? -dE : dE, b.A, inv, b.qs, b.rs);
    }
    auto step = [](Bound& b) {
        b.r += b.rs;
        const int64_t carry = -int64_t(b.r >= b.A);
        b.q += b.qs - carry;
        b.r -= b.A & carry;
    };
    auto rows = [&](auto nlTag, auto nuTag) {
        constexpr int NL = decltype(nlTag)::value, NU = decltype(nuTag)::value;
        for (int64_t y = y0; y < y1; ++y) {
            int64_t lo = 0, hi = W;  // pixels bx0 + [lo, hi)
            for (int i = 0; i < NL; ++i) lo = std::max(lo, lower[i].q + (lower[i].r > 0)), step(lower[i]);
            for (int i = 0; i < NU; ++i) hi = std::min(hi, upper[i].q + 1), step(upper[i]);
            if (lo < hi) shade(static_cast<int>(y), static_cast<int>(bx0 + lo), static_cast<int>(bx0 + hi));
        }
    };
    using One = std::integral_constant<int, 1>;
    using Two = std::integral_constant<int, 2>;
    if (nl == 1 && nu == 1) rows(One{}, One{});
    else if (nl == 1) rows(One{}, Two{});
    else rows(Two{}, One{});
}

template <class Shade>
void Rasterizer::RasterConvex(const int64_t* X, const int64_t* Y, int n, Shade& shade) {
    int64_t minX = X[0], maxX = X[0], minY = Y[0], maxY = Y[0];
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, X[i]), maxX = std::max(maxX, X[i]);
        minY = std::min(minY, Y[i]), maxY = std::max(maxY, Y[i]);
    }
    // Pixels whose centres can lie inside, as for a triangle.
    const int64_t bx0 = std::max<int64_t>(clip_.x0, -((128 - minX) >> 8));
    const int64_t bx1 = std::min<int64_t>(clip_.x1, ((maxX - 128) >> 8) + 1);
    const int64_t by0 = std::max<int64_t>(clip_.y0, -((128 - minY) >> 8));
    const int64_t by1 = std::min<int64_t>(clip_.y1, ((maxY - 128) >> 8) + 1);
    if (bx0 >= bx1 || by0 >= by1) return;
    // The same edge values and top-left rule as RasterTriangle. A pixel centre lies in the fan's
    // union exactly when it passes every edge of the outline (the rule is a consistent nudge of the
    // point, so it falls in one triangle of the fan exactly when it falls in the polygon). In a row,
    // only the edges whose y range holds the row's centres can bound it: every other edge of a
    // strictly convex outline holds the row's covered run strictly inside.
    struct Edge {
        int64_t ax, ay, dx, dy, bias, yLo, yHi;
        double inv;  // 1 / (|dy| * 256)
    } e[kMaxFanCorners];
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        Edge& g = e[i];
        g.ax = X[i];
        g.ay = Y[i];
        g.dx = X[j] - X[i];
        g.dy = Y[j] - Y[i];
        g.bias = (g.dy < 0 || (g.dy == 0 && g.dx > 0)) ? 0 : 1;
        g.yLo = std::min(Y[i], Y[j]);
        g.yHi = std::max(Y[i], Y[j]);
        g.inv = g.dy ? 1.0 / double((g.dy < 0 ? -g.dy : g.dy) * 256) : 0.0;
    }
    const int64_t px0 = bx0 * 256 + 128, W = bx1 - bx0;
    for (int64_t y = by0; y < by1; ++y) {
        const int64_t py = y * 256 + 128;
        int64_t lo = 0, hi = W;  // pixels bx0 + [lo, hi)
        for (int i = 0; i < n && lo < hi; ++i) {
            const Edge& g = e[i];
            if (py < g.yLo || py > g.yHi) continue;
            // Pixel bx0 + k is inside when E0 + A * k >= bias.
            const int64_t E0 = g.dx * (py - g.ay) - g.dy * (px0 - g.ax), A = -g.dy * 256;
            int64_t q, r;
            if (A == 0) {
                if (E0 < g.bias) hi = 0;
            } else if (A > 0) {
                DivMod(g.bias - E0, A, g.inv, q, r);  // k >= ceil((bias - E0) / A)
                lo = std::max(lo, q + (r > 0));
            } else {
                DivMod(E0 - g.bias, -A, g.inv, q, r);  // k <= floor((E0 - bias) / -A)
                hi = std::min(hi, q + 1);
            }
        }
        if (lo < hi) shade(static_cast<int>(y), static_cast<int>(bx0 + lo), static_cast<int>(bx0 + hi));
    }
}

bool Rasterizer::FanAsPolygon(const RasterVertex* v, int vertexCount, const int* indices, int t, int end,
                              const TriangleStyle& st, const PixelImage* tex) {
    // The outline: the fan's corner, then the far corners of its triangles in order.
    int corner[kMaxFanCorners];
    int n = 0;
    corner[n++] = indices[t];
    corner[n++] = indices[t + 1];
    for (int k = t; k < end; k += 3) corner[n++] = indices[k + 2];
    for (int i = 0; i < n; ++i)
        if (corner[i] < 0 || corner[i] >= vertexCount) return false;
    const RasterVertex& first = v[corner[0]];
    int64_t X[kMaxFanCorners], Y[kMaxFanCorners];
    for (int i = 0; i < n; ++i) {
        const RasterVertex& q = v[corner[i]];
        const double x = q.x, y = q.y;
        // Only what every triangle of the fan would draw plainly: one colour, finite and near.
        if (!SameColor(q.color, first.color) || !std::isfinite(x + y) || std::abs(x) > kGuard || std::abs(y) > kGuard)
            return false;
        X[i] = Snap256(x);
        Y[i] = Snap256(y);
    }
    // Triangles the per-triangle path would skip as flat (a zero determinant) must not be drawn.
    const double x0 = first.x, y0 = first.y;
    for (int i = 1; i + 1 < n; ++i) {
        const double ax = double(v[corner[i]].x) - x0, ay = double(v[corner[i]].y) - y0;
        const double bx = double(v[corner[i + 1]].x) - x0, by = double(v[corner[i + 1]].y) - y0;
        if (ax * by - bx * ay == 0) return false;
    }
    const int winding = ConvexWinding(X, Y, n);
    if (!winding) return false;
    if (winding < 0) {
        std::reverse(X, X + n);
        std::reverse(Y, Y + n);
    }
    const uint32_t p = FlatPixel(first.color, tex);
    if (p) {
        FlatShade shade{this, p, st.blend};
        RasterConvex(X, Y, n, shade);
    }
    return true;
}

void Rasterizer::Triangles(const RasterVertex* v, int vertexCount, const int* indices, int indexCount,
                           const TriangleStyle& st) {
    if (!canvas_.valid() || clip_.empty() || !v || !indices) return;
    const PixelImage* tex = st.texture && st.texture->w > 0 && st.texture->h > 0 ? st.texture : nullptr;
    PixelRect clampRect{0, 0, tex ? tex->w : 0, tex ? tex->h : 0};
    if (tex && !st.texClamp.empty()) {
        PixelRect c = st.texClamp.Intersect(clampRect);
        if (!c.empty()) clampRect = c;
    }
    const bool flatTexture = !tex || (tex->w == 1 && tex->h == 1);
    int fanSeen = 0;  // triangles before this index were looked at as part of a fan
    for (int t = 0; t + 3 <= indexCount; t += 3) {
        // A fan of one colour around a convex outline (a skeleton's circles and polygons) as one
        // polygon: one span a row instead of a thin triangle's setup for each piece of it.
        if (flatTexture && gWideSimd && t >= fanSeen) {
            const int end = FanEnd(indices, t, indexCount);
            fanSeen = end;
            if (end - t >= 9 && FanAsPolygon(v, vertexCount, indices, t, end, st, tex)) {
                t = end - 3;
                continue;
            }
        }
        const int ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
        const RasterVertex* tv[3] = {&v[ia], &v[ib], &v[ic]};
        double xs[16], ys[16];
        double reach = 0, sum = 0;
        for (int i = 0; i < 3; ++i) {
            xs[i] = tv[i]->x;
            ys[i] = tv[i]->y;
            sum += xs[i] + ys[i];  // floats: the sum of finite ones stays finite
            reach = std::max(reach, std::max(std::abs(xs[i]), std::abs(ys[i])));
        }
        if (!std::isfinite(sum)) continue;
        const bool far = reach > kGuard;
        const double det = (xs[1] - xs[0]) * (ys[2] - ys[0]) - (xs[2] - xs[0]) * (ys[1] - ys[0]);
        if (det == 0) continue;
        const bool flatColor = SameColor(tv[0]->color, tv[1]->color) && SameColor(tv[1]->color, tv[2]->color);
        const bool oneTexel = tex && tex->w == 1 && tex->h == 1;

        auto cover = [&](auto& shade) {
            if (!far) {
                RasterTriangle(xs, ys, shade);
                return;
            }
            double px[16], py[16];
            std::copy(xs, xs + 3, px);
            std::copy(ys, ys + 3, py);
            const int n = ClipToGuard(px, py, 3);
            for (int i = 1; i + 1 < n; ++i) {
                const double fx[3] = {px[0], px[i], px[i + 1]}, fy[3] = {py[0], py[i], py[i + 1]};
                RasterTriangle(fx, fy, shade);
            }
        };

        if (flatColor && (!tex || oneTexel)) {
            const uint32_t p = FlatPixel(tv[0]->color, oneTexel ? tex : nullptr);
            if (!p) continue;
            FlatShade shade{this, p, st.blend};
            cover(shade);
            continue;
        }
        Plane cr, cg, cb, ca, pu, pv;
        if (!flatColor) {
            cr = MakePlane(xs, ys, tv[0]->color.r, tv[1]->color.r, tv[2]->color.r);
            cg = MakePlane(xs, ys, tv[0]->color.g, tv[1]->color.g, tv[2]->color.g);
            cb = MakePlane(xs, ys, tv[0]->color.b, tv[1]->color.b, tv[2]->color.b);
            ca = MakePlane(xs, ys, tv[0]->color.a, tv[1]->color.a, tv[2]->color.a);
        }
        if (tex) {
            pu = MakePlane(xs, ys, double(tv[0]->u) * tex->w, double(tv[1]->u) * tex->w, double(tv[2]->u) * tex->w);
            pv = MakePlane(xs, ys, double(tv[0]->v) * tex->h, double(tv[1]->v) * tex->h, double(tv[2]->v) * tex->h);
        }
        const Sampler sampler{tex, clampRect, st.filter == RasterFilter::Bilinear};
        const Mod flatMod = MakeMod(tv[0]->color);
        if (tex && flatColor) {
            // One tint: each span's texels stepped in fixed point and blended as a copy blends,
            // the span cut to the taps that can meet a texel that is not clear.
            const int64_t dU = Fixed16(pu.dx), dV = Fixed16(pv.dx);
            TapReach reach;
            const bool clipped = gWideSimd && reach.Make(*tex, clampRect, tv, pu, pv, canvas_.w);
            auto spans = [&](auto kindTag, auto blendTag) {
                constexpr ModKind K = decltype(kindTag)::value;
                constexpr RasterBlend B = decltype(blendTag)::value;
                auto shade = [&](int y, int x0, int x1) {
                    const double cx = x0 + 0.5, cy = y + 0.5;
                    int64_t U = Fixed16(pu.At(cx, cy)), V = Fixed16(pv.At(cx, cy));
                    if (clipped) {
                        const int from = x0;
                        if (!reach.Clip(y, x0, x1)) return;
                        U += (x0 - from) * dU, V += (x0 - from) * dV;  // the taps the whole span would make
                    }
                    SampleBlendRow<K, B>(*tex, clampRect, sampler.bilinear, U, V, dU, dV, x1 - x0,
                                         canvas_.Row(y) + x0, flatMod, row_);
                };
                cover(shade);
            };
            auto withBlend = [&](auto kindTag) {
                if (st.blend == RasterBlend::Add) spans(kindTag, std::integral_constant<RasterBlend, RasterBlend::Add>{});
                else spans(kindTag, std::integral_constant<RasterBlend, RasterBlend::Alpha>{});
            };
            switch (KindOf(tv[0]->color)) {
                case ModKind::None: withBlend(std::integral_constant<ModKind, ModKind::None>{}); break;
                case ModKind::Uniform: withBlend(std::integral_constant<ModKind, ModKind::Uniform>{}); break;
                case ModKind::Full: withBlend(std::integral_constant<ModKind, ModKind::Full>{}); break;
            }
            continue;
        }
        auto shade = [&](int y, int x0, int x1) {
            uint32_t* row = canvas_.Row(y);
            const double cy = y + 0.5;
            for (int x = x0; x < x1; ++x) {
                const double cx = x + 0.5;
                uint32_t s;
                Mod m = flatMod;
                if (!flatColor) {
                    m = MakeMod({Channel(cr.At(cx, cy)), Channel(cg.At(cx, cy)), Channel(cb.At(cx, cy)),
                                 Channel(ca.At(cx, cy))});
                }
                if (tex) {
                    s = sampler.At(pu.At(cx, cy), pv.At(cx, cy));
                    if (!s) continue;
                    s = Apply<ModKind::Full>(s, m);
                } else {
                    s = PackArgb(m.r, m.g, m.b, m.a);
                }
                if (!s) continue;
                if (st.blend == RasterBlend::Add) Put<RasterBlend::Add>(row[x], s);
                else Put<RasterBlend::Alpha>(row[x], s);
            }
        };
        cover(shade);
    }
}

}  // namespace eng
