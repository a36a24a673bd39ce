#pragma once
// The match table's templates, registered by key for the asset catalogue's template entries. Sprites
// come through `sprites` by art key (already loaded by the caller); a missing one leaves its image
// empty rather than failing the build of the template.

#include "engine/render/Sprite.h"
#include "engine/scene/TemplateRegistry.h"
#include "game_ui/MatchOverlayTemplates.h"

#include <functional>
#include <memory>
#include <string>

namespace ZAV::Runtime::Core {

namespace TableTemplateKeys {
inline constexpr const char* Tile = "ui/table/Tile";
inline constexpr const char* OpponentTile = "ui/table/OpponentTile";
inline constexpr const char* FlyingScore = "ui/table/FlyingScore";
inline constexpr const char* PlayerCard = "ui/widgets/PlayerCard";
inline constexpr const char* PlayerPanel = "ui/table/PlayerPanel";
inline constexpr const char* OpponentPanel = "ui/table/OpponentPanel";
inline constexpr const char* BustedOverlay = "ui/overlays/BustedOverlay";
inline constexpr const char* ScoreCommitOverlay = "ui/overlays/ScoreCommitOverlay";
inline constexpr const char* QuitPopup = "ui/popups/QuitPopup";
inline constexpr const char* InGameScreen = "ui/table/InGameScreen";
}  // namespace TableTemplateKeys

using SpriteLookup = std::function<std::shared_ptr<Engine::Sprite>(const std::string& key)>;

// Art keys the templates use, for the caller to load before registering.
const std::vector<std::string>& TableTemplateArtKeys();
// Also registers the match overlays (MatchOverlayTemplates.h); `animators` serves their hand animation.
void RegisterTableTemplates(Engine::TemplateRegistry& registry, SpriteLookup sprites, AnimatorLookup animators = {});

}  // namespace ZAV::Runtime::Core
