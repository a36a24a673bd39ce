#pragma once
// A save record in memory as a finished load leaves it. It is the game's own record, so that its setters
// mark it dirty and announce the change as they do in the game: a stand-in that did neither would hide a
// listener's faults.

#include <memory>

namespace TestSupport {

template <typename Record>
std::shared_ptr<Record> Loaded() {
    auto record = std::make_shared<Record>();
    record->IsLoaded = true;
    return record;
}

}  // namespace TestSupport
