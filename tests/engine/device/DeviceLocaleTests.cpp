/*
 * Runs a table of environments through the locale functions, with a map in place of the process
 * environment, and checks the tag and the bare language.
 */
#include "engine/device/DeviceLocale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The lookup owns its copy of the map, so the pointers it returns live as long as it does. An
// absent variable answers null, an empty one "".
Engine::EnvironmentLookup Env(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    };
}

TEST(DeviceLocale, PosixPrecedenceAndNamesBecomeLanguageTags) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string tag, language;
    };
    // An empty LC_ALL is passed over, but POSIX there settles the answer although LANG names
    // German.
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "de-DE", "de"},
        {{{"LC_ALL", "tr_TR.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "en_US"}}, "tr-TR", "tr"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "it_IT@euro"}, {"LANG", "en_US"}}, "it-IT", "it"},
        {{{"LANG", "C.UTF-8"}}, "", ""},
        {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, "", ""},
        {{{"LANG", "fr"}}, "fr", "fr"},
        {{{"LANG", "../../etc"}}, "", ""},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        const auto env = Env(c.env);
        EXPECT_EQ(Engine::DeviceLanguageTag(env), c.tag) << Engine::DeviceLocaleName(env);
        EXPECT_EQ(Engine::DeviceLanguage(env), c.language) << Engine::DeviceLocaleName(env);
    }
}

}  // namespace
