#pragma once
// One flying icon of the coin-flight overlay: it pops in, bursts away from where it starts, waits its
// turn, flies to the target and shrinks away, reporting each stage.

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"

#include <functional>
#include <memory>

class MoneyEarnAnimationObject : public Engine::Component {
public:
    using Callback = std::function<void()>;

    // Template reference.
    void SetImageComponent(Engine::Image* image) { _image = image; }
    Engine::Image* GetImage() const { return _image.Get(); }

    MoneyEarnAnimationObject& SetImage(std::shared_ptr<Engine::Sprite> sprite);
    // Width and height both become `size`.
    MoneyEarnAnimationObject& SetImgaeSize(float size);
    MoneyEarnAnimationObject& SetScale(float scale);

    // Stopped, hidden and back at local zero.
    void Reset();
    void PlayAnimation(Engine::Vector3 targetPos, float moveTime, float splashTime, int index, Callback onTargetReached,
                       Callback onSplashAnimCompleted, Callback onAllAnimCompleted);
    bool IsPlaying() const { return _sequence.IsAlive(); }

protected:
    void OnDisable() override;

private:
    void StopSequence();

    Engine::Ref<Engine::Image> _image;
    Engine::Sequence _sequence;
};
