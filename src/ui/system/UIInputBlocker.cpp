/*
 * Counts the UI work in progress and switches a transparent full-screen object on with the first
 * entry and off with the last exit. The object is found or built under the UI root on demand, and
 * a destroyed one is replaced at the next entry from depth 0. Each entry needs its matching exit,
 * and both return already completed tasks.
 */
#include "ui/system/UIInputBlocker.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "ui/system/UILayerRootProvider.h"

#include <algorithm>

namespace ZAV::Runtime::Services {

namespace {
// Above every configured element sorting order.
constexpr int BLOCKER_SORTING_ORDER = 32767;
}  // namespace

Engine::Task<> UIInputBlocker::EnterAsync() {
    // Only the outermost entry touches the object: enter, enter, exit takes the depth through 1,
    // 2, 1 and input stays blocked.
    if (_blockDepth == 0) {
        EnsureBlocker();
        SetBlockerState(true);
        _blockDepth = 1;
    } else {
        ++_blockDepth;
    }
    return Engine::Task<>::CompletedTask();
}

Engine::Task<> UIInputBlocker::ExitAsync() {
    // The floor of 0 absorbs a surplus exit. At -1 the next entry would only count up to 0 and
    // never switch the blocker on.
    _blockDepth = std::max(_blockDepth - 1, 0);
    if (_blockDepth == 0) SetBlockerState(false);
    return Engine::Task<>::CompletedTask();
}

void UIInputBlocker::EnsureBlocker() {
    if (_blockerGroup) return;
    Engine::Transform* root = _rootProvider ? _rootProvider->Root() : nullptr;
    if (!root) {
        // One warning is enough for a run of failed attempts; the flag is cleared once a blocker
        // has been set up.
        if (!_blockerUnavailableLogged) {
            Engine::Log::Warning("[UIInputBlocker] Input blocker cannot be created because the UI root is missing.");
            _blockerUnavailableLogged = true;
        }
        return;
    }
    Engine::GameObject& rootObject = root->GetGameObject();
    // An existing child of this name is reused with the components it has; only its CanvasGroup is
    // checked below.
    Engine::GameObject* blocker = rootObject.FindChild("InputBlocker");
    if (!blocker) {
        blocker = Engine::GameObject::Create("InputBlocker", &rootObject);
        auto* rect = blocker->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0.f, 0.f});
        rect->SetAnchorMax({1.f, 1.f});
        rect->SetOffsetMin({0.f, 0.f});
        rect->SetOffsetMax({0.f, 0.f});
        rect->SetLocalScale({1.f, 1.f, 1.f});
        // Its own canvas on the highest sorting layer puts it above the layer canvases and every element
        // canvas in them, for drawing and for hit tests.
        auto* canvas = blocker->AddComponent<Engine::Canvas>();
        // The search from the root can also return the canvas just added, which has no camera
        // worth copying, hence the comparison.
        if (auto* layerCanvas = rootObject.GetComponentInChildren<Engine::Canvas>(true);
            layerCanvas && layerCanvas != canvas) {
            canvas->SetWorldCamera(layerCanvas->WorldCamera());
        }
        canvas->SetOverrideSorting(true);
        canvas->SetSortingLayerName(Engine::Canvas::SortingLayers().back());
        canvas->SetSortingOrder(BLOCKER_SORTING_ORDER);
        blocker->AddComponent<Engine::GraphicRaycaster>();
        auto* image = blocker->AddComponent<Engine::Image>();
        // Zero alpha keeps the image unseen, while the raycast target still lets it catch the
        // pointer.
        image->SetColor(Engine::Color{0, 0, 0, 0});
        image->SetRaycastTarget(true);
        blocker->AddComponent<Engine::CanvasGroup>();
        blocker->SetAsLastSibling();
    }
    auto* group = blocker->GetComponent<Engine::CanvasGroup>();
    if (!group) {
        Engine::Log::Warning("[UIInputBlocker] The input blocker's CanvasGroup component is missing.");
        _blockerObject = nullptr;
        return;
    }
    _blockerObject = blocker;
    _blockerGroup = group;
    // Found or new, the object starts switched off; the entry that asked for it enables it right
    // afterwards.
    blocker->SetActive(false);
    group->SetAlpha(0.f);
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    _blockerUnavailableLogged = false;
}

void UIInputBlocker::SetBlockerState(bool isEnabled) {
    Engine::GameObject* blocker = _blockerObject.Get();
    Engine::CanvasGroup* group = _blockerGroup.Get();
    if (!blocker || !group) return;
    // Siblings may have been added since the last use, so it moves to the end again each time it
    // is enabled.
    if (isEnabled) blocker->SetAsLastSibling();
    blocker->SetActive(isEnabled);
    group->SetBlocksRaycasts(isEnabled);
    group->SetInteractable(isEnabled);
}

}  // namespace ZAV::Runtime::Services
