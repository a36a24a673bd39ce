#include "engine/render/SoftBlit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SOFTBLIT_AVX2 1
#endif

namespace Engine::SoftBlit {

namespace {

// The pixels whose centres lie in [from, to).
void Covered(float from, float to, int low, int high, int& first, int& end) {
    first = std::max(low, static_cast<int>(std::ceil(from - 0.5f)));
    end = std::min(high, static_cast<int>(std::ceil(to - 0.5f)));
}

// The texel under a coordinate, inside the picture: std::floor is a library call without SSE4.1, and this
// runs once a pixel.
int TexelAt(float at, int size) {
    if (!(at > 0.f)) return 0;
    return at < static_cast<float>(size) ? std::min(static_cast<int>(at), size - 1) : size - 1;
}

// Asks for `count` pixels from `at` on to be brought into the cache.
void Prefetch(const uint32_t* at, size_t count) {
    const char* bytes = reinterpret_cast<const char*>(at);
    const char* end = reinterpret_cast<const char*>(at + count);
    for (; bytes < end; bytes += 64) __builtin_prefetch(bytes);
}

uint32_t* Row(const Target& target, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(target.pixels) +
                                       static_cast<ptrdiff_t>(y) * target.pitch);
}

const uint32_t* Row(const Source& source, int y) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(source.pixels) +
                                             static_cast<ptrdiff_t>(y) * source.pitch);
}

// x / 255 for the products of two bytes, exactly.
inline uint32_t Div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// Straight-alpha source over the destination, as SDL blends: colour = src * a + dst * (1 - a),
// alpha = a + dst alpha * (1 - a).
inline uint32_t Over(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 255) return 0xFF000000u | (r << 16) | (g << 8) | b;
    const uint32_t keep = 255 - a;
    const uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF, da = dst >> 24;
    const uint32_t outR = Div255(r * a) + Div255(keep * dr);
    const uint32_t outG = Div255(g * a) + Div255(keep * dg);
    const uint32_t outB = Div255(b * a) + Div255(keep * db);
    const uint32_t outA = a + Div255(keep * da);
    return (outA << 24) | (outR << 16) | (outG << 8) | outB;
}

// A picture's pixel over the destination.
inline uint32_t OverPixel(uint32_t dst, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return dst;
    return Over(dst, (s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF, a);
}

inline uint32_t Modulated(uint32_t s, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    return (Div255((s >> 24) * ma) << 24) | (Div255(((s >> 16) & 0xFF) * mr) << 16) |
           (Div255(((s >> 8) & 0xFF) * mg) << 8) | Div255((s & 0xFF) * mb);
}

#if defined(__SSE2__)
// Pixels in 16-bit lanes (two to a register), blue, green, red, alpha.
// For every product of two bytes, x * 0x8081 >> 23 is the same as the scalar Div255 (checked for all of
// them), in two instructions instead of four.
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Each pixel's alpha in all four of its lanes.
inline __m128i AlphaLanes(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels of straight-alpha source over two of the destination.
inline __m128i OverLanes(__m128i s, __m128i d) {
    const __m128i a = AlphaLanes(s);
    // The source's alpha lane counts as 255 so that the same sum gives alpha = a + d * (1 - a).
    const __m128i opaque = _mm_or_si128(s, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(Div255(_mm_mullo_epi16(opaque, a)), Div255(_mm_mullo_epi16(d, keep)));
}
#endif

#if defined(SOFTBLIT_AVX2)
// The same blends eight pixels at a time where the processor has AVX2 (asked once), with the same
// arithmetic lane for lane, so that either width gives the same pixels. Each returns how many pixels it
// did, a multiple of eight; the narrower loops do the rest.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

__attribute__((target("avx2"))) inline __m256i Div255x8(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

__attribute__((target("avx2"))) inline __m256i OverLanesx8(__m256i s, __m256i d) {
    const __m256i a =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i opaque = _mm256_or_si256(s, _mm256_set1_epi64x(static_cast<long long>(0x00FF000000000000ull)));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(Div255x8(_mm256_mullo_epi16(opaque, a)), Div255x8(_mm256_mullo_epi16(d, keep)));
}

__attribute__((target("avx2"))) int FillRowAvx2(uint32_t* row, const uint32_t* under, int n, uint32_t share,
                                                uint32_t keep) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i shares = _mm256_set1_epi32(static_cast<int>(share));
    const __m256i keeps = _mm256_set1_epi16(static_cast<short>(keep));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
        const __m256i low = Div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keeps));
        const __m256i high = Div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keeps));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i),
                            _mm256_add_epi8(_mm256_packus_epi16(low, high), shares));
    }
    return i;
}

