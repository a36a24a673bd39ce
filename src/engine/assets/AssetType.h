#pragma once
// The kinds of asset the catalogue knows, with the names the catalogue file uses for them.

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

enum class AssetType {
    Template,
    Texture,
    Sprite,
    SpriteAtlas,
    AudioClip,
    Font,
    Json,
    Scene,
    AnimationClip,
    AnimatorController
};

// "template", "texture", "sprite", "sprite_atlas", "audio_clip", "font", "json", "scene", "animation_clip",
// "animator_controller".
const char* ToString(AssetType type);
std::optional<AssetType> ParseAssetType(std::string_view name);

}  // namespace Engine
