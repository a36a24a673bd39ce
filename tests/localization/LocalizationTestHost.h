#pragma once
// A temporary asset folder with a catalogue, string tables and settings written by the test, stored
// preferences and a chosen device locale, handed to the localization manager.

#include "engine/device/Preferences.h"
#include "localization/LocalizationManager.h"
#include "support/TestApp.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace TestSupport {

inline const std::filesystem::path DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LocalizationHost {
public:
    LocalizationHost() { preferences = std::make_unique<Engine::Preferences>(folder.Path() / "preferences.json"); }
    ~LocalizationHost() { ZAV::Localization::LocalizationManager::Configure({}); }

    void Write(const std::string& relative, const std::string& text) const {
        auto file = Root() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // A table as the catalogue entry "Localization/<code>" with its file localization/<code>.json.
    void Table(const std::string& code, const std::string& itemsJson) {
        Write("localization/" + code + ".json", R"({"items": )" + itemsJson + "}");
        Entry(R"({"key": "Localization/)" + code + R"(", "type": "json", "path": "localization/)" + code +
              R"(.json"})");
    }
    void Entry(const std::string& json) { _entries += (_entries.empty() ? "" : ",\n") + json; }

    // Writes the catalogue and points the manager at this folder; `locale` is LANG.
    void Start(const std::string& locale, const std::string& stored = "") {
        Write("catalogue/settings.json", R"({"version": 1, "assets": [)" + _entries + "]}");
        if (!stored.empty()) preferences->SetString("Language", stored);
        environment = {{"LANG", locale}};
        ZAV::Localization::LocalizationManager::Configure(
            {Root(), preferences.get(), [this](const char* name) -> const char* {
                 auto it = environment.find(name);
                 return it == environment.end() ? nullptr : it->second.c_str();
             }});
    }

    std::filesystem::path Root() const { return folder.Path() / "assets"; }

    TempFolder folder;
    std::unique_ptr<Engine::Preferences> preferences;
    std::map<std::string, std::string> environment;

private:
    std::string _entries;
};

}  // namespace TestSupport
