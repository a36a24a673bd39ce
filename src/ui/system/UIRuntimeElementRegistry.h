#pragma once
// The shown UI elements by kind and id, for code that wants to reach a live element without the UI
// system. The UI system keeps its own caches and does not use this registry.

#include "engine/scene/Ref.h"
#include "ui/fwd.h"

#include <string>
#include <unordered_map>

namespace ZAV::Runtime::Services {

class UIRuntimeElementRegistry {
public:
    // A blank id or a missing element is refused with a warning; a known id is replaced.
    void RegisterScreen(const std::string& id, BaseScreen* screen);
    void RegisterOverlay(const std::string& id, BaseOverlay* overlay);
    void RegisterPopup(const std::string& id, BasePopup* popup);
    void RegisterBanner(const std::string& id, BaseBanner* banner);

    // False (and null) for an unknown id and for an element destroyed since it was registered.
    bool TryGetScreen(const std::string& id, BaseScreen*& screen) const;
    bool TryGetOverlay(const std::string& id, BaseOverlay*& overlay) const;
    bool TryGetPopup(const std::string& id, BasePopup*& popup) const;
    bool TryGetBanner(const std::string& id, BaseBanner*& banner) const;

    void Clear();

private:
    template <typename T>
    using Map = std::unordered_map<std::string, Engine::Ref<T>>;

    Map<BaseScreen> _screens;
    Map<BaseOverlay> _overlays;
    Map<BasePopup> _popups;
    Map<BaseBanner> _banners;
};

}  // namespace ZAV::Runtime::Services
