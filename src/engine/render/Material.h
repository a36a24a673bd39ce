#pragma once
// Materials as the renderers of scene objects use them: a named set of texture slots ("_MainTex",
// "_BaseMap", ...) shared by every renderer that draws with it, and the per-renderer override block
// that lets one renderer draw another texture without touching the shared material. Main thread only.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Sprite;

// Property ids: one small integer per property name for the whole run, so that callers look a name up
// once and pass the id afterwards.
class Shader {
public:
    static int PropertyToID(std::string_view name);
    // The name an id was made from; empty for an id never handed out.
    static std::string PropertyName(int id);
};

class Material {
public:
    // The material owns exactly the texture slots it is made with; setting any other property is ignored,
    // as a shader without that property would ignore it.
    Material(std::string name, std::initializer_list<std::string_view> textureProperties);

    const std::string& Name() const { return _name; }
    bool HasProperty(int id) const { return _textures.count(id) > 0; }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    std::shared_ptr<Sprite> GetTexture(int id) const;
    void SetTexture(int id, std::shared_ptr<Sprite> texture);

private:
    std::string _name;
    std::map<int, std::shared_ptr<Sprite>> _textures;
};

// Values that one renderer draws with in place of its material's.
class MaterialPropertyBlock {
public:
    void SetTexture(int id, std::shared_ptr<Sprite> texture) { _textures[id] = std::move(texture); }
    // Null when the block sets nothing under this id.
    std::shared_ptr<Sprite> GetTexture(int id) const;
    bool HasTexture(int id) const { return _textures.count(id) > 0; }
    bool IsEmpty() const { return _textures.empty(); }
    void Clear() { _textures.clear(); }

private:
    std::map<int, std::shared_ptr<Sprite>> _textures;
};

}  // namespace Engine
