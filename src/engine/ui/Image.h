#pragma once
// A sprite (or a plain colour without one) in the rectangle: whole, 9-sliced or filled part-way.

#include "engine/render/ImageGeometry.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace Engine {

class Sprite;

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    Type GetType() const { return _type; }
    void SetType(Type type) { _type = type; }
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value) { _preserveAspect = value; }
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool value) { _fillCenter = value; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    FillOrigin GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = amount < 0 ? 0 : amount > 1 ? 1 : amount; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool value) { _fillClockwise = value; }
    // Scales the sprite's slicing borders (1: the borders keep their size in sprite units).
    float PixelsPerUnitMultiplier() const { return _borderScale; }
    void SetPixelsPerUnitMultiplier(float value) { _borderScale = value > 0.01f ? value : 0.01f; }

    // Sets the rectangle's size to the sprite's size.
    void SetNativeSize();
    void Draw(GraphicDrawContext& context) override;
    // The pixel size the vector sprite will be rasterised at when drawn at `pixelScale`; false when no
    // vector art is drawn. Lets its art be rasterised before the frame that draws it.
    bool NextRasterSize(float pixelScale, int& width, int& height) const;

private:
    // The rectangle the picture covers (y down, in local units).
    RectF DrawnRect() const;
    // A picture whose drawn size keeps changing is rasterised at sizes snapped to steps of about a
    // fifth, so that a tween does not rasterise every frame; once it holds still it gets its exact size.
    void RasterSize(float pixelScale, int& width, int& height, bool remember);

    int _rasterW = 0, _rasterH = 0;  // the exact size last drawn at
    int _steadyFrames = 1 << 20;     // steady until its size first changes
    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    FillMethod _fillMethod = FillMethod::Horizontal;
    FillOrigin _fillOrigin = 0;
    float _fillAmount = 1.f;
    bool _fillClockwise = true;
    float _borderScale = 1.f;
};

}  // namespace Engine
