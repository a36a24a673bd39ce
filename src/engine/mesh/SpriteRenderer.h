#pragma once
// A picture that belongs to the scene rather than to the UI: its sprite drawn whole over the object's
// rectangle, tinted by its colour, sorted with everything the canvas draws. It takes no taps unless made
// a raycast target.

#include "engine/mesh/Renderer.h"

#include <memory>

namespace Engine {

class Sprite;

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() { SetRaycastTarget(false); }

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }

    // Nothing is drawn without a sprite.
    void Draw(GraphicDrawContext& context) override;

private:
    std::shared_ptr<Sprite> _sprite;
};

}  // namespace Engine
