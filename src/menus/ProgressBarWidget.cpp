#include "menus/ProgressBarWidget.h"

#include "engine/core/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace ZAV::Runtime::Core::UI::Widgets {

namespace {
float Clamp01(float value) {
    return std::clamp(value, 0.f, 1.f);
}
bool Approximately(float a, float b) {
    return std::fabs(a - b) <
           std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8.f * std::numeric_limits<float>::denorm_min());
}
}  // namespace

int ProgressBarWidget::Percent(float value) {
    const float scaled = Clamp01(value) * 100.f;
    return static_cast<int>(std::nearbyint(scaled));
}

void ProgressBarWidget::SetProgress(float value) {
    _targetFill = Clamp01(value);
}

void ProgressBarWidget::SetProgressWithDuration(float value, float durationSeconds) {
    SetProgress(value);
    ApplyFillSpeedOverride(durationSeconds);
}

void ProgressBarWidget::SetProgressImmediate(float value) {
    _currentFill = _targetFill = Clamp01(value);
    Draw();
}

void ProgressBarWidget::Update() {
    if (Approximately(_currentFill, _targetFill)) {
        ClearFillSpeedOverride();
        return;
    }
    auto* app = Engine::Application::Current();
    const float step = (app ? app->GetTime().UnscaledDeltaTime() : 0.f) * _fillSpeed;
    const float distance = _targetFill - _currentFill;
    _currentFill = std::fabs(distance) <= step ? _targetFill : _currentFill + (distance > 0 ? step : -step);
    Draw();
    if (Approximately(_currentFill, _targetFill)) ClearFillSpeedOverride();
}

void ProgressBarWidget::Draw() {
    if (auto* image = _fillImage.Get()) image->SetFillAmount(_currentFill);
    // The number reads what the bar shows, so it never says 100 % over a bar still on its way.
    UpdateLabel(_currentFill);
}

void ProgressBarWidget::UpdateLabel(float value) {
    if (auto* label = _progressLabel.Get()) label->SetText(std::to_string(Percent(value)) + "%");
}

void ProgressBarWidget::ApplyFillSpeedOverride(float durationSeconds) {
    const float distance = std::fabs(_targetFill - _currentFill);
    if (durationSeconds <= 0.f || distance <= std::numeric_limits<float>::denorm_min()) {
        ClearFillSpeedOverride();
        return;
    }
    _fillSpeed = distance / durationSeconds;
    _hasFillSpeedOverride = true;
}

void ProgressBarWidget::ClearFillSpeedOverride() {
    if (!_hasFillSpeedOverride) return;
    _fillSpeed = _defaultFillSpeed;
    _hasFillSpeedOverride = false;
}

}  // namespace ZAV::Runtime::Core::UI::Widgets
