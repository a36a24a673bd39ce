#pragma once
// Counters of the scene changes the frame's layout and drawing depend on. Whoever caches work derived
// from the scene keeps the counter values it built from and redoes the work when they moved. Each
// counter also moves with the ones above it: a hierarchy change may move rects, and a rect change may
// move what is drawn. Main thread only.

#include <cstdint>

namespace Engine {

class ChangeMarks {
public:
    // What is drawn and in which order: hierarchy, active state, enabled components, sorting, groups.
    static void Structure() {
        ++_structure;
        Layout();
    }
    // Sizes and placement that layout groups and text depend on: rects, texts, layout settings.
    static void Layout() {
        ++_layout;
        Placement();
    }
    // Where things are on screen: any transform or camera.
    static void Placement() { ++_placement; }
    // How canvas groups fade and let raycasts through: what is drawn stays the same, only its opacity
    // and hit testing change (a fade every frame need not walk the hierarchy again).
    static void Groups() { ++_groups; }

    static uint64_t StructureStamp() { return _structure; }
    static uint64_t LayoutStamp() { return _layout; }
    static uint64_t PlacementStamp() { return _placement; }
    static uint64_t GroupsStamp() { return _groups; }
    // Moves whenever any of them moves.
    static uint64_t Sum() { return _structure + _layout + _placement + _groups; }

private:
    static inline uint64_t _structure = 1;
    static inline uint64_t _layout = 1;
    static inline uint64_t _placement = 1;
    static inline uint64_t _groups = 1;
};

}  // namespace Engine