// A run of texels over `under` (the row itself or the same pixels elsewhere) or, with `OneColour`, over
// pixels all of `colour`, whose share of each blend is then worked out once and nothing but the texels is
// read.
template <bool OneColour>
__attribute__((target("avx2"))) int OverRowsAvx2(uint32_t* row, const uint32_t* under, uint32_t colour,
                                                 const uint32_t* texels, int n, Color modulate) {
    const bool plain = modulate.r == 255 && modulate.g == 255 && modulate.b == 255 && modulate.a == 255;
    const bool white = modulate.r == 255 && modulate.g == 255 && modulate.b == 255;
    const short mr = modulate.r, mg = modulate.g, mb = modulate.b, ma = modulate.a;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i tint = _mm256_setr_epi16(mb, mg, mr, ma, mb, mg, mr, ma, mb, mg, mr, ma, mb, mg, mr, ma);
    const __m256i alphas = _mm256_set1_epi16(ma), keeps = _mm256_set1_epi16(static_cast<short>(255 - ma));
    const __m256i plainUnder = _mm256_set1_epi32(static_cast<int>(colour));
    const __m256i plainLanes = _mm256_unpacklo_epi8(plainUnder, zero);  // the same in both halves
    const __m256i plainKept = Div255x8(_mm256_mullo_epi16(plainLanes, keeps));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i));
        const __m256i alpha = _mm256_and_si256(s, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) {
            if constexpr (OneColour) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), plainUnder);
            } else if (under != row) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i)));
            }
            continue;
        }
        const bool opaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1;
        if (plain && opaque) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), s);
            continue;
        }
        __m256i sLow = _mm256_unpacklo_epi8(s, zero), sHigh = _mm256_unpackhi_epi8(s, zero);
        __m256i dLow = plainLanes, dHigh = plainLanes;
        if constexpr (!OneColour) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
            dLow = _mm256_unpacklo_epi8(d, zero);
            dHigh = _mm256_unpackhi_epi8(d, zero);
        }
        if (opaque && white) {
            const __m256i keptLow = OneColour ? plainKept : Div255x8(_mm256_mullo_epi16(dLow, keeps));
            const __m256i keptHigh = OneColour ? plainKept : Div255x8(_mm256_mullo_epi16(dHigh, keeps));
            const __m256i low = _mm256_add_epi16(Div255x8(_mm256_mullo_epi16(sLow, alphas)), keptLow);
            const __m256i high = _mm256_add_epi16(Div255x8(_mm256_mullo_epi16(sHigh, alphas)), keptHigh);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), _mm256_packus_epi16(low, high));
            continue;
        }
        if (!plain) {
            sLow = Div255x8(_mm256_mullo_epi16(sLow, tint));
            sHigh = Div255x8(_mm256_mullo_epi16(sHigh, tint));
        }
        if (opaque && ma == 255) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), _mm256_packus_epi16(sLow, sHigh));
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i),
                            _mm256_packus_epi16(OverLanesx8(sLow, dLow), OverLanesx8(sHigh, dHigh)));
    }
    return i;
}
#endif

// A run of destination pixels under a source share that is the same for all: out = share + d * keep, with
// d read from `under` (the row itself, or the same pixels elsewhere).
void FillRow(uint32_t* row, const uint32_t* under, int n, uint32_t share, uint32_t keep) {
    int i = 0;
#if defined(SOFTBLIT_AVX2)
    if (HasAvx2()) i = FillRowAvx2(row, under, n, share, keep);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i shares = _mm_set1_epi32(static_cast<int>(share));
    const __m128i keeps = _mm_set1_epi16(static_cast<short>(keep));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
        const __m128i low = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keeps));
        const __m128i high = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keeps));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(_mm_packus_epi16(low, high), shares));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t d = under[i];
        const uint32_t outA = (share >> 24) + Div255(keep * (d >> 24));
        const uint32_t outR = ((share >> 16) & 0xFF) + Div255(keep * ((d >> 16) & 0xFF));
        const uint32_t outG = ((share >> 8) & 0xFF) + Div255(keep * ((d >> 8) & 0xFF));
        const uint32_t outB = (share & 0xFF) + Div255(keep * (d & 0xFF));
        row[i] = (outA << 24) | (outR << 16) | (outG << 8) | outB;
    }
}

