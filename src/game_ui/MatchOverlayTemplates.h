#pragma once
// The templates of the overlays that open and coach a match: matchmaking and the tutorial coach.

#include "engine/animation/AnimatorController.h"
#include "engine/scene/TemplateRegistry.h"
#include "widgets/TemplateKit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZAV::Runtime::Core {

namespace MatchOverlayTemplateKeys {
inline constexpr const char* Matchmake = "ui/overlays/MatchmakeOverlay";
inline constexpr const char* Tutorial = "ui/overlays/TutorialOverlay";
}  // namespace MatchOverlayTemplateKeys

// Where the tutorial finds the parts it lights, under the in-game screen's root.
namespace TutorialTargetPaths {
inline constexpr const char* Board = "PlayerBoard";
inline constexpr const char* RollButton = "RollButton";
inline constexpr const char* Tile9 = "PlayerBoard/Tile9";
inline constexpr const char* Tile6 = "PlayerBoard/Tile6";
inline constexpr const char* Tile3 = "PlayerBoard/Tile3";
inline constexpr const char* Tile4 = "PlayerBoard/Tile4";
inline constexpr const char* RerollButton = "RerollButton";
}  // namespace TutorialTargetPaths

inline constexpr const char* TUTORIAL_HAND_ANIMATOR_KEY = "animation/tutorial/HandAnimator";

// Asked when a tutorial overlay is made; may give null (the hand then stands still).
using AnimatorLookup = std::function<std::shared_ptr<const Engine::AnimatorController>(const std::string& key)>;

const std::vector<std::string>& MatchOverlayArtKeys();
void RegisterMatchOverlayTemplates(Engine::TemplateRegistry& registry, Kit::SpriteLookup sprites,
                                   AnimatorLookup animators);

}  // namespace ZAV::Runtime::Core
