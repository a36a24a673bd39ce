#pragma once
// Drives the per-character pop of every layer of a layered title (fill, outline, shadow...) with one
// shared set of settings, so the layers stay in step.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "feedback/text/GlyphPerCharacterPop.h"

#include <vector>

namespace ZAV::Runtime::Services::Animation {

class GlyphTextLayerAnimator : public Engine::Component {
public:
    bool _autoDiscoverOnAwake = true;
    bool _includeInactive = true;
    std::vector<Engine::Ref<GlyphPerCharacterPop>> _layers;
    bool _applySharedSettings = true;
    bool _applyOnPlay = true;
    GlyphPerCharacterPop::Settings _sharedSettings;

    void DiscoverLayers();
    void ApplySharedSettings();
    void Play();

protected:
    void Awake() override;
};

}  // namespace ZAV::Runtime::Services::Animation
