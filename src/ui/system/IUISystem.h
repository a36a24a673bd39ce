#pragma once
// Shows and hides the game's screens, overlays, popups and banners by UI id.

#include "engine/async/Task.h"
#include "ui/elements/IUIElement.h"
#include "ui/system/UIElementRef.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace ZAV::Runtime::Services {

class UIConfig;
class IUIElementFactory;

class IUISystem {
public:
    using Configure = std::function<void(IUIElement&)>;

    virtual ~IUISystem() = default;

    // The id of the current screen; none when there is none.
    virtual const std::optional<std::string>& CurrentScreenId() const = 0;
    // Null before Initialize has built the layers.
    virtual Engine::Transform* Root() const = 0;
    // The four layer content roots (screens, overlays, popups, banners); empty before Initialize.
    virtual std::vector<Engine::Transform*> ShakeTargets() const = 0;
    virtual void Initialize(std::shared_ptr<UIConfig> config = nullptr, Engine::Camera* camera = nullptr,
                            std::shared_ptr<IUIElementFactory> factory = nullptr) = 0;

    // The element shown, or an empty handle when nothing was shown.
    virtual Engine::Task<UIElementRef> ShowAsync(std::string id, Configure configure = {},
                                                 bool playAnimation = false) = 0;
    // True when something was hidden. An empty id hides the top popup, else overlay, else banner.
    virtual Engine::Task<bool> HideAsync(std::string id = "", bool playAnimation = false) = 0;
    // One back press: the top popup, else overlay, else banner is hidden, unless it answers the press
    // itself (IUIElement::OnBackPressed). True when there was a top.
    virtual Engine::Task<bool> HandleBackAsync() = 0;
    // Hides every popup, overlay and banner without animation; the current screen stays.
    virtual Engine::Task<> HideAllTransientAsync() = 0;
};

}  // namespace ZAV::Runtime::Services
