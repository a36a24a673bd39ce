#pragma once
// The looks of the shared widgets, built into a template's object (the main menu's and the end-of-match
// overlay's top bars embed them) or registered alone under their keys. Sprites come by art key through
// `sprites`; a missing one leaves its image empty.

#include "engine/scene/TemplateRegistry.h"
#include "widgets/BalanceWidget.h"
#include "widgets/LevelWidget.h"
#include "widgets/MoneyEarnAnimation.h"
#include "widgets/TemplateKit.h"

#include <string>
#include <vector>

namespace ZAV::Runtime::Core {

namespace WidgetTemplateKeys {
inline constexpr const char* BalanceWidget = "ui/widgets/BalanceWidget";
inline constexpr const char* LevelWidget = "ui/widgets/LevelWidget";
inline constexpr const char* MoneyEarnOverlay = "ui/overlays/MoneyEarnOverlay";
}  // namespace WidgetTemplateKeys

// A pill of 300 x 96 at reference size: coin on the left, the gold in bold white.
UI::Widgets::BalanceWidget* BuildBalanceWidget(Engine::GameObject& root, const Kit::SpriteLookup& sprites);
// A star holding the level number, and beside it the experience bar over its "{0} / {1}" text; 420 x 96.
UI::Widgets::LevelWidget* BuildLevelWidget(Engine::GameObject& root, const Kit::SpriteLookup& sprites);

// The coin-flight overlay: twelve coins (what every caller asks for), twelve product icons and the
// rising "+{0}" label, over no backdrop and letting taps through to what is below.
MoneyEarnAnimation* BuildMoneyEarnOverlay(Engine::GameObject& root, const Kit::SpriteLookup& sprites);

// Art keys the widget templates use, for the caller to load before registering.
const std::vector<std::string>& WidgetTemplateArtKeys();
void RegisterWidgetTemplates(Engine::TemplateRegistry& registry, Kit::SpriteLookup sprites);

}  // namespace ZAV::Runtime::Core
