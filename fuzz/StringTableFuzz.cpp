// String tables are authored by hand and by translators: whatever bytes a table holds, reading it gives a
// table or a ConfigError, and casing any text it holds (valid UTF-8 or not) never fails.

#include "config/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/text/CultureInfo.h"
#include "localization/LocalizationManager.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const Engine::CultureInfo turkish = *Engine::CultureInfo::Find("tr-TR");
    turkish.ToTitleCase(text);
    try {
        const auto table = ZAV::Localization::LocalizationManager::ParseTable(text, "fuzz.json");
        for (const auto& [key, value] : table.items) {
            turkish.ToUpper(value);
            turkish.ToTitleCase(value);
        }
    } catch (const ZAV::Runtime::Utils::ConfigError&) {
    }
    return 0;
}
