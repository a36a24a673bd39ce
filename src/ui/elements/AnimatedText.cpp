/*
 * Writes one string to each live text layer and starts the character animation separately; both go
 * through references checked for life, so destroyed objects are skipped.
 */
#include "ui/elements/AnimatedText.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "feedback/text/GlyphMeshAnimationSequencer.h"

namespace ZAV::Runtime::Services {

void AnimatedText::SetText(const std::string& text) {
    for (const auto& layer : _layers) {
        if (!layer.IsAlive()) continue;
        layer->SetText(text);
        layer->GetGameObject().SetActive(true);
    }
}

void AnimatedText::Play() {
    if (_meshAnimator.IsAlive()) _meshAnimator->PlaySequence();
}

}  // namespace ZAV::Runtime::Services
