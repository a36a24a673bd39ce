/*
 * Gives the store's enums their text names. Product kinds go both ways through one table, so a
 * printed kind parses back to itself, while the two failure reasons are only printed, each through
 * a switch.
 */
#include "engine/outside/IStoreLink.h"

#include <array>
#include <utility>

namespace Engine {

namespace {
// A new kind needs a row here and a higher count; without a row it would print as Consumable and
// parse as none.
constexpr std::array<std::pair<StoreProductKind, const char*>, 3> KIND_NAMES{{
    {StoreProductKind::Consumable, "Consumable"},
    {StoreProductKind::NonConsumable, "NonConsumable"},
    {StoreProductKind::Subscription, "Subscription"},
}};
}  // namespace

const char* ToString(StoreProductKind kind) {
    for (const auto& [value, name] : KIND_NAMES) {
        if (value == kind) return name;
    }
    return "Consumable";
}

std::optional<StoreProductKind> ParseStoreProductKind(std::string_view name) {
    for (const auto& [value, text] : KIND_NAMES) {
        if (name == text) return value;
    }
    // An unknown name gives none instead of a default kind, leaving the choice to the caller.
    return std::nullopt;
}

const char* ToString(PurchaseFailureReason reason) {
    // With no default label, compilers can warn when a new reason lacks a case; a value outside
    // the enumerators falls through to the last return.
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

const char* ToString(PurchasesFetchFailureReason reason) {
    switch (reason) {
        case PurchasesFetchFailureReason::StoreUnavailable:
            return "StoreUnavailable";
        case PurchasesFetchFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

}  // namespace Engine
