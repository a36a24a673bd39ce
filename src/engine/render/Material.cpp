/*
 * Maps property names to integer ids through one process-wide table, and stores textures by those
 * ids in materials and override blocks. Ids are handed out on first use and stay valid, since
 * names are added and not removed.
 */
#include "engine/render/Material.h"

#include "engine/render/Sprite.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace Engine {

namespace {
struct PropertyTable {
    std::mutex lock;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyTable& Table() {
    static PropertyTable table;
    return table;
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyTable& table = Table();
    // Both containers change under one lock, so that an id and its name appear together.
    std::lock_guard guard(table.lock);
    // The id is the count of names so far plus one: the first name gets 1, so 0 stays free. A
    // known name keeps its id.
    auto [it, added] = table.ids.try_emplace(std::string(name), static_cast<int>(table.names.size()) + 1);
    if (added) table.names.emplace_back(name);
    return it->second;
}

std::string Shader::PropertyName(int id) {
    PropertyTable& table = Table();
    std::lock_guard guard(table.lock);
    if (id < 1 || id > static_cast<int>(table.names.size())) return {};
    return table.names[static_cast<size_t>(id - 1)];
}

Material::Material(std::string name, std::initializer_list<std::string_view> textureProperties)
    : _name(std::move(name)) {
    for (std::string_view property : textureProperties) _textures[Shader::PropertyToID(property)] = nullptr;
}

std::shared_ptr<Sprite> Material::GetTexture(int id) const {
    auto it = _textures.find(id);
    return it == _textures.end() ? nullptr : it->second;
}

void Material::SetTexture(int id, std::shared_ptr<Sprite> texture) {
    auto it = _textures.find(id);
    if (it != _textures.end()) it->second = std::move(texture);
}

std::shared_ptr<Sprite> MaterialPropertyBlock::GetTexture(int id) const {
    auto it = _textures.find(id);
    return it == _textures.end() ? nullptr : it->second;
}

}  // namespace Engine
