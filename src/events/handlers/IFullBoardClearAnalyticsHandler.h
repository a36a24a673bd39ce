/*
 * Reports a full board clear to a listener, with the bonus score as its only figure.
 */
#pragma once

#include "events/IEventHandler.h"

#include <cstdint>

namespace ZAV::Runtime::Core {

class IFullBoardClearAnalyticsHandler : public virtual IEventHandler {
public:
    virtual void OnFullBoardClearAnalytics(int32_t bonusScore) = 0;
};

}  // namespace ZAV::Runtime::Core
