/*
 * Signals a placed shape to a listener, without saying which or where.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class IShapePlacedHandler : public virtual IEventHandler {
public:
    virtual void OnShapePlaced() = 0;
};

}  // namespace ZAV::Runtime::Core
