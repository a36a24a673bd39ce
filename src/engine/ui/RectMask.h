#pragma once
// Clips the drawing and the pointer hits of everything below its object to its rectangle (the screen-
// aligned bounds of the rectangle when rotated).

#include "engine/scene/Component.h"

namespace Engine {

class RectMask : public Component {};

}  // namespace Engine
