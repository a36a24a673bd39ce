#pragma once
// A text shown as stacked copies (fill, outline, shadow...) that all carry the same words, with an
// optional per-character animation to play.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace Engine {
class Text;
}

namespace ZAV::Runtime::Services::Animation {
class GlyphMeshAnimationSequencer;
}

namespace ZAV::Runtime::Services {

class AnimatedText : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Text>> _layers;
    Engine::Ref<Animation::GlyphMeshAnimationSequencer> _meshAnimator;

    // Every set layer gets the text and is switched on; missing layers are skipped.
    void SetText(const std::string& text);
    void Play();
};

}  // namespace ZAV::Runtime::Services
