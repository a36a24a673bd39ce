#pragma once
// The inline pictures a font's texts can show with <sprite=N> or <sprite name="x">.

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Sprite;

class SpriteAsset {
public:
    void Add(std::shared_ptr<Sprite> sprite) { _sprites.push_back(std::move(sprite)); }
    int Count() const { return static_cast<int>(_sprites.size()); }
    // Null for an index out of range.
    std::shared_ptr<Sprite> At(int index) const;
    // -1 when no sprite has the name.
    int IndexOf(const std::string& name) const;

private:
    std::vector<std::shared_ptr<Sprite>> _sprites;
};

}  // namespace Engine
