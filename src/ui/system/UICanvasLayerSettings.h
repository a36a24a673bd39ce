/*
 * Describes how the layer canvases scale and repairs values left unset. Zero-like values stand for
 * "not set", and two helpers replace them: one returns a corrected copy with only the pixels per
 * unit filled, the other edits the settings in place and turns scaling on.
 */
#pragma once

#include "engine/scene/Vector2.h"
#include "engine/ui/CanvasScaler.h"

#include <cstdint>
#include <string>

namespace ZAV::Runtime::Services {

// Settings of the four layer canvases.
struct UICanvasLayerSettings {
    bool PixelPerfect = false;
    bool AddScaler = false;
    Engine::CanvasScaler::ScaleMode ScaleMode = Engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    Engine::Vector2 ReferenceResolution{0.f, 0.f};
    Engine::CanvasScaler::ScreenMatchMode ScreenMatchMode = Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    float MatchWidthOrHeight = 0.f;
    // 0 or below counts as the default.
    int32_t ReferencePixelsPerUnit = 0;
};

class UICanvasLayerSettingsExtensions {
public:
    UICanvasLayerSettingsExtensions() = delete;

    static constexpr int32_t DefaultReferencePixelsPerUnit = 100;

    // Takes the settings by value, so the caller's own stay unchanged; 0 or -5 becomes 100, while
    // 64 is kept.
    static UICanvasLayerSettings EnsureReferencePixelsPerUnit(UICanvasLayerSettings settings) {
        if (settings.ReferencePixelsPerUnit <= 0) settings.ReferencePixelsPerUnit = DefaultReferencePixelsPerUnit;
        return settings;
    }

    static void FillDefaults(UICanvasLayerSettings& settings) {
        // Only a fully zero resolution counts as unset; 1080 by 0 is left as it is.
        if (settings.ReferenceResolution.x == 0.f && settings.ReferenceResolution.y == 0.f) {
            settings.ReferenceResolution = {1080.f, 1920.f};
        }
        settings.AddScaler = true;
        // Constant pixel size is also the field's default, so choosing it on purpose cannot be
        // told apart and is replaced as well.
        if (settings.ScaleMode == Engine::CanvasScaler::ScaleMode::ConstantPixelSize) {
            settings.ScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        }
        settings.ScreenMatchMode = Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
        // An explicit 0, which matches width alone, likewise becomes 0.5, an even blend of width
        // and height.
        if (settings.MatchWidthOrHeight == 0.f) settings.MatchWidthOrHeight = 0.5f;
        if (settings.ReferencePixelsPerUnit == 0) settings.ReferencePixelsPerUnit = DefaultReferencePixelsPerUnit;
    }
};

struct SortingLayerSettings {
    std::string LayerName = "Default";
};

}  // namespace ZAV::Runtime::Services
