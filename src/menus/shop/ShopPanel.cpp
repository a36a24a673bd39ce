/*
 * Builds the column of gold pack cells and fits the panel's height to it. CreateItems removes the
 * old cells, instantiates new ones under the content root and calls ResizeToFit, which asks the
 * layout for a height and falls back on its own sum when it gets none.
 */
#include "menus/shop/ShopPanel.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

void ShopPanel::ClearItems() {
    for (auto& cell : _items) {
        // At once: the panel's size is taken from the cells that remain.
        if (auto* alive = cell.Get()) Engine::GameObject::DestroyImmediate(&alive->GetGameObject());
    }
    _items.clear();
}

// Returns the panel's own list, whose contents the next CreateItems or ClearItems replaces. With a
// part missing the list comes back empty and the panel keeps its size.
const std::vector<Engine::Ref<ShopPanel::Cell>>& ShopPanel::CreateItems(int count) {
    ClearItems();
    if (!_contentRoot || !_goldItemPrefab) {
        Engine::Log::Warning("[ShopPanel] Content root or gold item prefab is missing.");
        return _items;
    }
    for (int i = 0; i < count; ++i) {
        auto* object = _goldItemPrefab->Instantiate(&_contentRoot->GetGameObject());
        // A failed copy is skipped, so the list can be shorter than count.
        if (object == nullptr) continue;
        object->SetActive(true);
        _items.emplace_back(object->GetComponent<Cell>());
    }
    ResizeToFit();
    return _items;
}

void ShopPanel::ResizeToFit() {
    auto* content = _contentRoot.Get();
    if (content == nullptr) return;
    // The preferred height is read only after the rebuild, so that it reflects the cells just
    // added or removed.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    float height = Engine::LayoutRebuilder::GetPreferredHeight(*content);
    if (height <= 0) height = CalculateFallbackHeight();
    if (auto* panel = _rectTransform.Get())
        panel->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, height);
}

float ShopPanel::CalculateFallbackHeight() const {
    const auto n = static_cast<float>(_items.size());
    float spacing = 0, padding = 0;
    if (auto* content = _contentRoot.Get()) {
        if (auto* group = content->GetGameObject().GetComponent<Engine::LayoutGroup>();
            group != nullptr && group->GetAxis() == Engine::LayoutGroup::Axis::Vertical) {
            spacing = group->Spacing();
            padding = group->GetPadding().top + group->GetPadding().bottom;
        }
    }
    // With no cells the sum below would subtract one spacing.
    if (n <= 0) return padding;
    // Every cell is a copy of the template, so the first one's rectangle is the template's.
    float cellHeight = 1;
    for (const auto& item : _items) {
        if (auto* cell = item.Get()) {
            if (auto* rect = cell->GetGameObject().GetComponent<Engine::RectTransform>())
                cellHeight = rect->SizeDelta().y;
            break;
        }
    }
    // A size delta can be zero or negative under stretched anchors, hence the floor of 1.
    cellHeight = std::max(cellHeight, 1.f);
    // Gaps lie only between cells: 3 cells of 200 with spacing 20 and padding 30 give 30 + 600 +
    // 40 = 670.
    return padding + cellHeight * n + spacing * (n - 1);
}
