/*
 * Does the rectangle arithmetic behind partial repaints and keeps a list of changed areas short.
 * Add folds a new rectangle into the list by means of Union and Area and calls itself when the
 * list passes eight, so a list built through it alone ends at eight entries or fewer.
 */
#include "engine/render/Regions.h"

#include <algorithm>
#include <cstdint>

namespace Engine::Regions {

RectI Intersect(const RectI& a, const RectI& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not meet get a width or height of 0 here instead of a negative one.
    return RectI{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

RectI Union(const RectI& a, const RectI& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return RectI{x0, y0, x1 - x0, y1 - y0};
}

void Add(std::vector<RectI>& regions, RectI r) {
    if (Empty(r)) return;
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < regions.size(); ++i) {
            RectI u = Union(regions[i], r);
            // Two 100x100 boxes 20 apart have a union of 22000 against a limit of 20000 * 5 / 4 +
            // 4096 = 29096, so they merge. The grown r is then tested from the start again, as it
            // may now reach entries already passed.
            if (Area(u) <= (Area(regions[i]) + Area(r)) * 5 / 4 + 64 * 64) {
                r = u;
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    regions.push_back(r);
    if (regions.size() > 8) {
        // The two whose union adds the least merge: changes spread over the screen (the tiles of both
        // boards) stay apart instead of becoming one box over everything between them.
        size_t a = 0, b = 1;
        int64_t least = INT64_MAX;
        for (size_t i = 0; i < regions.size(); ++i) {
            for (size_t j = i + 1; j < regions.size(); ++j) {
                const int64_t added = Area(Union(regions[i], regions[j])) - Area(regions[i]) - Area(regions[j]);
                if (added < least) least = added, a = i, b = j;
            }
        }
        const RectI u = Union(regions[a], regions[b]);
        // b is greater than a, so erasing it first leaves a's index valid.
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(b));
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(a));
        Add(regions, u);
    }
}

}  // namespace Engine::Regions
