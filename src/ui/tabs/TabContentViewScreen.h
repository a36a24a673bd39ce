#pragma once
// The base of the main menu's tab pages: a screen that lives inside the main menu and whose contents the
// tab pager lays out side by side.

#include "engine/scene/RectTransform.h"
#include "ui/elements/BaseScreen.h"

namespace ZAV::Runtime::Services {

class TabContentViewScreen : public BaseScreen {
public:
    Engine::RectTransform* Contents() const { return _contents.Get(); }
    void SetContents(Engine::RectTransform* contents) { _contents = contents; }

    void Enable() { ShowAsync(false).Forget(); }
    void Disable() { HideAsync(false).Forget(); }
    bool IsEnabled() const { return IsVisible(); }

protected:
    void Start() override;

private:
    Engine::Ref<Engine::RectTransform> _contents;
};

}  // namespace ZAV::Runtime::Services
