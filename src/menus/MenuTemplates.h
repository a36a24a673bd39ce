#pragma once
// The menus' screen templates, registered under the keys the asset catalogue names.

#include <filesystem>

namespace Engine {
class TemplateRegistry;
}

namespace ZAV::Runtime::Core::UI {

inline constexpr const char* LOADING_SCREEN_TEMPLATE = "ui/loading_screen";

void RegisterMenuTemplates(Engine::TemplateRegistry& templates, const std::filesystem::path& assetFolder);

}  // namespace ZAV::Runtime::Core::UI
