#pragma once
// Rectangle sums for repainting and uploading only what changed: the regions a frame touched, merged
// so that a handful of passes cover them.

#include "engine/render/Color.h"

#include <cstdint>
#include <vector>

namespace Engine::Regions {

inline bool Empty(const RectI& r) {
    return r.w <= 0 || r.h <= 0;
}
RectI Intersect(const RectI& a, const RectI& b);
RectI Union(const RectI& a, const RectI& b);
inline int64_t Area(const RectI& r) {
    return Empty(r) ? 0 : static_cast<int64_t>(r.w) * r.h;
}
inline bool Same(const RectI& a, const RectI& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Adds `r` to `regions`: overlapping or nearby ones merge, and past a handful the two that merge cheapest do,
// since each region costs a pass of its own.
void Add(std::vector<RectI>& regions, RectI r);

}  // namespace Engine::Regions
