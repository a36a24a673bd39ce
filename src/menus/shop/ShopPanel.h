/*
 * Declares the component that owns the gold pack list. SetParts has to run before CreateItems,
 * which needs both the content root and the cell template.
 */
#pragma once
// The list of the shop's gold packs: one cell per store product, and the panel sized to hold them.

#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "menus/shop/ShopGoldItemWidget.h"

#include <memory>
#include <vector>

class ShopPanel : public Engine::Component {
public:
    static constexpr float BOTTOM_PADDING = 300.f;
    using Cell = ZAV::Runtime::Core::UI::Widgets::ShopGoldItemWidget;

    // Template references.
    void SetParts(Engine::RectTransform* panel, Engine::RectTransform* contentRoot,
                  std::shared_ptr<const Engine::Template> goldItem) {
        _rectTransform = panel;
        _contentRoot = contentRoot;
        _goldItemPrefab = std::move(goldItem);
    }

    // Check each reference before use, since a cell may have been destroyed since it was made.
    const std::vector<Engine::Ref<Cell>>& Items() const { return _items; }
    void ClearItems();
    const std::vector<Engine::Ref<Cell>>& CreateItems(int count);
    void ResizeToFit();
    float CalculateFallbackHeight() const;

private:
    // Receives the height; the content root below is what gets measured and holds the cells.
    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::RectTransform> _contentRoot;
    // Shared and const: the panel only makes copies from it.
    std::shared_ptr<const Engine::Template> _goldItemPrefab;
    std::vector<Engine::Ref<Cell>> _items;
};
