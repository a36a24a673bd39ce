/*
 * Collects the pop components under this object, hands each live one the shared settings, and
 * starts the active ones in the same call, so their staggers begin together.
 */
#include "feedback/text/GlyphTextLayerAnimator.h"

#include "engine/scene/GameObject.h"

namespace ZAV::Runtime::Services::Animation {

void GlyphTextLayerAnimator::Awake() {
    if (_autoDiscoverOnAwake) DiscoverLayers();
    if (_applySharedSettings) ApplySharedSettings();
}

void GlyphTextLayerAnimator::DiscoverLayers() {
    _layers.clear();
    for (auto* layer : GetGameObject().GetComponentsInChildren<GlyphPerCharacterPop>(_includeInactive))
        _layers.emplace_back(layer);
}

void GlyphTextLayerAnimator::ApplySharedSettings() {
    if (!_applySharedSettings) return;
    for (const auto& layer : _layers)
        if (layer.IsAlive()) layer->ApplySettings(_sharedSettings);
}

void GlyphTextLayerAnimator::Play() {
    // Tries discovery again when the list is still empty, for example when layers were added after
    // Awake.
    if (_layers.empty() && _autoDiscoverOnAwake) DiscoverLayers();
    if (_layers.empty()) return;
    if (_applySharedSettings && _applyOnPlay) ApplySharedSettings();
    for (const auto& layer : _layers)
        if (layer.IsAlive() && layer->IsActiveAndEnabled()) layer->Play();
}

}  // namespace ZAV::Runtime::Services::Animation
