#pragma once
// The menus' screen templates, registered under the keys the asset catalogue names.

#include "menus/ShopTemplates.h"

#include <filesystem>
#include <optional>

namespace Engine {
class TemplateRegistry;
}

namespace ZAV::Runtime::Core::UI {

inline constexpr const char* LOADING_SCREEN_TEMPLATE = "ui/loading_screen";
inline constexpr const char* MAIN_MENU_SCREEN_TEMPLATE = "ui/screens/MainMenu";
inline constexpr const char* SETTINGS_POPUP_TEMPLATE = "ui/popups/SettingsPopup";
inline constexpr const char* PROFILE_POPUP_TEMPLATE = "ui/popups/ProfilePopup";
inline constexpr const char* AVATAR_CELL_TEMPLATE = "ui/widgets/AvatarCell";
inline constexpr const char* TITLE_OVERLAY_TEMPLATE = "ui/overlays/TitleOverlay";
inline constexpr const char* LEADERBOARD_INFO_OVERLAY_TEMPLATE = "ui/overlays/LeaderboardInfoOverlay";

// `shop`: the shop tab's catalogue and store products, when the caller has read them already.
void RegisterMenuTemplates(Engine::TemplateRegistry& templates, const std::filesystem::path& assetFolder,
                           std::optional<ShopTemplateData> shop = std::nullopt);
// The popups and overlays of the menus (settings, profile, the avatar cell, title and leaderboard info).
void RegisterMenuPopupTemplates(Engine::TemplateRegistry& templates, const std::filesystem::path& assetFolder);
// The main menu screen with its tab pages.
void RegisterMainMenuTemplate(Engine::TemplateRegistry& templates, const std::filesystem::path& assetFolder,
                              std::optional<ShopTemplateData> shop = std::nullopt);

}  // namespace ZAV::Runtime::Core::UI
