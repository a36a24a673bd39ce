#pragma once
// The price text of a gold pack: a store's own price text ("$0.99", "0,99 €") passes unchanged; a bare
// number is written again in the culture's digits with as many decimals as it came with.

#include "engine/text/CultureInfo.h"

#include <string>
#include <string_view>

namespace ZAV::Runtime::Core::UI::Shop {

std::string FormatPriceLabel(std::string_view rawPrice, const Engine::CultureInfo& culture);
// Digit grouping and no decimals ("12,500" in English, "12.500" in German).
std::string FormatAmount(int64_t amount, const Engine::CultureInfo& culture);

}  // namespace ZAV::Runtime::Core::UI::Shop
