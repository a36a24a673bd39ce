/*
 * Runs two passes of canvas update and immediate rebuild, viewport before content, so the second
 * pass lays out the viewport again with the sizes the content got in the first.
 */
#include "ui/tabs/LayoutHelper.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"

namespace ZAV::Runtime::Services {

void LayoutHelper::ForceUpdateCanvases(Engine::RectTransform* viewport, Engine::RectTransform* content) {
    for (int pass = 0; pass < 2; ++pass) {
        Engine::Canvas::ForceUpdateCanvases();
        if (viewport) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*viewport);
        if (content) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    }
}

}  // namespace ZAV::Runtime::Services