// A run of texels, each multiplied by `modulate`, over a run of destination pixels read from `under` (the
// row itself, or the same pixels elsewhere).
void OverRow(uint32_t* row, const uint32_t* under, const uint32_t* texels, int n, Color modulate) {
    const bool plain = modulate.r == 255 && modulate.g == 255 && modulate.b == 255 && modulate.a == 255;
    const uint32_t mr = modulate.r, mg = modulate.g, mb = modulate.b, ma = modulate.a;
    int i = 0;
#if defined(SOFTBLIT_AVX2)
    if (HasAvx2()) i = OverRowsAvx2<false>(row, under, 0, texels, n, modulate);
#endif
#if defined(__SSE2__)
    // A picture faded as a whole: its opaque texels blend with one alpha, as a fill does.
    const bool white = mr == 255 && mg == 255 && mb == 255;
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i tint =
        _mm_set_epi16(static_cast<short>(ma), static_cast<short>(mr), static_cast<short>(mg), static_cast<short>(mb),
                      static_cast<short>(ma), static_cast<short>(mr), static_cast<short>(mg), static_cast<short>(mb));
    const __m128i alphas = _mm_set1_epi16(static_cast<short>(ma)), keeps = _mm_set1_epi16(static_cast<short>(255 - ma));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        // Most of a picture is clear or opaque.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) {
            if (under != row) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i)));
            }
            continue;
        }
        const bool opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF;
        if (plain && opaque) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), s);
            continue;
        }
        __m128i sLow = _mm_unpacklo_epi8(s, zero), sHigh = _mm_unpackhi_epi8(s, zero);
        if (opaque && white) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
            const __m128i low = _mm_add_epi16(Div255(_mm_mullo_epi16(sLow, alphas)),
                                              Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keeps)));
            const __m128i high = _mm_add_epi16(Div255(_mm_mullo_epi16(sHigh, alphas)),
                                               Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keeps)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(low, high));
            continue;
        }
        if (!plain) {
            sLow = Div255(_mm_mullo_epi16(sLow, tint));
            sHigh = Div255(_mm_mullo_epi16(sHigh, tint));
        }
        // Opaque texels under an opaque tint cover what is there: no need to read it.
        if (opaque && ma == 255) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(sLow, sHigh));
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
        const __m128i low = OverLanes(sLow, _mm_unpacklo_epi8(d, zero));
        const __m128i high = OverLanes(sHigh, _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) row[i] = OverPixel(under[i], plain ? texels[i] : Modulated(texels[i], mr, mg, mb, ma));
}

// `OverRow` over pixels all of one colour.
void OverColourRow(uint32_t* row, uint32_t colour, const uint32_t* texels, int n, Color modulate) {
    int i = 0;
#if defined(SOFTBLIT_AVX2)
    if (HasAvx2()) i = OverRowsAvx2<true>(row, nullptr, colour, texels, n, modulate);
#endif
    if (i == n) return;
    thread_local std::vector<uint32_t> under;
    under.assign(static_cast<size_t>(n - i), colour);
    OverRow(row + i, under.data(), texels + i, n - i, modulate);
}

}  // namespace

bool AsQuads(std::span<const Vertex> vertices, std::span<const int> indices, std::vector<Quad>& quads) {
    const size_t count = indices.empty() ? vertices.size() : indices.size();
    if (count % 6 != 0) return false;
    auto at = [&](size_t i) -> const Vertex* {
        const size_t index = indices.empty() ? i : static_cast<size_t>(indices[i]);
        return index < vertices.size() ? &vertices[index] : nullptr;
    };
    for (size_t first = 0; first < count; first += 6) {
        std::array<const Vertex*, 6> corner{};
        for (size_t k = 0; k < 6; ++k) {
            corner[k] = at(first + k);
            if (!corner[k]) return false;
        }
        float x0 = corner[0]->x, x1 = x0, y0 = corner[0]->y, y1 = y0;
        for (const Vertex* v : corner) {
            x0 = std::min(x0, v->x);
            x1 = std::max(x1, v->x);
            y0 = std::min(y0, v->y);
            y1 = std::max(y1, v->y);
        }
        if (!(x1 > x0) || !(y1 > y0)) return false;
        // Every vertex on a corner, one colour, and the texture coordinates following x and y alone.
        std::array<const Vertex*, 4> corners{};
        std::array<int, 2> masks{0, 0};
        for (size_t k = 0; k < 6; ++k) {
            const Vertex& v = *corner[k];
            const bool right = v.x == x1, bottom = v.y == y1;
            if ((!right && v.x != x0) || (!bottom && v.y != y0)) return false;
            if (!(v.color == corner[0]->color)) return false;
            const int id = (right ? 1 : 0) | (bottom ? 2 : 0);
            if (!corners[static_cast<size_t>(id)]) {
                corners[static_cast<size_t>(id)] = &v;
            } else if (corners[static_cast<size_t>(id)]->u != v.u || corners[static_cast<size_t>(id)]->v != v.v) {
                return false;
            }
            masks[k / 3] |= 1 << id;
        }
        if (std::any_of(corners.begin(), corners.end(), [](const Vertex* v) { return v == nullptr; })) return false;
        // Two triangles of three corners each cover the rectangle when the corners they leave out are
        // opposite ones.
        auto left = [](int mask) { return 0xF & ~mask; };
        if (std::popcount(static_cast<unsigned>(masks[0])) != 3 || std::popcount(static_cast<unsigned>(masks[1])) != 3)
            return false;
        const int out0 = std::countr_zero(static_cast<unsigned>(left(masks[0])));
        const int out1 = std::countr_zero(static_cast<unsigned>(left(masks[1])));
        if ((out0 ^ out1) != 3) return false;
        const Vertex &topLeft = *corners[0], &topRight = *corners[1], &bottomLeft = *corners[2],
                     &bottomRight = *corners[3];
        if (topLeft.u != bottomLeft.u || topRight.u != bottomRight.u || topLeft.v != topRight.v ||
            bottomLeft.v != bottomRight.v) {
            return false;
        }
        if (!(topRight.u > topLeft.u) || !(bottomLeft.v > topLeft.v)) return false;
        quads.push_back(Quad{RectF{x0, y0, x1 - x0, y1 - y0},
                             RectF{topLeft.u, topLeft.v, topRight.u - topLeft.u, bottomLeft.v - topLeft.v},
                             corner[0]->color});
    }
    return true;
}

