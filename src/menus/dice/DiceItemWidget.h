/*
 * Declares the cell that shows a dice face and reports clicks on it. SetParts supplies the
 * controls, Configure fills them, and the two click events tell the owner which cell was pressed.
 */
#pragma once
// One dice face of the dice page: its picture and one of three looks, for sale (buy button and price),
// owned (select button) or in use (no button).

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/elements/BaseWidget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::Runtime::Core::UI::Widgets {

class DiceItemWidget : public Services::BaseWidget {
public:
    // These two words are the fallbacks for an empty localized text.
    static constexpr const char* SelectText = "Select";
    static constexpr const char* InUseText = "In Use";

    // Template references.
    void SetParts(Engine::Image* diceImage, Engine::Button* purchase, Engine::Text* price, Engine::Button* select) {
        // Start subscribes to the buttons held at that moment, so a button set later gets no click
        // handler from it.
        _diceImage = diceImage;
        _purchaseButton = purchase;
        _priceText = price;
        _selectButton = select;
    }

    // Can be called again on the same cell, as each call replaces the index, the picture and the
    // look.
    void Configure(int32_t index, std::shared_ptr<Engine::Sprite> image, bool isPurchased, bool isSelected,
                   int64_t price);
    void ShowSelected();
    void ShowPurchased();
    void ShowForSale(int64_t price);

    // The index last given to Configure, or 0 before that; a click listener can read it from the
    // cell it receives.
    int32_t Index() const { return _index; }
    const std::string& Label() const;
    Engine::Event<DiceItemWidget*>& PurchaseClicked() { return _purchaseClicked; }
    Engine::Event<DiceItemWidget*>& SelectClicked() { return _selectClicked; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SetLabel(std::string text);
    static void SetShown(Engine::Button* button, bool shown);

    Engine::Ref<Engine::Image> _diceImage;
    Engine::Ref<Engine::Button> _purchaseButton;
    Engine::Ref<Engine::Text> _priceText;
    Engine::Ref<Engine::Button> _selectButton;
    int32_t _index = 0;
    Engine::Event<DiceItemWidget*> _purchaseClicked;
    Engine::Event<DiceItemWidget*> _selectClicked;
    // Held from Start to OnDestroy.
    Engine::Subscription _purchaseSubscription;
    Engine::Subscription _selectSubscription;
};

}  // namespace ZAV::Runtime::Core::UI::Widgets
