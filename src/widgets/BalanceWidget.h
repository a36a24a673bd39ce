#pragma once
// The player's gold next to a coin icon. It follows every balance the balance service publishes, except
// while coins fly into it: then the number counts up in steps from each arrival, published balances only
// raise where the count ends, and the completion shows the service's balance, so the count always ends
// on the real amount.

#include "engine/core/Event.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "events/handlers/IBalanceUpdatedHandler.h"
#include "ui/elements/BaseWidget.h"

#include <cstdint>
#include <memory>

namespace ZAV::Runtime::Services {
class IBalanceService;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core {
class EventBus;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Core::UI::Widgets {

class BalanceWidget : public Services::BaseWidget, public IBalanceUpdatedHandler {
public:
    ~BalanceWidget() override;

    // Template references.
    void SetButton(Engine::Button* button) { _button = button; }
    void SetBalanceText(Engine::Text* text) { _balanceText = text; }
    void SetIconTransform(Engine::RectTransform* icon) { _iconTransform = icon; }

    void Construct(Engine::Resolver& resolver) override;
    void Configure(std::shared_ptr<Services::IBalanceService> balanceService, std::shared_ptr<EventBus> eventBus);

    void OnBalanceUpdated(int64_t balance) override;

    void BeginBalanceAnimation(int expectedIncrease);
    void StepBalanceAnimation(float delta);
    void CompleteBalanceAnimation();

    // Where coins flying into the widget should land.
    Engine::Vector3 IconWorldCenter() const;
    Engine::RectTransform* WidgetTransform() const { return _iconTransform.Get(); }

    Engine::Event<>& Clicked() { return _clicked; }
    int64_t DisplayedBalance() const { return _displayedBalance; }
    int64_t TargetBalance() const { return _targetBalance; }
    bool IsAnimating() const { return _isAnimating; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetBalance(int64_t balance);
    void RefreshBalance();
    void SubscribeToBalanceUpdates();
    void UnsubscribeFromBalanceUpdates();

    Engine::Ref<Engine::Button> _button;
    Engine::Ref<Engine::Text> _balanceText;
    Engine::Ref<Engine::RectTransform> _iconTransform;

    std::shared_ptr<Services::IBalanceService> _balanceService;
    std::shared_ptr<EventBus> _eventBus;
    // The bus the widget is registered on, which may differ from _eventBus after a Configure.
    std::shared_ptr<EventBus> _subscribedBus;
    bool _isSubscribed = false;
    bool _suppressBalanceUpdates = false;
    bool _isAnimating = false;
    int64_t _targetBalance = 0;
    int64_t _displayedBalance = 0;

    Engine::Event<> _clicked;
    Engine::Subscription _clickSubscription;
};

}  // namespace ZAV::Runtime::Core::UI::Widgets
