#pragma once
// A rich-text label that belongs to the scene rather than to the UI, such as a caption on a game piece:
// laid out and drawn like any label, but it takes no taps unless made a raycast target.

#include "engine/ui/Text.h"

namespace Engine {

class TextMesh : public Text {
public:
    TextMesh() { SetRaycastTarget(false); }
};

}  // namespace Engine
