/*
 * Tests how event and parameter names are translated for analytics, by a configured entry where
 * one matches and by conversion to snake_case otherwise. The config comes from inline JSON, from
 * the asset in the source tree or is absent, and the service is built over a shared pointer to it.
 * Expected names are chosen to differ from the converted ones where a test has to prove that the
 * config was used.
 */
#include "config/ConfigError.h"
#include "services/analytics/AnalyticsEventMappingService.h"
#include "support/BuildPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using ZAV::ThirdParty::AnalyticsEventMappingConfig;
using ZAV::ThirdParty::AnalyticsEventMappingService;
using ZAV::ThirdParty::AnalyticsParams;

namespace {

TEST(AnalyticsEventMapping, SnakeCaseConversion) {
    // Each capital after the first character gets its own underscore, with no grouping of
    // initials: "UIRoot" becomes "u_i_root", not "ui_root". Lower-case text and existing
    // underscores stay as they are.
    const std::pair<const char*, const char*> cases[] = {{"ButtonClicked", "button_clicked"},
                                                         {"prevScreenName", "prev_screen_name"},
                                                         {"FullBoardClearAnalytics", "full_board_clear_analytics"},
                                                         {"value", "value"},
                                                         {"UIRoot", "u_i_root"},
                                                         {"", ""},
                                                         {"x", "x"},
                                                         {"already_snake", "already_snake"}};
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(AnalyticsEventMappingService::ConvertToSnakeCase(input), expected) << input;
    }
}

TEST(AnalyticsEventMapping, WithoutConfigurationEveryNameIsConvertedInSourceOrder) {
    AnalyticsEventMappingService service(nullptr);
    EXPECT_EQ(service.GetEventName("SettingsChanged"), "settings_changed");
    AnalyticsParams mapped = service.MapParameters(
        "SettingsChanged", {{"settingName", "sound"}, {"oldValue", "True"}, {"newValue", nullptr}});
    EXPECT_EQ(mapped, (AnalyticsParams{{"setting_name", "sound"}, {"old_value", "True"}, {"new_value", nullptr}}))
        << "a value of none passes through; the analytics service drops it";
}

TEST(AnalyticsEventMapping, TheFirstExactEntryRenamesDropsOrConverts) {
    auto config = std::make_shared<AnalyticsEventMappingConfig>(AnalyticsEventMappingConfig::Parse(R"({"events": [
        {"SourceEventName": "ButtonClicked", "AnalyticsEventName": "tap",
         "Parameters": [{"SourceName": "buttonName", "AnalyticsName": "button"},
                        {"SourceName": "screenName", "AnalyticsName": "ignored", "Include": false},
                        {"SourceName": "buttonName", "AnalyticsName": "second_mapping"}]},
        {"SourceEventName": "ButtonClicked", "AnalyticsEventName": "second_entry"},
        {"SourceEventName": "Blank", "AnalyticsEventName": ""}
    ]})",
                                                                                                   "mapping.json"));
    AnalyticsEventMappingService service(config);

    EXPECT_EQ(service.GetEventName("ButtonClicked"), "tap");
    EXPECT_EQ(service.GetEventName("buttonclicked"), "buttonclicked") << "entries match case-sensitively";
    // Plain conversion would give "blank", so the empty result comes from the entry.
    EXPECT_EQ(service.GetEventName("Blank"), "") << "an empty authored name is kept";
    EXPECT_EQ(service.GetEventName("ScreenOpened"), "screen_opened");

    // buttonName takes its first mapping, so "second_mapping" is not used; screenName is dropped
    // by its false Include; extraHint has no mapping and is converted. Three parameters go in and
    // two come out, in their original order.
    EXPECT_EQ(
        service.MapParameters("ButtonClicked", {{"buttonName", "play"}, {"screenName", "menu"}, {"extraHint", 1}}),
        (AnalyticsParams{{"button", "play"}, {"extra_hint", 1}}));
    // Parameter mappings belong to their event: under another event the same buttonName is only
    // converted.
    EXPECT_EQ(service.MapParameters("OtherEvent", {{"buttonName", "play"}}),
              (AnalyticsParams{{"button_name", "play"}}));
}

TEST(AnalyticsEventMapping, TheShippedConfigurationLoadsAndABrokenOneIsNamed) {
    auto shipped = AnalyticsEventMappingConfig::Load(std::filesystem::path(TestPaths::SourceDir()) / "assets" /
                                                     AnalyticsEventMappingConfig::ASSET_PATH);
    AnalyticsEventMappingService service(std::make_shared<AnalyticsEventMappingConfig>(shipped));
    // Conversion alone would give "screen_opened", so this name has to come from the loaded file.
    EXPECT_EQ(service.GetEventName("ScreenOpened"), "screen_view_custom");
    EXPECT_EQ(service.MapParameters("ScreenOpened", {{"screenName", "shop"}, {"prevScreenName", "main-menu"}}),
              (AnalyticsParams{{"screen_name", "shop"}, {"prev_screen_name", "main-menu"}}));

    // Include is a string here; Parse has to throw instead of returning a config with a guessed
    // flag.
    EXPECT_THROW(AnalyticsEventMappingConfig::Parse(R"({"events": [{"Parameters": [{"Include": "yes"}]}]})", "m.json"),
                 ZAV::Runtime::Utils::ConfigError);
}

}  // namespace
