/*
 * Decides what a promotional cell shows and whether it can be tapped. Configure resets the cell,
 * then tests in turn for missing data, unavailability, used-up claims and a running cooldown, and
 * the first match settles the state. A cooldown leaves a mode and a target time behind, from which
 * Update refreshes the label until the target is reached and the button unlocks. Taps go out
 * through the widget's own event, and the claim itself is left to the listener.
 */
#include "menus/shop/ShopPromoItemWidget.h"

#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "localization/LocalizationManager.h"

namespace ZAV::Runtime::Core::UI::Widgets {

namespace {
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}
}  // namespace

void ShopPromoItemWidget::Start() {
    BaseWidget::Start();
    if (auto* button = _button.Get()) _tapSubscription = button->OnClick().Subscribe([this] { _clicked.Invoke(this); });
}

void ShopPromoItemWidget::OnDestroy() {
    // The handler captures this, so it must not outlive the widget.
    _tapSubscription = {};
    BaseWidget::OnDestroy();
}

void ShopPromoItemWidget::Update() {
    if (_countdownMode != CountdownMode::None && _countdownText) UpdateCountdown(Now());
}

// Forgets the lock and countdown only; the label and button keep their look until the caller sets
// them.
void ShopPromoItemWidget::ResetState() {
    _permanentlyLocked = false;
    _countdownMode = CountdownMode::None;
    _countdownTargetUtc = Shop::UtcTime::min();
}

void ShopPromoItemWidget::Configure(const Shop::ShopPromotionalItem* data, const SaveSystem::PromoItemData* saveData,
                                    std::optional<Shop::UtcTime> nowUtc) {
    // One reading of the time serves the whole call, so the cooldown test and the first label text
    // agree.
    const Shop::UtcTime now = nowUtc.value_or(Now());
    // Comes before any early return: a countdown left from the previous item would go on in Update
    // and could unlock this one.
    ResetState();
    if (data == nullptr) {
        ShowCountdown(UnavailableText);
        SetInteractable(false);
        return;
    }
    if (auto* title = _titleText.Get()) {
        title->SetText(IsBlank(data->Title) ? std::string()
                                            : Localization::LocalizationManager::GetLocalizedText(
                                                  data->Title, Localization::LocalizationManager::TextType::TITLE));
    }
    // Title and icon are set before the availability check, so an unavailable item still shows
    // what it is.
    SetIcon(_sprites && !data->Icon.empty() ? _sprites(data->Icon) : nullptr);
    if (!data->IsAvailable) {
        ShowCountdown(UnavailableText);
        SetInteractable(false);
        return;
    }
    const int32_t count = saveData != nullptr ? saveData->ClaimCount : 0;
    const auto last = saveData != nullptr ? Shop::ParseUtc(saveData->LastClaimedUTC.value_or("")) : std::nullopt;
    // Checked before the cooldown, so the last claim shows as claimed rather than counting down to
    // nothing. With MaxClaims 3 the third claim locks the cell; with 0 the test is skipped.
    if (data->MaxClaims > 0 && count >= data->MaxClaims) {
        _permanentlyLocked = true;
        SetInteractable(false);
        ShowCountdown(ClaimedText);
        return;
    }
    // Without a last claim time there is nothing to count from, and the item is claimable at once.
    if (data->CooldownHours > 0 && last) {
        const Shop::UtcTime target = *last + std::chrono::hours{data->CooldownHours};
        // With 24 hours and a claim at 10:00, the cell is locked until 10:00 the next day and
        // claimable from that very instant.
        if (now < target) {
            _countdownMode = CountdownMode::UntilCooldownEnd;
            _countdownTargetUtc = target;
            SetInteractable(false);
            // Fills the label now instead of waiting for the next Update.
            UpdateCountdown(now);
            return;
        }
    }
    SetInteractable(true);
    HideCountdown();
}

// The unnamed arguments, description, price and badge, are ignored. The title is shown as given,
// without the string-table lookup of the promotional form.
void ShopPromoItemWidget::Configure(const std::string& title, const std::string&, const std::string&,
                                    const std::string&, std::shared_ptr<Engine::Sprite> icon, bool isAvailable) {
    ResetState();
    if (auto* label = _titleText.Get()) label->SetText(title);
    SetIcon(std::move(icon));
    HideCountdown();
    SetInteractable(isAvailable);
}

void ShopPromoItemWidget::SetInteractable(bool interactable) {
    if (auto* button = _button.Get()) button->SetInteractable(interactable);
}

// The prefix is ignored. If the target has already passed, the cooldown mode ends at once and
// unlocks the button even when isInteractable is false.
void ShopPromoItemWidget::BeginCountdown(Shop::UtcTime targetUtc, CountdownMode mode, Shop::UtcTime nowUtc,
                                         const std::string&, bool isInteractable) {
    _countdownTargetUtc = targetUtc;
    _countdownMode = mode;
    SetInteractable(isInteractable);
    UpdateCountdown(nowUtc);
}

std::string ShopPromoItemWidget::CountdownLabel() const {
    auto* label = _countdownText.Get();
    // Looks only at the label's own active flag, not at whether its parents are shown.
    return label != nullptr && label->GetGameObject().ActiveSelf() ? label->GetText() : std::string();
}

void ShopPromoItemWidget::SetIcon(std::shared_ptr<Engine::Sprite> icon) {
    auto* image = _iconImage.Get();
    if (image == nullptr) return;
    // Taken before the move empties the pointer.
    const bool any = icon != nullptr;
    image->SetSprite(std::move(icon));
    image->SetEnabled(any);
}

void ShopPromoItemWidget::UpdateCountdown(Shop::UtcTime now) {
    const auto remaining = _countdownTargetUtc - now;
    if (remaining <= Shop::UtcClock::duration::zero()) {
        if (_countdownMode == CountdownMode::UntilCooldownEnd) {
            if (!_permanentlyLocked) SetInteractable(true);
            HideCountdown();
        }
        // Stops Update from calling again once the target is reached.
        _countdownMode = CountdownMode::None;
        return;
    }
    if (auto* label = _countdownText.Get()) {
        label->SetText(Shop::FormatRemaining(remaining));
        label->GetGameObject().SetActive(true);
    }
    // The text counts whole seconds: a window that waits while nothing moves wakes when it next changes.
    if (auto* app = Engine::Application::Current()) {
        const auto intoSecond = remaining % std::chrono::seconds(1);
        // With 5.3 s left the next frame is asked for in 0.301 s, when 4.999 s remain; the extra
        // millisecond puts it past the change of second.
        app->RequestFrameIn(std::chrono::duration<double>(intoSecond).count() + 0.001);
    }
}

void ShopPromoItemWidget::ShowCountdown(const std::string& message) {
    auto* label = _countdownText.Get();
    if (label == nullptr) return;
    label->SetText(message);
    label->GetGameObject().SetActive(!IsBlank(message));
}

void ShopPromoItemWidget::HideCountdown() {
    if (auto* label = _countdownText.Get()) label->GetGameObject().SetActive(false);
}

}  // namespace ZAV::Runtime::Core::UI::Widgets
