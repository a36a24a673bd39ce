#pragma once

#include "config/DiceInfo.h"

#include <cstdint>
#include <vector>

namespace ZAV::Runtime::Services {

// The dice faces: which exist, which the player owns and which is equipped. A face is known by its index in
// the dice library.
class IDiceService {
public:
    virtual ~IDiceService() = default;

    virtual int32_t SelectedDiceIndex() const = 0;
    virtual const std::vector<Core::DiceInfo>& AllDice() const = 0;
    // Free faces count as owned whether or not the record lists them.
    virtual bool IsPurchased(int32_t index) const = 0;
    virtual bool IsSelected(int32_t index) const = 0;
    virtual bool IsFree(int32_t index) const = 0;
    // Whether the balance covers the face's price, owned or not.
    virtual bool CanAfford(int32_t index) const = 0;
    // Buys the face if it is not owned yet, then equips it.
    virtual bool TryPurchaseAndEquip(int32_t index) = 0;
    virtual void Equip(int32_t index) = 0;
};

}  // namespace ZAV::Runtime::Services
