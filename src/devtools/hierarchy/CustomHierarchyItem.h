#pragma once
// Colours and a font style for drawing an object's row in a scene-hierarchy view. Data only: nothing in
// the running game reads it.

#include "engine/scene/Component.h"

namespace ZAV::Runtime::Utils::Hierarchy {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct ColorRGBA {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const ColorRGBA&) const = default;
};

class CustomHierarchyItem : public Engine::Component {
public:
    ColorRGBA BackgroundColor{0.5f, 0.5f, 0.5f, 1.f};
    ColorRGBA TextColor{1.f, 1.f, 1.f, 1.f};
    FontStyle FontStyle = FontStyle::Normal;
};

}  // namespace ZAV::Runtime::Utils::Hierarchy
