/*
 * Gives an element's own canvas its place in the drawing order. The order number is looked up by
 * id in the configuration for the element's kind, and the sorting layer is taken from the canvas
 * found from the layer root upwards. An element without a canvas is left untouched.
 */
#include "ui/system/UIElementBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "ui/elements/BaseBanner.h"
#include "ui/elements/BaseOverlay.h"
#include "ui/elements/BasePopup.h"
#include "ui/elements/BaseScreen.h"
#include "ui/system/UIConfig.h"

namespace ZAV::Runtime::Services {

void UIElementBuilder::ConfigureSorting(BaseElement* element, const std::string& id,
                                        Engine::Transform* layerRoot) const {
    if (!element) return;
    int32_t order = 0;
    if (_config) {
        // The first base class that matches picks the lookup. With no configuration, or with none
        // of the four bases, the order stays 0.
        if (dynamic_cast<BaseScreen*>(element)) {
            order = _config->GetScreenSortingOrder(id);
        } else if (dynamic_cast<BasePopup*>(element)) {
            order = _config->GetPopupSortingOrder(id);
        } else if (dynamic_cast<BaseOverlay*>(element)) {
            order = _config->GetOverlaySortingOrder(id);
        } else if (dynamic_cast<BaseBanner*>(element)) {
            order = _config->GetBannerSortingOrder(id);
        }
    }
    auto* canvas = element->GetGameObject().GetComponent<Engine::Canvas>();
    if (!canvas) return;
    canvas->SetOverrideSorting(true);
    // The canvas's own layer name is kept when there is no layer root or no canvas is found from
    // it.
    std::string layerName = canvas->SortingLayerName();
    if (layerRoot) {
        // The engine has no sorting groups apart from canvases, so the layer's canvas decides.
        if (auto* found = layerRoot->GetGameObject().GetComponentInParent<Engine::Canvas>(true)) {
            layerName = found->SortingLayerName();
        }
    }
    canvas->SetSortingLayerName(layerName);
    canvas->SetSortingOrder(order);
}

}  // namespace ZAV::Runtime::Services
