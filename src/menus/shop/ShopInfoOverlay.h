#pragma once
// One message of the shop ("shop-info-overlay"), such as the offline and the purchase-failure messages,
// with a close button; a blank message shows the default one.

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/elements/BaseOverlay.h"

#include <memory>
#include <string>

namespace ZAV::Runtime::Core {
class EventBus;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class IUISystem;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core::UI::Displays::Overlays {

class ShopInfoOverlay : public Services::BaseOverlay {
public:
    void Construct(Engine::Resolver& resolver) override;

    // Template references; the close button's run-time listeners give way to the overlay's own close.
    void SetDescriptionText(Engine::Text* text) { _descriptionText = text; }
    void SetCloseButton(Engine::Button* button);
    void SetDefaultMessage(std::string message) { _defaultMessage = std::move(message); }

    void SetDescription(const std::string& description);
    void ShowDefaultMessage() { SetDescription(_defaultMessage); }
    const std::string& DefaultMessage() const { return _defaultMessage; }

private:
    std::shared_ptr<EventBus> _eventBus;
    std::shared_ptr<Services::IUISystem> _uiSystem;
    Engine::Ref<Engine::Text> _descriptionText;
    Engine::Ref<Engine::Button> _closeButton;
    Engine::Subscription _closeSubscription;
    std::string _defaultMessage = "Purchase failed. Please try again.";
};

}  // namespace ZAV::Runtime::Core::UI::Displays::Overlays