namespace {

// The source's share of a fill, the same for every pixel.
uint32_t FillShare(Color color) {
    const uint32_t a = color.a;
    return (a << 24) | (Div255(color.r * a) << 16) | (Div255(color.g * a) << 8) | Div255(color.b * a);
}

uint32_t Solid(Color color) {
    return 0xFF000000u | (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
}

}  // namespace

bool Covers(const RectF& rect, const RectI& area) {
    int x0, x1, y0, y1;
    Covered(rect.x, rect.x + rect.w, area.x, area.x + area.w, x0, x1);
    Covered(rect.y, rect.y + rect.h, area.y, area.y + area.h, y0, y1);
    return x0 == area.x && x1 == area.x + area.w && y0 == area.y && y1 == area.y + area.h;
}

void Fill(const Target& target, const RectF& rect, Color color) {
    if (color.a == 0) return;
    int x0, x1, y0, y1;
    Covered(rect.x, rect.x + rect.w, target.clip.x, target.clip.x + target.clip.w, x0, x1);
    Covered(rect.y, rect.y + rect.h, target.clip.y, target.clip.y + target.clip.h, y0, y1);
    if (x0 >= x1 || y0 >= y1) return;
    if (color.a == 255) {
        for (int y = y0; y < y1; ++y) std::fill(Row(target, y) + x0, Row(target, y) + x1, Solid(color));
        return;
    }
    const uint32_t share = FillShare(color);
    for (int y = y0; y < y1; ++y) FillRow(Row(target, y) + x0, Row(target, y) + x0, x1 - x0, share, 255u - color.a);
}

namespace {

// What is under a drawing blended elsewhere than over the target's own pixels: the pixels of a source laid
// out as the target, or one colour.
struct Under {
    const Source* pixels = nullptr;
    const uint32_t* colour = nullptr;
};

// Copies from `under` the pixels of the clip that a drawing covering [x0, x1) x [y0, y1) leaves as they are.
void CopyAround(const Target& target, const Under& under, int x0, int x1, int y0, int y1) {
    const RectI& c = target.clip;
    if (x0 >= x1 || y0 >= y1) y0 = y1 = c.y;
    for (int y = c.y; y < c.y + c.h; ++y) {
        uint32_t* row = Row(target, y);
        if (under.colour) {
            if (y < y0 || y >= y1) {
                std::fill_n(row + c.x, c.w, *under.colour);
                continue;
            }
            std::fill(row + c.x, row + x0, *under.colour);
            std::fill(row + x1, row + c.x + c.w, *under.colour);
            continue;
        }
        const uint32_t* from = Row(*under.pixels, y);
        if (y < y0 || y >= y1) {
            std::copy_n(from + c.x, c.w, row + c.x);
            continue;
        }
        std::copy(from + c.x, from + x0, row + c.x);
        std::copy(from + x1, from + c.x + c.w, row + x1);
    }
}

// `Copy`, blending over what is `under` (nothing given: the target's own pixels) and leaving the clip's
// other pixels as they are there.
void CopyOnto(const Target& target, const Under& under, const RectF& rect, const Source& source, const RectF& texels,
              Color modulate) {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const bool draws = modulate.a != 0 && source.width > 0 && source.height > 0 && rect.w > 0 && rect.h > 0;
    if (draws) {
        Covered(rect.x, rect.x + rect.w, target.clip.x, target.clip.x + target.clip.w, x0, x1);
        Covered(rect.y, rect.y + rect.h, target.clip.y, target.clip.y + target.clip.h, y0, y1);
    }
    const bool elsewhere = under.pixels || under.colour;
    if (elsewhere) CopyAround(target, under, x0, x1, y0, y1);
    if (!draws || x0 >= x1 || y0 >= y1) return;
    const float stepX = texels.w / rect.w, stepY = texels.h / rect.h;
    auto texel = TexelAt;
    const int n = x1 - x0;
    thread_local std::vector<int> columns;
    thread_local std::vector<uint32_t> gathered;
    columns.resize(static_cast<size_t>(n));
    for (int x = x0; x < x1; ++x) {
        columns[static_cast<size_t>(x - x0)] =
            texel(texels.x + (static_cast<float>(x) + 0.5f - rect.x) * stepX, source.width);
    }
    // Drawn at its own size, a row of the picture is a run of texels; else the row's texels are gathered.
    const bool run = columns.back() - columns.front() == n - 1;
    if (!run) gathered.resize(static_cast<size_t>(n));
    const auto sourceRow = [&](int y) {
        return Row(source, texel(texels.y + (static_cast<float>(y) + 0.5f - rect.y) * stepY, source.height));
    };
    const size_t span = static_cast<size_t>(columns.back() - columns.front() + 1);
    for (int y = y0; y < y1; ++y) {
        const uint32_t* from = sourceRow(y);
        // The next row's texels are fetched while this one blends: a picture drawn smaller than its own
        // size skips rows, and each row starts on a page the processor's own prefetching has not reached.
        if (y + 1 < y1) Prefetch(sourceRow(y + 1) + columns.front(), span);
        const uint32_t* texelRow = from + columns.front();
        if (!run) {
            for (int i = 0; i < n; ++i) gathered[static_cast<size_t>(i)] = from[columns[static_cast<size_t>(i)]];
            texelRow = gathered.data();
        }
        if (under.colour) {
            OverColourRow(Row(target, y) + x0, *under.colour, texelRow, n, modulate);
        } else {
            OverRow(Row(target, y) + x0, (under.pixels ? Row(*under.pixels, y) : Row(target, y)) + x0, texelRow, n,
                    modulate);
        }
    }
}

void FillOnto(const Target& target, const Under& under, const RectF& rect, Color color) {
    int x0, x1, y0, y1;
    Covered(rect.x, rect.x + rect.w, target.clip.x, target.clip.x + target.clip.w, x0, x1);
    Covered(rect.y, rect.y + rect.h, target.clip.y, target.clip.y + target.clip.h, y0, y1);
    if (color.a == 0) y1 = y0;
    CopyAround(target, under, x0, x1, y0, y1);
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t share = FillShare(color);
    // Over one colour, every covered pixel comes out the same.
    uint32_t over = Solid(color);
    if (under.colour && color.a != 255) FillRow(&over, under.colour, 1, share, 255u - color.a);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = Row(target, y) + x0;
        if (color.a == 255 || under.colour) {
            std::fill_n(row, x1 - x0, over);
        } else {
            FillRow(row, Row(*under.pixels, y) + x0, x1 - x0, share, 255u - color.a);
        }
    }
}

}  // namespace

