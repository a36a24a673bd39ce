/*
 * Draws a dice cell in one of three looks and passes its button clicks on. Configure chooses the
 * look from the two flags, and each Show method sets both buttons and the label together, so that
 * no part of an earlier look remains. A click changes nothing here: the event hands the cell
 * itself to its listeners, and the look stays as it is until Configure or a Show method is called
 * again.
 */
#include "menus/dice/DiceItemWidget.h"

#include "engine/scene/GameObject.h"
#include "localization/LocalizationManager.h"

namespace ZAV::Runtime::Core::UI::Widgets {

namespace {
// The words come from the string tables; the English words stand in when a table lacks them.
std::string Localized(const char* key, const char* fallback) {
    std::string text = Localization::LocalizationManager::GetLocalizedText(key);
    return text.empty() ? fallback : text;
}
}  // namespace

// Clicks are forwarded from here on, so the buttons must be in place before Start runs. A missing
// button is skipped.
void DiceItemWidget::Start() {
    BaseWidget::Start();
    if (auto* buy = _purchaseButton.Get()) {
        _purchaseSubscription = buy->OnClick().Subscribe([this] { _purchaseClicked.Invoke(this); });
    }
    if (auto* select = _selectButton.Get()) {
        _selectSubscription = select->OnClick().Subscribe([this] { _selectClicked.Invoke(this); });
    }
}

// Both handlers capture this, so they are dropped before the base class tears down.
void DiceItemWidget::OnDestroy() {
    _purchaseSubscription = {};
    _selectSubscription = {};
    BaseWidget::OnDestroy();
}

void DiceItemWidget::Configure(int32_t index, std::shared_ptr<Engine::Sprite> image, bool isPurchased, bool isSelected,
                               int64_t price) {
    _index = index;
    if (auto* picture = _diceImage.Get()) picture->SetSprite(std::move(image));
    // Selected is tested first: a face that is both owned and selected shows "In Use" with no
    // button. The price matters only in the last case.
    if (isSelected) {
        ShowSelected();
    } else if (isPurchased) {
        ShowPurchased();
    } else {
        ShowForSale(price);
    }
}

void DiceItemWidget::ShowSelected() {
    SetShown(_purchaseButton.Get(), false);
    SetShown(_selectButton.Get(), false);
    SetLabel(Localized("ui_dice_in_use", InUseText));
}

void DiceItemWidget::ShowPurchased() {
    SetShown(_purchaseButton.Get(), false);
    SetShown(_selectButton.Get(), true);
    SetLabel(Localized("ui_dice_select", SelectText));
}

void DiceItemWidget::ShowForSale(int64_t price) {
    SetShown(_purchaseButton.Get(), true);
    SetShown(_selectButton.Get(), false);
    // Plain digits: the coin after the figure already says what it counts.
    SetLabel(std::to_string(price) + "<sprite=0>");
}

const std::string& DiceItemWidget::Label() const {
    // The method returns a reference, so a cell without a label needs a string that outlives the
    // call.
    static const std::string none;
    return _priceText ? _priceText->GetText() : none;
}

void DiceItemWidget::SetLabel(std::string text) {
    if (auto* label = _priceText.Get()) label->SetText(std::move(text));
}

void DiceItemWidget::SetShown(Engine::Button* button, bool shown) {
    if (button != nullptr) button->GetGameObject().SetActive(shown);
}

}  // namespace ZAV::Runtime::Core::UI::Widgets
