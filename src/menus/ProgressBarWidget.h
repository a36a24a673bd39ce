#pragma once
// A fill image that moves smoothly to its target and a percent label that reads the fill as shown.

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/BaseWidget.h"

namespace ZAV::Runtime::Core::UI::Widgets {

class ProgressBarWidget : public Services::BaseWidget {
public:
    static constexpr float DEFAULT_FILL_SPEED = 4.f;

    void SetFillImage(Engine::Image* image) { _fillImage = image; }
    void SetProgressLabel(Engine::Text* label) { _progressLabel = label; }

    void SetProgress(float value);
    // As SetProgress, at the speed that reaches the new target in that time.
    void SetProgressWithDuration(float value, float durationSeconds);
    void SetProgressImmediate(float value);

    float CurrentFill() const { return _currentFill; }
    float TargetFill() const { return _targetFill; }
    float FillSpeed() const { return _fillSpeed; }

    // "{0}%" of the value, halves to the even neighbour.
    static int Percent(float value);

protected:
    void Update() override;

private:
    void UpdateLabel(float value);
    void ApplyFillSpeedOverride(float durationSeconds);
    void ClearFillSpeedOverride();
    void Draw();

    Engine::Ref<Engine::Image> _fillImage;
    Engine::Ref<Engine::Text> _progressLabel;
    float _fillSpeed = DEFAULT_FILL_SPEED;
    float _defaultFillSpeed = DEFAULT_FILL_SPEED;
    bool _hasFillSpeedOverride = false;
    float _currentFill = 0.f;
    float _targetFill = 0.f;
};

}  // namespace ZAV::Runtime::Core::UI::Widgets
