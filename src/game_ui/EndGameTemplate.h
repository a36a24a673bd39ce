#pragma once
// The end-of-match overlay's template: the title over a celebration glow, the two players' cards on a
// panel, the two reward rows, Claim, then New game and Home; the gold and level widgets at the top.

#include "engine/scene/TemplateRegistry.h"
#include "widgets/TemplateKit.h"

#include <string>
#include <vector>

namespace ZAV::Runtime::Core {

namespace EndGameTemplateKeys {
inline constexpr const char* EndGameOverlay = "ui/overlays/EndGameOverlay";
}  // namespace EndGameTemplateKeys

const std::vector<std::string>& EndGameTemplateArtKeys();
void RegisterEndGameTemplates(Engine::TemplateRegistry& registry, Kit::SpriteLookup sprites);

}  // namespace ZAV::Runtime::Core
