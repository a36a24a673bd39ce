/*
 * Reports a spend of virtual currency: the item comes first, then the currency's name, then the
 * amount.
 */
#pragma once

#include "events/IEventHandler.h"

#include <cstdint>
#include <string>

namespace ZAV::Runtime::Core {

class ISpendVirtualCurrencyHandler : public virtual IEventHandler {
public:
    virtual void OnSpendVirtualCurrency(const std::string& itemName, const std::string& virtualCurrencyName,
                                        int32_t value) = 0;
};

}  // namespace ZAV::Runtime::Core
