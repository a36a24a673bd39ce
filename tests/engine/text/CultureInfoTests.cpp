/*
 * Checks culture lookup, casing and number formatting against tables of literal results. The same
 * input often appears under several cultures, so a result that ignored the culture would fail at
 * least one row.
 */
#include "engine/text/CultureInfo.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// An unknown tag is recorded as a failure, but English is returned so that the remaining rows
// still run.
Engine::CultureInfo Culture(const char* tag) {
    auto culture = Engine::CultureInfo::Find(tag);
    EXPECT_TRUE(culture) << tag;
    return culture ? *culture : Engine::CultureInfo::English();
}

TEST(CultureInfo, AcceptsRealCulturesOnly) {
    EXPECT_EQ(Culture("de-DE").Name(), "de-DE");
    EXPECT_EQ(Culture("tr-TR").Name(), "tr-TR");
    EXPECT_EQ(Culture("zh-TW").Name(), "zh-TW");
    for (const char* bad : {"", "xx-YY", "en-QQ", "not a culture", "de_DE!", "qqq"}) {
        EXPECT_FALSE(Engine::CultureInfo::Find(bad)) << bad;
    }
}

TEST(CultureInfo, CasingFollowsTheCulture) {
    struct Case {
        const char* culture;
        const char* text;
        const char* upper;
        const char* lower;
        const char* title;
    };
    // Turkish pairs i with İ and ı with I, so "istanbul" becomes "İSTANBUL" there and "ISTANBUL"
    // in English. ß grows to SS in upper case. Title case leaves words written wholly in capitals
    // alone (VIP, STOP) but recases mixed ones: "mIxEd" becomes "Mixed".
    const Case cases[] = {
        {"en-US", "daily bonus", "DAILY BONUS", "daily bonus", "Daily Bonus"},
        {"en-US", "VIP offer for you", "VIP OFFER FOR YOU", "vip offer for you", "VIP Offer For You"},
        {"en-US", "don't STOP mIxEd", "DON'T STOP MIXED", "don't stop mixed", "Don't STOP Mixed"},
        {"tr-TR", "istanbul ılık", "İSTANBUL ILIK", "istanbul ılık", "İstanbul Ilık"},
        {"tr-TR", "IŞIK İÇİN", "IŞIK İÇİN", "ışık için", "IŞIK İÇİN"},
        {"tr-TR", "iNDİRİM", "İNDİRİM", "indirim", "İndirim"},
        {"en-US", "istanbul", "ISTANBUL", "istanbul", "Istanbul"},
        {"de-DE", "straße GRÖSSE", "STRASSE GRÖSSE", "straße grösse", "Straße GRÖSSE"},
        {"de-DE", "10 münzen-paket", "10 MÜNZEN-PAKET", "10 münzen-paket", "10 Münzen-Paket"},
    };
    for (const auto& c : cases) {
        const auto culture = Culture(c.culture);
        EXPECT_EQ(culture.ToUpper(c.text), c.upper) << c.culture << " " << c.text;
        EXPECT_EQ(culture.ToLower(c.text), c.lower) << c.culture << " " << c.text;
        EXPECT_EQ(culture.ToTitleCase(c.text), c.title) << c.culture << " " << c.text;
    }
}

TEST(CultureInfo, NumberFormats) {
    struct Case {
        const char* culture;
        double value;
        const char* format;
        const char* expected;
    };
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3 and 0.125 gives 0,13. A bare "N"
    // means two decimals.
    const Case cases[] = {
        {"en-US", 1234567, "N0", "1,234,567"},
        {"de-DE", 1234567, "N0", "1.234.567"},
        {"en-US", 1234.5678, "N2", "1,234.57"},
        {"de-DE", 1234.5678, "N2", "1.234,57"},
        {"en-US", 2.5, "N0", "3"},
        {"en-US", -2.5, "N0", "-3"},
        {"en-US", 1000, "N", "1,000.00"},
        {"de-DE", 0.125, "N2", "0,13"},
        {"es-ES", 1234, "N0", "1.234"},
        {"tr-TR", 9999.5, "N1", "9.999,5"},
    };
    for (const auto& c : cases) {
        // The fallback matches no expected value, so a rejected format shows up as a mismatch.
        EXPECT_EQ(Culture(c.culture).FormatNumber(c.value, c.format).value_or("<none>"), c.expected)
            << c.culture << " " << c.value << " " << c.format;
    }
    // Stands in for the environment, so the result does not depend on the machine running the
    // test. Only LANG is set, and its "de_DE.UTF-8" form must lead to German.
    const auto german = [](const char* name) -> const char* {
        return std::string_view(name) == "LANG" ? "de_DE.UTF-8" : nullptr;
    };
    EXPECT_EQ(Engine::CultureInfo::Current(german).FormatNumber(1500, 0), "1.500");
    // Every variable names an unknown locale here, and the result falls back to en-US.
    EXPECT_EQ(Engine::CultureInfo::Current([](const char*) -> const char* { return "xx_QQ"; }).Name(), "en-US");
    // A format is N with an optional digit count and nothing after it; a count of 16 is already
    // refused.
    for (const char* bad : {"", "X2", "N-1", "N16", "N2x"}) {
        EXPECT_FALSE(Engine::CultureInfo::English().FormatNumber(1, bad)) << bad;
    }
}

}  // namespace
