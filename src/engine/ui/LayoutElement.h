#pragma once
// The size a layout group gives a child that asks for one; a child without it keeps its own size
// (a text child asks for its preferred size).

#include "engine/scene/ChangeMarks.h"
#include "engine/scene/Component.h"

namespace Engine {

class LayoutElement : public Component {
public:
    // Negative: not set.
    float PreferredWidth() const { return _preferredWidth; }
    void SetPreferredWidth(float value) {
        _preferredWidth = value;
        ChangeMarks::Layout();
    }
    float PreferredHeight() const { return _preferredHeight; }
    void SetPreferredHeight(float value) {
        _preferredHeight = value;
        ChangeMarks::Layout();
    }
    // Left out of its group's layout.
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool value) {
        _ignoreLayout = value;
        ChangeMarks::Layout();
    }

private:
    float _preferredWidth = -1;
    float _preferredHeight = -1;
    bool _ignoreLayout = false;
};

}  // namespace Engine
