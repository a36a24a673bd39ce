/*
 * Fills and drives the cell of one gold pack. SetParts hands over the template's objects, Start
 * hooks the button so that a tap raises the widget's own event with the widget as argument, and
 * Configure writes a pack's data into the parts. Each part is looked up through its reference and
 * skipped when absent, so a template may leave some out.
 */
#include "menus/shop/ShopGoldItemWidget.h"

#include "engine/scene/GameObject.h"
#include "localization/LocalizationManager.h"
#include "menus/shop/PriceLabel.h"

namespace ZAV::Runtime::Core::UI::Widgets {

namespace {
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Hides the frame around the label together with its text; a label without a parent is left as it
// is.
void ShowParentOf(Engine::Text* label, bool shown) {
    if (label == nullptr) return;
    if (auto* parent = label->GetTransform().Parent()) parent->GetGameObject().SetActive(shown);
}
}  // namespace

void ShopGoldItemWidget::SetParts(const Parts& parts) {
    _button = parts.button;
    _iconImage = parts.icon;
    _iconTransform = parts.iconTransform;
    _amountText = parts.amount;
    _priceText = parts.price;
    _badgeText = parts.badge;
    _ribbonText = parts.ribbon;
}

void ShopGoldItemWidget::Start() {
    BaseWidget::Start();
    // The button is read once here, so SetParts has to come before Start for taps to be heard.
    if (auto* button = _button.Get()) _tapSubscription = button->OnClick().Subscribe([this] { _clicked.Invoke(this); });
}

void ShopGoldItemWidget::OnDestroy() {
    // The handler captures this, so it is dropped before the widget goes away.
    _tapSubscription = {};
    BaseWidget::OnDestroy();
}

void ShopGoldItemWidget::Configure(const Shop::ShopGoldItem* data, const std::string& price) {
    if (data == nullptr) {
        // The texts, picture and active state of an earlier pack stay. A later call with data does
        // not unlock the button; that is left to SetInteractable.
        SetInteractable(false);
        return;
    }
    if (auto* amount = _amountText.Get()) amount->SetText(FormatAmount(data->GoldAmount));
    if (auto* label = _priceText.Get()) label->SetText(price);
    if (auto* badge = _badgeText.Get()) badge->SetText(data->DiscountBadgeText);
    ShowParentOf(_badgeText.Get(), !IsBlank(data->DiscountBadgeText));
    if (auto* image = _iconImage.Get()) {
        auto icon = _sprites && !data->Icon.empty() ? _sprites(data->Icon) : nullptr;
        // Tested before the move on the next line, which leaves icon empty. Without a picture the
        // image is switched off.
        image->SetEnabled(icon != nullptr);
        image->SetSprite(std::move(icon));
    }
    // Decided once, so a blank key is never looked up and text and frame agree.
    const bool ribbon = !IsBlank(data->RibbonText);
    if (auto* label = _ribbonText.Get()) {
        label->SetText(ribbon ? Localization::LocalizationManager::GetLocalizedText(
                                    data->RibbonText, Localization::LocalizationManager::TextType::TITLE)
                              : std::string());
    }
    ShowParentOf(_ribbonText.Get(), ribbon);
    GetGameObject().SetActive(data->IsAvailable);
}

void ShopGoldItemWidget::SetInteractable(bool interactable) {
    if (auto* button = _button.Get()) button->SetInteractable(interactable);
}

Engine::Vector3 ShopGoldItemWidget::IconWorldCenter() const {
    auto* icon = _iconTransform.Get();
    if (icon == nullptr) return GetTransform().Position();
    const Engine::Rect rect = icon->GetRect();
    // The rectangle is local to the icon, so its middle holds for any pivot: x = -50 with width
    // 100 gives 0, x = 0 gives 50. TransformPoint then takes it to world space.
    return icon->TransformPoint({rect.x + rect.width / 2, rect.y + rect.height / 2, 0});
}

std::string ShopGoldItemWidget::FormatAmount(int64_t amount) {
    return Shop::FormatAmount(amount, Localization::LocalizationManager::CurrentTextInfo());
}

}  // namespace ZAV::Runtime::Core::UI::Widgets
