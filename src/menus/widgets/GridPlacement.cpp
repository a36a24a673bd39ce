/*
 * Each late update compares the object's child count with the count last placed and lays the
 * children out again when they differ; SetCells resets that count to -1, so new settings take
 * effect even when no child came or went.
 */
#include "menus/widgets/GridPlacement.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace ZAV::Runtime::Core::UI::Widgets {

void GridPlacement::LateUpdate() {
    // Only a change of the children moves them: the cells are made and destroyed, never reordered.
    if (GetTransform().ChildCount() != _placedCount) Place();
}

void GridPlacement::Place() {
    auto& transform = GetTransform();
    const int count = transform.ChildCount();
    _placedCount = count;
    if (count == 0) return;
    const int rows = (count + _columns - 1) / _columns;
    const float stepX = _cellSize.x + _spacing.x;
    const float stepY = _cellSize.y + _spacing.y;
    for (int i = 0; i < count; ++i) {
        auto* rect = dynamic_cast<Engine::RectTransform*>(transform.GetChild(i));
        if (!rect) continue;
        const int row = i / _columns;
        const int inRow = row == rows - 1 ? count - row * _columns : _columns;
        const int column = i % _columns;
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        rect->SetSizeDelta(_cellSize);
        // With 7 children in 5 columns the last row holds 2, so its cells sit half a step left and
        // right of centre, half a step below the middle.
        rect->SetAnchoredPosition({(column - (inRow - 1) / 2.f) * stepX, ((rows - 1) / 2.f - row) * stepY});
    }
}

}  // namespace ZAV::Runtime::Core::UI::Widgets
