/*
 * Converts asset types to their text names and back. Both directions search the same table, so a
 * type gets its name and its parsing from a single entry, and the array's size has to grow with
 * it. Parsing is exact and case-sensitive.
 */
#include "engine/core/AssetType.h"

#include <array>
#include <utility>

namespace Engine {

namespace {
constexpr std::array<std::pair<AssetType, const char*>, 10> NAMES{{
    {AssetType::Template, "template"},
    {AssetType::Texture, "texture"},
    {AssetType::Sprite, "sprite"},
    {AssetType::SpriteAtlas, "sprite_atlas"},
    {AssetType::AudioClip, "audio_clip"},
    {AssetType::Font, "font"},
    {AssetType::Json, "json"},
    {AssetType::Scene, "scene"},
    {AssetType::AnimationClip, "animation_clip"},
    {AssetType::AnimatorController, "animator_controller"},
}};
}  // namespace

const char* ToString(AssetType type) {
    for (auto& [t, name] : NAMES) {
        if (t == type) return name;
    }
    // Reached by a type without a table entry; ParseAssetType does not accept this word.
    return "unknown";
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
    for (auto& [t, n] : NAMES) {
        if (name == n) return t;
    }
    return std::nullopt;
}

}  // namespace Engine
