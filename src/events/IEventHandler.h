#pragma once
// The marker every handler interface derives from (virtually, so that an object implementing several
// handler interfaces is still one subscriber).

#include <memory>

namespace ZAV::Runtime::Core {

class IEventHandler {
public:
    virtual ~IEventHandler() = default;

    // The bus keeps only this weak view of a subscriber. It expires when the subscriber is destroyed, so a
    // handler that dies without unsubscribing is never called again, not even by a dispatch that had
    // already taken its snapshot of the list.
    std::weak_ptr<const void> Lifetime() const noexcept { return _lifetime; }

protected:
    IEventHandler() = default;
    // A copy is a different subscriber with a lifetime of its own.
    IEventHandler(const IEventHandler&) : IEventHandler() {}
    IEventHandler& operator=(const IEventHandler&) { return *this; }

private:
    std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);
};

}  // namespace ZAV::Runtime::Core