void FillOver(const Target& target, const Source& under, const RectF& rect, Color color) {
    FillOnto(target, Under{&under, nullptr}, rect, color);
}

void FillOver(const Target& target, uint32_t under, const RectF& rect, Color color) {
    FillOnto(target, Under{nullptr, &under}, rect, color);
}

void Copy(const Target& target, const RectF& rect, const Source& source, const RectF& texels, Color modulate) {
    CopyOnto(target, Under{}, rect, source, texels, modulate);
}

void CopyOver(const Target& target, const Source& under, const RectF& rect, const Source& source, const RectF& texels,
              Color modulate) {
    CopyOnto(target, Under{&under, nullptr}, rect, source, texels, modulate);
}

void CopyOver(const Target& target, uint32_t under, const RectF& rect, const Source& source, const RectF& texels,
              Color modulate) {
    CopyOnto(target, Under{nullptr, &under}, rect, source, texels, modulate);
}

namespace {

// A large rectangle about the source's centre of texels that all pass `keep`; empty when the centre does not.
template <typename Keep>
RectI TexelsAboutCentre(const Source& source, Keep keep) {
    const int w = source.width, h = source.height;
    if (w <= 0 || h <= 0) return {};
    const int cx = w / 2, cy = h / 2;
    // Each row's run of such texels through the centre column.
    thread_local std::vector<int> left, right;
    left.assign(static_cast<size_t>(h), cx);
    right.assign(static_cast<size_t>(h), cx);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = Row(source, y);
        if (!keep(row[cx])) continue;
        int l = cx, r = cx + 1;
        while (l > 0 && keep(row[l - 1])) --l;
        while (r < w && keep(row[r])) ++r;
        left[static_cast<size_t>(y)] = l;
        right[static_cast<size_t>(y)] = r;
    }
    // Rows added from the centre row out, on the side that keeps the rectangle wider, the largest kept.
    int top = cy, bottom = cy + 1, l = left[static_cast<size_t>(cy)], r = right[static_cast<size_t>(cy)];
    RectI best{l, cy, r - l, r > l ? 1 : 0};
    while (r > l && (top > 0 || bottom < h)) {
        const int upL = top > 0 ? std::max(l, left[static_cast<size_t>(top - 1)]) : 0;
        const int upR = top > 0 ? std::min(r, right[static_cast<size_t>(top - 1)]) : 0;
        const int downL = bottom < h ? std::max(l, left[static_cast<size_t>(bottom)]) : 0;
        const int downR = bottom < h ? std::min(r, right[static_cast<size_t>(bottom)]) : 0;
        if (upR - upL >= downR - downL) {
            --top, l = upL, r = upR;
        } else {
            ++bottom, l = downL, r = downR;
        }
        if (r > l && static_cast<int64_t>(r - l) * (bottom - top) > static_cast<int64_t>(best.w) * best.h) {
            best = RectI{l, top, r - l, bottom - top};
        }
    }
    return best.w > 0 && best.h > 0 ? best : RectI{};
}

