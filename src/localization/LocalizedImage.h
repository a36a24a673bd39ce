#pragma once
// Keeps a UI image's sprite in the current language (the sprite settings' row of its key), falling back
// to the sprite it had when it woke.

#include "engine/ui/Image.h"
#include "localization/LocalizedSpriteBase.h"

namespace ZAV::Localization {

class LocalizedImage : public LocalizedSpriteBase<Engine::Image> {
public:
    LocalizedImage() = default;
    explicit LocalizedImage(std::string spriteKey) : LocalizedSpriteBase(std::move(spriteKey)) {}
};

}  // namespace ZAV::Localization
