/*
 * Shows a balance as text and keeps it current from two sources: the balance service, read on
 * demand, and the event bus, which pushes updates. Start, OnEnable and Configure each subscribe
 * and then refresh, so a change missed while unsubscribed is picked up. During a counting
 * animation, pushed balances go into the target instead of the text, until completion reads the
 * service again. Begin must come before Step and Complete, which do nothing otherwise.
 */
#include "widgets/BalanceWidget.h"

#include "core/services/IBalanceService.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "events/EventBus.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZAV::Runtime::Core::UI::Widgets {

BalanceWidget::~BalanceWidget() = default;

void BalanceWidget::Construct(Engine::Resolver& resolver) {
    BaseWidget::Construct(resolver);
    if (auto service = resolver.TryResolve<Services::IBalanceService>()) _balanceService = std::move(service);
    if (auto bus = resolver.TryResolve<EventBus>()) {
        // Leaves the old bus before _eventBus is replaced; the next subscribe call then registers
        // on the new one.
        if (_isSubscribed && _subscribedBus != bus) UnsubscribeFromBalanceUpdates();
        _eventBus = std::move(bus);
    }
}

void BalanceWidget::Start() {
    BaseWidget::Start();
    // The click subscription lasts until OnDestroy, unlike the balance subscription, which is
    // dropped on every disable.
    if (auto* button = _button.Get()) _clickSubscription = button->OnClick().Subscribe([this] { _clicked.Invoke(); });
    SubscribeToBalanceUpdates();
    RefreshBalance();
}

void BalanceWidget::OnEnable() {
    BaseWidget::OnEnable();
    SubscribeToBalanceUpdates();
    RefreshBalance();
}

void BalanceWidget::OnDisable() {
    UnsubscribeFromBalanceUpdates();
    BaseWidget::OnDisable();
}

void BalanceWidget::OnDestroy() {
    UnsubscribeFromBalanceUpdates();
    _clickSubscription = {};
    BaseWidget::OnDestroy();
}

void BalanceWidget::Configure(std::shared_ptr<Services::IBalanceService> balanceService,
                              std::shared_ptr<EventBus> eventBus) {
    // Without this the _isSubscribed flag would make the subscribe call below return early, and
    // the widget would stay on the old bus.
    if (_isSubscribed && _subscribedBus && _subscribedBus != eventBus) UnsubscribeFromBalanceUpdates();
    _balanceService = std::move(balanceService);
    _eventBus = std::move(eventBus);
    SubscribeToBalanceUpdates();
    RefreshBalance();
}

void BalanceWidget::OnBalanceUpdated(int64_t balance) {
    if (_suppressBalanceUpdates) {
        // Taking the larger value means a late or lower balance can't pull the target back: with a
        // target of 125, a published 110 is ignored and 140 raises it.
        _targetBalance = std::max(_targetBalance, balance);
        return;
    }
    SetBalance(balance);
}

// Starts counting from the number on screen: showing 100 with an increase of 25 gives a target of
// 125. An increase below 1 changes nothing, so published balances keep showing directly.
void BalanceWidget::BeginBalanceAnimation(int expectedIncrease) {
    if (expectedIncrease < 1) return;
    int64_t base = _displayedBalance;
    _suppressBalanceUpdates = true;
    _isAnimating = true;
    // With nothing positive on screen the count starts from the service's balance, or from 0
    // without a service.
    if (base <= 0) base = _balanceService ? _balanceService->GetBalance() : 0;
    _targetBalance = base + expectedIncrease;
    SetBalance(base);
}

void BalanceWidget::StepBalanceAnimation(float delta) {
    if (!_isAnimating) return;
    // Halves go to the even neighbour under the default rounding mode; a step is never less than one coin.
    const int64_t step = std::max<int64_t>(1, static_cast<int64_t>(std::nearbyint(static_cast<double>(delta))));
    // The cap stops rounded-up steps from passing the target: at 124 with a target of 125, a delta
    // of 3.5 rounds to 4 but shows 125. A delta of 2.5 rounds to 2, so a count may also stop short
    // until completion.
    SetBalance(std::min(_displayedBalance + step, _targetBalance));
}

// Without a service the refresh only logs a warning, and the last counted number stays on screen.
void BalanceWidget::CompleteBalanceAnimation() {
    if (!_isAnimating) return;
    _isAnimating = false;
    _suppressBalanceUpdates = false;
    RefreshBalance();
}

Engine::Vector3 BalanceWidget::IconWorldCenter() const {
    auto* icon = _iconTransform.Get();
    if (!icon) return GetTransform().Position();
    const Engine::Rect rect = icon->GetRect();
    // The middle is taken from the rect and not from the pivot: x = 0 and width 40 give a local x
    // of 20, which is then turned into world space.
    return icon->TransformPoint({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.f});
}

void BalanceWidget::SetBalance(int64_t balance) {
    if (auto* text = _balanceText.Get()) text->SetText(std::to_string(balance));
    _displayedBalance = balance;
}

void BalanceWidget::RefreshBalance() {
    if (!_balanceService) {
        Engine::Log::Warning("[BalanceWidget] BalanceService is not resolved; cannot display balance.");
        return;
    }
    SetBalance(_balanceService->GetBalance());
}

// Can be called repeatedly: the flag prevents a second registration, and without a bus it waits
// for a later call.
void BalanceWidget::SubscribeToBalanceUpdates() {
    if (_isSubscribed || !_eventBus) return;
    _eventBus->Subscribe<IBalanceUpdatedHandler>(this, 0);
    _subscribedBus = _eventBus;
    _isSubscribed = true;
}

void BalanceWidget::UnsubscribeFromBalanceUpdates() {
    // Uses the bus that was subscribed to, since _eventBus may already point to another one.
    if (_isSubscribed && _subscribedBus) _subscribedBus->Unsubscribe<IBalanceUpdatedHandler>(this);
    _subscribedBus = nullptr;
    _isSubscribed = false;
}

}  // namespace ZAV::Runtime::Core::UI::Widgets
