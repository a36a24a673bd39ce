#pragma once
// A graphic drawn with a material: the shared material gives its textures, and a per-renderer property
// block may replace any of them for this renderer alone. Drawn and hit-tested by the canvas system like
// every graphic, so it sorts with the UI around it.

#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace Engine {

class Renderer : public Graphic {
public:
    // May be null: the renderer then draws with its override block alone.
    const std::shared_ptr<Material>& SharedMaterial() const { return _sharedMaterial; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _sharedMaterial = std::move(material); }

    // Replaces the block's contents with this renderer's overrides.
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = _overrides; }
    // Copies the block: later changes to it do not reach the renderer until it is set again.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _overrides = block; }
    bool HasPropertyBlock() const { return !_overrides.IsEmpty(); }

    // The texture drawn under a property: this renderer's override, else the shared material's.
    std::shared_ptr<Sprite> ResolveTexture(int propertyId) const;

private:
    std::shared_ptr<Material> _sharedMaterial;
    MaterialPropertyBlock _overrides;
};

}  // namespace Engine
