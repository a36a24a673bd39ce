/*
 * Tells a listener that a game ended and whether quitting was requested.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class IGameEndedHandler : public virtual IEventHandler {
public:
    virtual void OnGameEnded(bool quitRequested) = 0;
};

}  // namespace ZAV::Runtime::Core
