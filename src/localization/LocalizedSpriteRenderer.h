#pragma once
// Keeps a scene sprite's picture in the current language (the sprite settings' row of its key), falling
// back to the picture it had when it woke.

#include "engine/mesh/SpriteRenderer.h"
#include "localization/LocalizedSpriteBase.h"

namespace ZAV::Localization {

class LocalizedSpriteRenderer : public LocalizedSpriteBase<Engine::SpriteRenderer> {
public:
    LocalizedSpriteRenderer() = default;
    explicit LocalizedSpriteRenderer(std::string spriteKey) : LocalizedSpriteBase(std::move(spriteKey)) {}
};

}  // namespace ZAV::Localization