RectI Intersection(const RectI& a, const RectI& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? RectI{x0, y0, x1 - x0, y1 - y0} : RectI{};
}

}  // namespace

RectI OpaqueTexels(const Source& source) {
    return TexelsAboutCentre(source, [](uint32_t texel) { return (texel >> 24) == 0xFF; });
}

RectI PlainTexels(const Source& source, uint32_t& colour) {
    colour = 0;
    if (source.width <= 0 || source.height <= 0) return {};
    colour = Row(source, source.height / 2)[source.width / 2];
    if ((colour >> 24) != 0xFF) return {};
    const uint32_t centre = colour;
    return TexelsAboutCentre(source, [centre](uint32_t texel) { return texel == centre; });
}

void CopyWithPlain(const Target& target, const RectF& rect, const Source& source, const RectF& texels, Color modulate,
                   const RectI& plain, uint32_t colour) {
    // Worth it only where it saves reading a good part of the picture (not for a glyph).
    if (modulate.a == 0 || rect.w * rect.h < 32.f * 32.f) {
        Copy(target, rect, source, texels, modulate);
        return;
    }
    const RectI filled = Intersection(OpaquePixels(rect, texels, plain), target.clip);
    if (filled.w * filled.h < 32 * 32) {
        Copy(target, rect, source, texels, modulate);
        return;
    }
    // The texel times the tint, as the copy blends it (an opaque texel's alpha times the tint's is the tint's).
    const Color tinted{static_cast<uint8_t>(Div255(((colour >> 16) & 0xFF) * modulate.r)),
                       static_cast<uint8_t>(Div255(((colour >> 8) & 0xFF) * modulate.g)),
                       static_cast<uint8_t>(Div255((colour & 0xFF) * modulate.b)), modulate.a};
    Target part = target;
    part.clip = filled;
    Fill(part,
         RectF{static_cast<float>(filled.x), static_cast<float>(filled.y), static_cast<float>(filled.w),
               static_cast<float>(filled.h)},
         tinted);
    // The rest of the clip, above, below and beside what was filled, as the copy draws it anywhere.
    const RectI& c = target.clip;
    const int right = filled.x + filled.w, bottom = filled.y + filled.h;
    const RectI rest[] = {
        {c.x, c.y, c.w, filled.y - c.y},
        {c.x, bottom, c.w, c.y + c.h - bottom},
        {c.x, filled.y, filled.x - c.x, filled.h},
        {right, filled.y, c.x + c.w - right, filled.h},
    };
    for (const RectI& r : rest) {
        if (r.w <= 0 || r.h <= 0) continue;
        part.clip = r;
        Copy(part, rect, source, texels, modulate);
    }
}

