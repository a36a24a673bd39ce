#pragma once
// Lets the graphics of its canvas (and of the canvases inside it) receive pointer input.

#include "engine/scene/Component.h"

namespace Engine {

class GraphicRaycaster : public Component {};

}  // namespace Engine
