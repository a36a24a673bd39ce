#pragma once
// Templates by key. The asset catalogue's template entries name a key registered here, so a template
// is made in code and found through the catalogue like any other asset. Main thread only.

#include "engine/scene/Template.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class TemplateRegistry {
public:
    // A later registration under the same key replaces the earlier one.
    std::shared_ptr<const Template> Register(const std::string& key, Template::Builder build);
    std::shared_ptr<const Template> Register(const std::string& key, std::string name, Template::Builder build);
    // Null when nothing is registered under the key.
    std::shared_ptr<const Template> Find(const std::string& key) const;
    bool Contains(const std::string& key) const { return _templates.count(key) != 0; }
    std::vector<std::string> Keys() const;

private:
    std::map<std::string, std::shared_ptr<const Template>> _templates;
};

}  // namespace Engine
