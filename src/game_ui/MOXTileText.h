#pragma once
// A tile's number label: folds, stretches and shakes with its tile (the screen drives both with the same
// arguments) and swaps its font between the open and the shut look.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/text/FontAsset.h"
#include "engine/ui/Text.h"
#include "game_ui/TileMotion.h"

#include <functional>
#include <memory>

namespace ZAV::Runtime::Core {

class MOXTileText : public Engine::Component, private TileLook {
public:
    // The label's "material" is its font asset: the shut look may use a duller face.
    using Material = std::shared_ptr<Engine::FontAsset>;

    void SetLabel(Engine::Text* label) { _label = label; }
    void SetAnimationTarget(Engine::Transform* target) { _animationTarget = target; }
    void SetMaterials(Material open, Material closed) {
        _openMaterial = std::move(open);
        _closedMaterial = std::move(closed);
    }
    TileMotionTuning& Tuning() { return _settings; }

    void Initialize(int tileIndex, int label);
    void SetState(bool isOpen);
    void PlayHintAnimation(std::function<void()> onComplete = {});
    void StopHintAnimation(bool restoreVisuals = true);
    void PlayInvalidClickAnimation(int shakeDirectionSign);
    void PlayInvalidClickAnimation() { PlayInvalidClickAnimation(TileMotion::DrawDirectionSign()); }
    void StopActiveAnimation();
    void StopInvalidAnimation(bool restoreVisuals);
    void Dispose();
    void PreviewCloseAnimation();
    void PreviewOpenAnimation();
    void SetTextColor(Rgba color);

    int TileIndex() const { return _tileIndex; }
    bool IsOpen() const { return _isOpen; }
    Rgba ClosedColor() const { return _settings.closeFoldTintColor; }

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void EnsureCache();
    void PlayFold(bool toOpen);
    void WriteMaterial(bool isOpen);

    // TileLook
    void WriteColor(Rgba color) override;
    void ApplyRestLook(bool isOpen) override;
    void ApplyFoldStartLook(bool isOpen) override;

    Engine::Ref<Engine::Text> _label;
    Engine::Ref<Engine::Transform> _animationTarget;
    Material _openMaterial;
    Material _closedMaterial;
    TileMotionTuning _settings;
    TileMotionPlayer _motion{*this, *this, _settings};

    int _tileIndex = 0;
    bool _isOpen = true;
    Material _baseMaterial;
};

}  // namespace ZAV::Runtime::Core
