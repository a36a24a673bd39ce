#pragma once
// Maps UI element ids to the resource id of the template each element is built from.

#include "scenes/ResourceId.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZAV::Runtime::Services {

class OnDemandResourceProfile {
public:
    class Entry {
    public:
        Entry() = default;
        Entry(std::optional<std::string> id, ResourceId templateId)
            : _id(std::move(id)), _templateId(std::move(templateId)) {}
        const std::optional<std::string>& Id() const { return _id; }
        const ResourceId& TemplateId() const { return _templateId; }

    private:
        std::optional<std::string> _id;
        ResourceId _templateId;
    };

    OnDemandResourceProfile() { _lookup.reserve(128); }
    explicit OnDemandResourceProfile(std::vector<Entry> elements) : _elements(std::move(elements)) {
        _lookup.reserve(128);
    }

    // {"_elements": [{"_id": "shop", "_templateId": "ui/Shop"}]}; throws std::runtime_error naming the field.
    static std::shared_ptr<OnDemandResourceProfile> FromJson(const nlohmann::json& json);

    void OnEnable() { BuildLookup(); }
    bool TryGet(const std::optional<std::string>& id, Entry& entry);
    const std::vector<Entry>& Elements() const { return _elements; }

private:
    void BuildLookup();

    std::vector<Entry> _elements;
    std::unordered_map<std::string, Entry> _lookup;
    bool _initialized = false;
};

}  // namespace ZAV::Runtime::Services
