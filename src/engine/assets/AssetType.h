#pragma once
// The kinds of asset the catalogue knows, with the names the catalogue file uses for them.

#include <concepts>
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

// Every class the loader hands out carries its catalogue type as `static constexpr AssetType ASSET_TYPE`,
// so that a load of a class without one fails to compile instead of asking the catalogue for nothing.
template <typename T>
concept CatalogueAsset = requires {
    { T::ASSET_TYPE } -> std::convertible_to<AssetType>;
};

template <CatalogueAsset T>
inline constexpr AssetType AssetTypeOf = T::ASSET_TYPE;

}  // namespace Engine
