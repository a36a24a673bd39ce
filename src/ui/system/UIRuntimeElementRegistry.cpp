/*
 * Gives the four element kinds the same registration and lookup rules by routing them through two
 * templates, Register and TryGet, over one map per kind. The maps hold Engine::Ref handles, so a
 * destroyed element keeps its entry but is looked up as missing. In this code an entry goes away
 * only through Clear.
 */
#include "ui/system/UIRuntimeElementRegistry.h"

#include "engine/core/Log.h"
#include "ui/elements/BaseBanner.h"
#include "ui/elements/BaseOverlay.h"
#include "ui/elements/BasePopup.h"
#include "ui/elements/BaseScreen.h"

#include <algorithm>
#include <cctype>

namespace ZAV::Runtime::Services {

namespace {

// An empty id is blank too, because all_of is true for an empty range.
bool IsBlank(const std::string& id) {
    // isspace is undefined for negative values, which a plain char can hold for non-ASCII bytes.
    return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

template <typename T>
void Register(std::unordered_map<std::string, Engine::Ref<T>>& map, const char* label, const std::string& id,
              T* element) {
    if (IsBlank(id) || element == nullptr) {
        Engine::Log::Warning(std::string("[UIRuntimeElementRegistry] Cannot register ") + label +
                             " with invalid parameters (id=" + id + ").");
        return;
    }
    // emplace would keep the old handle for a known id and leave the new element unreachable.
    map.insert_or_assign(id, Engine::Ref<T>(element));
}

template <typename T>
bool TryGet(const std::unordered_map<std::string, Engine::Ref<T>>& map, const std::string& id, T*& element) {
    auto it = map.find(id);
    // A key can be present while its handle yields null, so the result depends on the pointer,
    // which is written in both cases.
    element = it == map.end() ? nullptr : it->second.Get();
    return element != nullptr;
}

}  // namespace

void UIRuntimeElementRegistry::RegisterScreen(const std::string& id, BaseScreen* screen) {
    Register(_screens, "screen", id, screen);
}
void UIRuntimeElementRegistry::RegisterOverlay(const std::string& id, BaseOverlay* overlay) {
    Register(_overlays, "overlay", id, overlay);
}
void UIRuntimeElementRegistry::RegisterPopup(const std::string& id, BasePopup* popup) {
    Register(_popups, "popup", id, popup);
}
void UIRuntimeElementRegistry::RegisterBanner(const std::string& id, BaseBanner* banner) {
    Register(_banners, "banner", id, banner);
}

bool UIRuntimeElementRegistry::TryGetScreen(const std::string& id, BaseScreen*& screen) const {
    return TryGet(_screens, id, screen);
}
bool UIRuntimeElementRegistry::TryGetOverlay(const std::string& id, BaseOverlay*& overlay) const {
    return TryGet(_overlays, id, overlay);
}
bool UIRuntimeElementRegistry::TryGetPopup(const std::string& id, BasePopup*& popup) const {
    return TryGet(_popups, id, popup);
}
bool UIRuntimeElementRegistry::TryGetBanner(const std::string& id, BaseBanner*& banner) const {
    return TryGet(_banners, id, banner);
}

void UIRuntimeElementRegistry::Clear() {
    _screens.clear();
    _overlays.clear();
    _popups.clear();
    _banners.clear();
}

}  // namespace ZAV::Runtime::Services