RectI OpaquePixels(const RectF& rect, const RectF& texels, const RectI& opaque) {
    if (!(rect.w > 0) || !(rect.h > 0) || !(texels.w > 0) || !(texels.h > 0) || opaque.w <= 0 || opaque.h <= 0) {
        return {};
    }
    // A pixel takes the texel under its centre, worked out as `CopyOnto` does: the covered pixels whose
    // texel lies inside `opaque`. The texel grows with the pixel, so they are one run, found by halving.
    // (A pixel past the picture's last texel takes that texel; it is not counted, which only leaves it out.)
    const auto span = [](float at, float size, float from, float length, int low, int high, int& first, int& end) {
        const float step = length / size;
        const auto texel = [&](int x) {
            const float t = from + (static_cast<float>(x) + 0.5f - at) * step;
            return !(t > 0.f) ? 0 : t < 1e9f ? static_cast<int>(t) : INT32_MAX;
        };
        const auto firstFrom = [&](int x0, int x1, int least) {
            while (x0 < x1) {
                const int mid = x0 + (x1 - x0) / 2;
                if (texel(mid) < least) {
                    x0 = mid + 1;
                } else {
                    x1 = mid;
                }
            }
            return x0;
        };
        int x0, x1;
        Covered(at, at + size, INT32_MIN / 2, INT32_MAX / 2, x0, x1);
        first = firstFrom(x0, x1, low);
        end = firstFrom(first, x1, high);
    };
    int x0, x1, y0, y1;
    span(rect.x, rect.w, texels.x, texels.w, opaque.x, opaque.x + opaque.w, x0, x1);
    span(rect.y, rect.h, texels.y, texels.h, opaque.y, opaque.y + opaque.h, y0, y1);
    if (x1 <= x0 || y1 <= y0) return {};
    return RectI{x0, y0, x1 - x0, y1 - y0};
}

namespace {

// The side of the edge a-b a point lies on, positive to its right as y runs down. Worked out from the
// edge's endpoints in one fixed order, so that the two triangles sharing the edge get values of exactly
// opposite sign at every point.
struct Edge {
    float ax, ay, bx, by;
    float sign;
    bool inclusive;  // whether a point exactly on it is inside
    Edge(const Vertex& a, const Vertex& b) {
        const bool swap = b.y < a.y || (b.y == a.y && b.x < a.x);
        const Vertex& p = swap ? b : a;
        const Vertex& q = swap ? a : b;
        ax = p.x, ay = p.y, bx = q.x, by = q.y;
        sign = swap ? -1.f : 1.f;
        // Of the two triangles on an edge, the one on its fixed-order side takes the points on it.
        inclusive = !swap;
    }
    float At(float x, float y) const { return sign * ((bx - ax) * (y - ay) - (by - ay) * (x - ax)); }
    bool Inside(float value) const { return value > 0.f || (value == 0.f && inclusive); }
};

// A value that is linear over the screen, worked out at each pixel's centre on its own (not stepped from
// its neighbour), so that a pixel gets the same value whatever part of the shape is drawn.
struct Plane {
    float a = 0, b = 0, c = 0;
    Plane() = default;
    Plane(const Vertex& v0, const Vertex& v1, const Vertex& v2, float f0, float f1, float f2, float inverse) {
        a = ((f1 - f0) * (v2.y - v0.y) - (f2 - f0) * (v1.y - v0.y)) * inverse;
        b = ((f2 - f0) * (v1.x - v0.x) - (f1 - f0) * (v2.x - v0.x)) * inverse;
        c = f0 - a * v0.x - b * v0.y;
    }
    float At(float x, float y) const { return a * x + b * y + c; }
};

uint8_t Channel(float value) {
    return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.f, 255.f));
}

