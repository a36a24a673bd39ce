#pragma once
// The local store's checkout in the game's own look ("checkout"): what is bought and its price, with Buy,
// Cancel and Decline (a refused payment). Closing it any other way counts as Cancel. The decider shows it
// for each purchase the store asks about and answers with the player's choice.

#include "engine/async/TaskCompletionSource.h"
#include "engine/outside/ICheckoutDecider.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/elements/BasePopup.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ZAV::Runtime::Services {
class IUISystem;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core::UI::Displays::Popups {

class CheckoutPopup : public Services::BasePopup {
public:
    struct Parts {
        Engine::Text* item = nullptr;
        Engine::Text* price = nullptr;
        Engine::Button* buy = nullptr;
        Engine::Button* cancel = nullptr;
        Engine::Button* decline = nullptr;
    };
    void SetParts(const Parts& parts);
    void SetUISystem(std::shared_ptr<Services::IUISystem> uiSystem) { _uiSystem = std::move(uiSystem); }

    // The question this showing answers; an earlier one still open is answered Cancel.
    void Ask(const std::string& item, const std::string& price,
             Engine::TaskCompletionSource<Engine::CheckoutDecision> answer);

    Engine::Task<> InitializeAsync(std::string id) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    Engine::Task<> DisposeAsync() override;

protected:
    void OnDestroy() override;

private:
    void Answer(Engine::CheckoutDecision decision);
    void CancelPending();

    std::shared_ptr<Services::IUISystem> _uiSystem;
    Engine::Ref<Engine::Text> _itemText;
    Engine::Ref<Engine::Text> _priceText;
    Engine::Ref<Engine::Button> _buyButton;
    Engine::Ref<Engine::Button> _cancelButton;
    Engine::Ref<Engine::Button> _declineButton;
    Engine::Subscription _buySubscription;
    Engine::Subscription _cancelSubscription;
    Engine::Subscription _declineSubscription;
    std::optional<Engine::TaskCompletionSource<Engine::CheckoutDecision>> _pending;
};

class CheckoutDialogDecider final : public Engine::ICheckoutDecider {
public:
    // What the player reads as the thing bought, from the store's product id.
    using Describe = std::function<std::string(const std::string& productId)>;

    // The UI system is asked for at each checkout: the decider is made before the scope that owns it, and a
    // handle the container gives may not own what it points to.
    using UISystemSource = std::function<std::shared_ptr<Services::IUISystem>()>;

    CheckoutDialogDecider(UISystemSource uiSystem, Describe describe = {})
        : _uiSystem(std::move(uiSystem)), _describe(std::move(describe)) {}

    // Cancel when the dialog cannot be shown.
    Engine::Task<Engine::CheckoutDecision> DecideAsync(const Engine::CheckoutRequest& request) override;

private:
    UISystemSource _uiSystem;
    Describe _describe;
};

}  // namespace ZAV::Runtime::Core::UI::Displays::Popups
