#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace ZAV::Runtime::Services {

// One UI id's template resource and drawing order; T (the kind's base class) only keeps kinds apart.
template <typename T>
class UIElementDefinition {
public:
    UIElementDefinition() = default;
    UIElementDefinition(std::string resourceId, int32_t sortingOrder)
        : _resourceId(std::move(resourceId)), _sortingOrder(sortingOrder) {}

    const std::string& ResourceId() const { return _resourceId; }
    int32_t SortingOrder() const { return _sortingOrder; }
    bool HasResourceId() const { return !_resourceId.empty(); }

private:
    std::string _resourceId;
    int32_t _sortingOrder = 0;
};

}  // namespace ZAV::Runtime::Services