void Triangle(const Target& target, const Vertex& v0, Vertex v1, Vertex v2, const Source* source) {
    for (const Vertex* v : std::array<const Vertex*, 3>{&v0, &v1, &v2}) {
        if (!std::isfinite(v->x) || !std::isfinite(v->y)) return;
    }
    float area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
    if (area == 0.f || !std::isfinite(area)) return;
    if (area < 0.f) {
        std::swap(v1, v2);
        area = -area;
    }
    const std::array<Edge, 3> edges{Edge(v1, v2), Edge(v2, v0), Edge(v0, v1)};
    int x0, x1, y0, y1;
    Covered(std::min({v0.x, v1.x, v2.x}), std::max({v0.x, v1.x, v2.x}), target.clip.x, target.clip.x + target.clip.w,
            x0, x1);
    Covered(std::min({v0.y, v1.y, v2.y}), std::max({v0.y, v1.y, v2.y}), target.clip.y, target.clip.y + target.clip.h,
            y0, y1);
    if (x0 >= x1 || y0 >= y1) return;
    const bool oneColour = v0.color == v1.color && v0.color == v2.color;
    if (oneColour && v0.color.a == 0) return;
    const float inverse = 1.f / area;
    std::array<Plane, 4> colour;
    if (!oneColour) {
        colour = {Plane(v0, v1, v2, v0.color.r, v1.color.r, v2.color.r, inverse),
                  Plane(v0, v1, v2, v0.color.g, v1.color.g, v2.color.g, inverse),
                  Plane(v0, v1, v2, v0.color.b, v1.color.b, v2.color.b, inverse),
                  Plane(v0, v1, v2, v0.color.a, v1.color.a, v2.color.a, inverse)};
    }
    Plane u, v;
    if (source) {
        u = Plane(v0, v1, v2, v0.u * static_cast<float>(source->width), v1.u * static_cast<float>(source->width),
                  v2.u * static_cast<float>(source->width), inverse);
        v = Plane(v0, v1, v2, v0.v * static_cast<float>(source->height), v1.v * static_cast<float>(source->height),
                  v2.v * static_cast<float>(source->height), inverse);
    }
    // One colour without a picture is a fill: the source's share is the same for every pixel.
    const uint32_t a = v0.color.a;
    const uint32_t share =
        (a << 24) | (Div255(v0.color.r * a) << 16) | (Div255(v0.color.g * a) << 8) | Div255(v0.color.b * a);
    for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        auto inside = [&](int x) {
            const float cx = static_cast<float>(x) + 0.5f;
            return edges[0].Inside(edges[0].At(cx, cy)) && edges[1].Inside(edges[1].At(cx, cy)) &&
                   edges[2].Inside(edges[2].At(cx, cy));
        };
        // The row's run of covered pixels: where the edges cross the row, then settled pixel by pixel with
        // the same test every pixel would take.
        float low = static_cast<float>(x0), high = static_cast<float>(x1);
        bool empty = false;
        for (const Edge& e : edges) {
            const float slope = -e.sign * (e.by - e.ay);
            const float at = e.sign * ((e.bx - e.ax) * (cy - e.ay) + (e.by - e.ay) * e.ax);
            if (slope == 0.f) {
                empty = empty || !e.Inside(at);
                continue;
            }
            const float cross = -at / slope - 0.5f;
            if (slope > 0.f) {
                low = std::max(low, std::floor(cross));
            } else {
                high = std::min(high, std::ceil(cross) + 1.f);
            }
        }
        if (empty || !(low < high)) continue;
        int first = static_cast<int>(low), end = static_cast<int>(high);
        while (first > x0 && inside(first - 1)) --first;
        while (first < end && !inside(first)) ++first;
        while (end < x1 && inside(end)) ++end;
        while (end > first && !inside(end - 1)) --end;
        if (first >= end) continue;
        uint32_t* row = Row(target, y) + first;
        const int n = end - first;
        if (!source && oneColour) {
            FillRow(row, row, n, share, 255u - v0.color.a);
            continue;
        }
        // The run's source pixels, then blended in one pass.
        thread_local std::vector<uint32_t> run;
        run.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float cx = static_cast<float>(first + i) + 0.5f;
            uint32_t pixel = 0xFFFFFFFFu;
            if (source)
                pixel = Row(*source, TexelAt(v.At(cx, cy), source->height))[TexelAt(u.At(cx, cy), source->width)];
            if (!oneColour) {
                const uint32_t cr = Channel(colour[0].At(cx, cy)), cg = Channel(colour[1].At(cx, cy)),
                               cb = Channel(colour[2].At(cx, cy)), ca = Channel(colour[3].At(cx, cy));
                pixel = source ? Modulated(pixel, cr, cg, cb, ca) : (ca << 24) | (cr << 16) | (cg << 8) | cb;
            }
            run[static_cast<size_t>(i)] = pixel;
        }
        OverRow(row, row, run.data(), n, oneColour ? v0.color : Color{255, 255, 255, 255});
    }
}

}  // namespace

void Triangles(const Target& target, std::span<const Vertex> vertices, std::span<const int> indices,
               const Source* source) {
    if (source && (source->width <= 0 || source->height <= 0)) return;
    const size_t count = indices.empty() ? vertices.size() : indices.size();
    for (size_t first = 0; first + 3 <= count; first += 3) {
        const Vertex* corner[3];
        bool valid = true;
        for (size_t k = 0; k < 3; ++k) {
            const size_t index = indices.empty() ? first + k : static_cast<size_t>(indices[first + k]);
            valid = valid && index < vertices.size();
            corner[k] = valid ? &vertices[index] : nullptr;
        }
        if (valid) Triangle(target, *corner[0], *corner[1], *corner[2], source);
    }
}

}  // namespace Engine::SoftBlit
