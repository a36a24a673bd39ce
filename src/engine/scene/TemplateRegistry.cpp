/*
 * Keeps shared, immutable templates in a map: registration makes and stores one, lookup hands out
 * shared ownership.
 */
#include "engine/scene/TemplateRegistry.h"

namespace Engine {

std::shared_ptr<const Template> TemplateRegistry::Register(const std::string& key, Template::Builder build) {
    // The object name defaults to the last part of the key ("ui/popups/Settings" -> "Settings").
    auto slash = key.find_last_of('/');
    // A key without a slash serves whole as the name; "ui/" would give an empty one.
    return Register(key, slash == std::string::npos ? key : key.substr(slash + 1), std::move(build));
}

std::shared_ptr<const Template> TemplateRegistry::Register(const std::string& key, std::string name,
                                                           Template::Builder build) {
    auto made = std::make_shared<const Template>(std::move(name), std::move(build));
    // Replacing an entry drops only the map's reference, so holders of the earlier template can
    // still instantiate it.
    _templates[key] = made;
    return made;
}

std::shared_ptr<const Template> TemplateRegistry::Find(const std::string& key) const {
    auto it = _templates.find(key);
    return it == _templates.end() ? nullptr : it->second;
}

std::vector<std::string> TemplateRegistry::Keys() const {
    std::vector<std::string> keys;
    // Keys come out sorted, as the map is ordered.
    for (auto& [key, value] : _templates) keys.push_back(key);
    return keys;
}

}  // namespace Engine
