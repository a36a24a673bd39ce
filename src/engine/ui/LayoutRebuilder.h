#pragma once
// Layout on demand: lays out the layout groups under a rect now, and reads the size a rect asks for.

namespace Engine {

class RectTransform;
struct Vector2;

// The size a rect asks for: its layout element's preferred size, its text's preferred size, else its own.
Vector2 PreferredSizeOf(RectTransform& rect);

class LayoutRebuilder {
public:
    // Lays out the groups at and below the rect, innermost first, so that a group sees its children's
    // final sizes.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // The preferred size of a rect: its layout group's (children, padding and spacing), else as a child
    // of a group would ask for it.
    static float GetPreferredWidth(RectTransform& rect);
    static float GetPreferredHeight(RectTransform& rect);
};

}  // namespace Engine
