/*
 * Builds and sends the analytics events for successful and failed purchases. A success first
 * raises the stored purchase count, then reports the new value; a failure reports the count as it
 * stands and adds a reason. Both share one parameter builder, which reads gold, language and
 * device at the moment of the report. Preferences and device are held as plain pointers, so they
 * must outlive the bus.
 */
#include "services/purchasing/IapEventBus.h"

#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceLocale.h"
#include "engine/device/Preferences.h"
#include "engine/runtime/Application.h"

#include <array>
#include <random>
#include <utility>

namespace ZAV::ThirdParty {

namespace {
// A version-4 GUID in its 36-character hyphenated form.
std::string NewGuid() {
    static std::random_device device;
    // Seeded once, on the first call, from two draws. The cast comes before the shift because
    // shifting a 32-bit value by 32 is undefined.
    static std::mt19937_64 engine(((uint64_t)device() << 32) ^ device());
    std::array<uint8_t, 16> bytes{};
    for (auto& b : bytes) b = static_cast<uint8_t>(engine());
    // Puts the version, 4, in the high half of byte 6: 0xAB becomes 0x0B, then 0x4B.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Sets the top two bits to binary 10, the standard variant: 0xFF becomes 0x3F, then 0xBF.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits: 32 digits and 4
        // hyphens make 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(HEX[bytes[i] >> 4]);
        text.push_back(HEX[bytes[i] & 0x0F]);
    }
    return text;
}

// Null when no application is live; the bus then works without stored preferences.
Engine::Preferences* LivePreferences() {
    Engine::Application* app = Engine::Application::Current();
    return app != nullptr ? &app->GetPreferences() : nullptr;
}

const Engine::DeviceInfo* LiveDevice() {
    Engine::Application* app = Engine::Application::Current();
    return app != nullptr ? &app->GetDeviceInfo() : nullptr;
}
}  // namespace

std::string SystemLanguageName() {
    static constexpr std::array<std::pair<const char*, const char*>, 30> NAMES{{
        {"af", "Afrikaans"},  {"ar", "Arabic"},    {"bg", "Bulgarian"}, {"ca", "Catalan"},   {"cs", "Czech"},
        {"da", "Danish"},     {"de", "German"},    {"el", "Greek"},     {"en", "English"},   {"es", "Spanish"},
        {"et", "Estonian"},   {"fi", "Finnish"},   {"fr", "French"},    {"he", "Hebrew"},    {"hu", "Hungarian"},
        {"id", "Indonesian"}, {"is", "Icelandic"}, {"it", "Italian"},   {"ja", "Japanese"},  {"ko", "Korean"},
        {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"nl", "Dutch"},     {"no", "Norwegian"}, {"pl", "Polish"},
        {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},   {"sv", "Swedish"},   {"tr", "Turkish"},
    }};
    const std::string language = Engine::DeviceLanguage();
    if (language.empty()) return "";
    for (const auto& [code, name] : NAMES) {
        // Compares the whole text exactly, so "de" gives "German" while a longer tag such as
        // "de-AT" would fall through to "Unknown".
        if (language == code) return name;
    }
    return "Unknown";
}

// The live application is consulted once, here; a pointer that is null now stays null for the life
// of the bus.
IapEventBus::IapEventBus(std::shared_ptr<IAnalyticsService> analytics, std::function<int64_t()> currentGold,
                         Engine::Preferences* preferences, const Engine::DeviceInfo* device)
    : _analytics(std::move(analytics)),
      _currentGold(std::move(currentGold)),
      _preferences(preferences != nullptr ? preferences : LivePreferences()),
      _device(device != nullptr ? device : LiveDevice()) {}

// A stored 4 is saved and returned as 5. Without preferences nothing is kept, so each call returns
// 1.
int IapEventBus::IncrementAndGetPurchaseCount() {
    const int next = GetPurchaseCount() + 1;
    if (_preferences != nullptr) {
        _preferences->SetInt(PurchaseCountKey, next);
        _preferences->Save();
    }
    return next;
}

int IapEventBus::GetPurchaseCount() const {
    return _preferences != nullptr ? _preferences->GetInt(PurchaseCountKey, 0) : 0;
}

// The caller supplies event_id, while event_pseudo_id is new on each call, so two builds from the
// same data still differ.
AnalyticsParams IapEventBus::BuildCommonParams(const std::string& eventId, const std::string& productId,
                                               const std::string& productName, const std::string& currency,
                                               double price, int amount, int purchaseCount) const {
    const int64_t gold = _currentGold ? _currentGold() : 0;
    return {
        {"product_id", productId},
        {"product_name", productName},
        {"price", price},
        {"currency", currency},
        {"amount", static_cast<int32_t>(amount)},
        {"purchase_count", static_cast<int32_t>(purchaseCount)},
        {"current_gold", gold},
        {"level_id", int32_t{0}},
        {"language", SystemLanguageName()},
        {"device", _device != nullptr ? _device->DeviceModel() : std::string()},
        {"operating_system_version", _device != nullptr ? _device->OperatingSystem() : std::string()},
        {"event_pseudo_id", NewGuid()},
        {"event_id", eventId},
    };
}

void IapEventBus::OnPurchaseSuccess(const PurchaseSuccessEvent& data) {
    // Counted before the parameters are built, so the first purchase reports 1. The count rises
    // even when there is no analytics service.
    const int purchaseCount = IncrementAndGetPurchaseCount();
    auto parameters = BuildCommonParams(data.EventId, data.ProductId, data.ProductName, data.Currency, data.Price,
                                        data.Amount, purchaseCount);
    if (_analytics != nullptr) _analytics->SendEventWithParams("iap_purchase_success", parameters);
}

void IapEventBus::OnPurchaseFail(const PurchaseFailEvent& data) {
    // A failure passes amount 0 and leaves the count alone: after three successes it reports 3.
    auto parameters = BuildCommonParams(data.EventId, data.ProductId, data.ProductName, data.Currency, data.Price, 0,
                                        GetPurchaseCount());
    parameters.emplace_back("fail_reason", data.Reason);
    if (_analytics != nullptr) _analytics->SendEventWithParams("iap_purchase_fail", parameters);
}

}  // namespace ZAV::ThirdParty
