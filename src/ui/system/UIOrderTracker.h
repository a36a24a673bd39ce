#pragma once
// The stacking order of one element kind: ids in the order they were last brought forward, the last on
// top. Moving and removing an id costs constant time.

#include <list>
#include <string>
#include <unordered_map>

namespace ZAV::Runtime::Services {

class UIOrderTracker {
public:
    UIOrderTracker() { _nodes.reserve(16); }

    void AddOrMoveToTail(const std::string& id) {
        auto it = _nodes.find(id);
        if (it != _nodes.end()) {
            _order.splice(_order.end(), _order, it->second);
            return;
        }
        _order.push_back(id);
        _nodes.emplace(id, std::prev(_order.end()));
    }

    bool TryRemove(const std::string& id) {
        auto it = _nodes.find(id);
        if (it == _nodes.end()) return false;
        _order.erase(it->second);
        _nodes.erase(it);
        return true;
    }

    // Empty id and false when there is none.
    bool TryPeekLast(std::string& id) const {
        if (_order.empty()) {
            id.clear();
            return false;
        }
        id = _order.back();
        return true;
    }

    int Count() const { return static_cast<int>(_nodes.size()); }
    const std::list<std::string>& Order() const { return _order; }

private:
    std::list<std::string> _order;
    std::unordered_map<std::string, std::list<std::string>::iterator> _nodes;
};

}  // namespace ZAV::Runtime::Services
