/*
 * Looks in this renderer's override block first, then the shared material, and gives null when
 * there is no material.
 */
#include "engine/mesh/Renderer.h"

#include "engine/render/Sprite.h"

namespace Engine {

std::shared_ptr<Sprite> Renderer::ResolveTexture(int propertyId) const {
    if (_overrides.HasTexture(propertyId)) return _overrides.GetTexture(propertyId);
    return _sharedMaterial ? _sharedMaterial->GetTexture(propertyId) : nullptr;
}

}  // namespace Engine
