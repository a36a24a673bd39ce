#pragma once
// Places the active children of its object in a row or a column: padding around them, spacing between
// them, aligned inside the rect, optionally sized by the group (control child size) and stretched to
// share the free space (force expand). With `fitContent` the group's own rect grows or shrinks along its
// axis to hold the children (the content of a scroll view). The canvas system lays groups out before
// drawing; LayoutRebuilder does it at once and reads preferred sizes.

#include "engine/scene/ChangeMarks.h"
#include "engine/scene/Component.h"
#include "engine/scene/Vector2.h"

namespace Engine {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    // Where the children sit when they do not fill the rect: 0 start (left or top), 0.5 middle, 1 end.
    struct Alignment {
        float x = 0, y = 0;
    };

    Axis GetAxis() const { return _axis; }
    void SetAxis(Axis axis) {
        _axis = axis;
        ChangeMarks::Layout();
    }
    Padding GetPadding() const { return _padding; }
    void SetPadding(Padding padding) {
        _padding = padding;
        ChangeMarks::Layout();
    }
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) {
        _spacing = spacing;
        ChangeMarks::Layout();
    }
    Alignment ChildAlignment() const { return _alignment; }
    void SetChildAlignment(Alignment alignment) {
        _alignment = alignment;
        ChangeMarks::Layout();
    }
    bool ChildControlWidth() const { return _controlWidth; }
    bool ChildControlHeight() const { return _controlHeight; }
    void SetChildControlSize(bool width, bool height) {
        _controlWidth = width;
        _controlHeight = height;
        ChangeMarks::Layout();
    }
    bool ChildForceExpandWidth() const { return _expandWidth; }
    bool ChildForceExpandHeight() const { return _expandHeight; }
    void SetChildForceExpand(bool width, bool height) {
        _expandWidth = width;
        _expandHeight = height;
        ChangeMarks::Layout();
    }
    bool FitContent() const { return _fitContent; }
    void SetFitContent(bool fit) {
        _fitContent = fit;
        ChangeMarks::Layout();
    }

    // Positions (and sizes, when controlled) the children now.
    void SetLayout();
    // What the children take with padding and spacing: along the axis their sum, across it the largest.
    Vector2 PreferredSize() const;

private:
    Axis _axis = Axis::Vertical;
    Padding _padding;
    float _spacing = 0;
    Alignment _alignment;
    bool _controlWidth = false;
    bool _controlHeight = false;
    bool _expandWidth = false;
    bool _expandHeight = false;
    bool _fitContent = false;
};

}  // namespace Engine
