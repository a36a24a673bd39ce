#pragma once
// Places the children of its object in rows of a fixed number of equal cells, centred, top row first.
// The avatar grid's cells are made at run time in any number; the engine's layout groups only do one row
// or one column.

#include "engine/scene/Component.h"
#include "engine/scene/Vector2.h"

namespace ZAV::Runtime::Core::UI::Widgets {

class GridPlacement : public Engine::Component {
public:
    void SetCells(int columns, Engine::Vector2 cellSize, Engine::Vector2 spacing) {
        _columns = columns < 1 ? 1 : columns;
        _cellSize = cellSize;
        _spacing = spacing;
        _placedCount = -1;
    }
    // Places the children now.
    void Place();

protected:
    void LateUpdate() override;

private:
    int _columns = 5;
    Engine::Vector2 _cellSize{150, 150};
    Engine::Vector2 _spacing{10, 10};
    int _placedCount = -1;
};

}  // namespace ZAV::Runtime::Core::UI::Widgets
