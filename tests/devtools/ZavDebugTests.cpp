/*
 * Drives the static ZavDebug interface and compares what it sends to a log handler with what it
 * keeps in its ring of recent lines. A message is first checked against the visible categories and
 * blocked tags, then wrapped in style, format, colour, size and tag, and the finished text goes
 * both to the handler and to the ring. The fixture installs a recording handler in place of the
 * engine log, so tests can compare exact texts, kinds and contexts. A few overloads skip the
 * filter, the wrapping and the ring, and have their own test.
 */
#include "devtools/logging/ZavDebug.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZAV::Debugging;

// One call to LogFormat, with the views copied into strings because a string_view need not outlive
// the call. The defaulted comparison covers all four fields, so whole vectors can be compared;
// context is compared by address.
struct Recorded {
    LogType type;
    const Engine::Object* context;
    std::string format;
    std::string message;
    bool operator==(const Recorded&) const = default;
};

class RecordingHandler final : public ILogHandler {
public:
    void LogFormat(LogType type, const Engine::Object* context, std::string_view format,
                   std::string_view message) override {
        lines.push_back({type, context, std::string(format), std::string(message)});
    }
    void LogException(const std::exception_ptr& exception, const Engine::Object* context) override {
        exceptions.push_back(exception);
        // Pushed together with the exception, so the same index in both vectors belongs to one
        // call.
        exceptionContexts.push_back(context);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.message);
        return out;
    }
    std::vector<Recorded> lines;
    std::vector<std::exception_ptr> exceptions;
    std::vector<const Engine::Object*> exceptionContexts;
};

class FakeObject final : public Engine::Object {};

// The logger is process-wide: every test starts from its class defaults and an empty ring.
class ZavDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZavDebug::ResetAllSettings();
        ZavDebug::ResetBlockedTags();
        ZavDebug::ResetLogs();
        ZavDebug::SetOriginalLogHandler(&handler);
    }
    void TearDown() override {
        // The logger was given a raw pointer to the fixture's handler, so it must let go of it
        // before the fixture is destroyed.
        ZavDebug::SetOriginalLogHandler(nullptr);
        ZavDebug::ResetAllSettings();
        ZavDebug::ResetBlockedTags();
        ZavDebug::ResetLogs();
    }
    static std::vector<std::string> Recent(int n) { return ZavDebug::GetRecentLogs(n).ToVector(); }
    // Both ends are included: Numbers(45, 54) gives ten strings.
    static std::vector<std::string> Numbers(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
        return out;
    }
    RecordingHandler handler;
};

TEST_F(ZavDebugTest, RingKeepsTheLast256LinesAndYieldsTheOldestFirst) {
    EXPECT_EQ(ZavDebug::GetLogs(), "");
    // With 300 lines and 256 slots, the first 44 are overwritten, so the oldest line left is 300 -
    // 256 + 1 = 45.
    for (int i = 1; i <= 300; ++i) ZavDebug::Log(i);

    EXPECT_EQ(Recent(256), Numbers(45, 300));
    // Fewer than held: the oldest ones, the newest are left out.
    EXPECT_EQ(Recent(10), Numbers(45, 54));
    // Lines are joined with a newline between them and none at the end.
    EXPECT_EQ(ZavDebug::GetLogs(3), "45\n46\n47");
    EXPECT_TRUE(Recent(0).empty());
    // A negative count is treated like zero and yields nothing.
    EXPECT_TRUE(Recent(-5).empty());

    ZavDebug::ResetLogs();
    EXPECT_TRUE(Recent(256).empty());
    EXPECT_EQ(ZavDebug::GetLogs(), "");
}

TEST_F(ZavDebugTest, RecentLogsFixesItsWindowAtTheStartAndReadsEachSlotWhenReached) {
    ZavDebug::Log("a");
    ZavDebug::Log("b");
    // Nothing is read yet: the returned range is lazy, which is why "c", logged after this call,
    // is still seen.
    auto recent = ZavDebug::GetRecentLogs();
    ZavDebug::Log("c");  // before the pass begins: part of the window
    // begin() fixes how many lines this pass covers, here three, so "d" does not lengthen it.
    // ToVector below starts a new pass and gets four.
    auto it = recent.begin();
    ZavDebug::Log("d");  // after: outside the window
    std::vector<std::string> seen;
    for (; it != recent.end(); ++it) seen.push_back(*it);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    // A second pass is a new enumeration.
    EXPECT_EQ(recent.ToVector(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(ZavDebugTest, RingHoldsLinesAsOutputAndDumpGoesStraightToTheHandler) {
    ZavDebug::Log("Hi", {.color = TextColor::Green, .tag = "ui"});
    ZavDebug::DumpLogs();
    ASSERT_EQ(handler.Messages().size(), 2u);
    // The tag stays outside the colour markup, at the very front of the line.
    EXPECT_EQ(handler.Messages()[0], "#ui# <color=#24D700>Hi</color>");
    // The dump sends the stored text as it is; if it went through Log again, the line would be
    // wrapped a second time.
    EXPECT_EQ(handler.Messages()[1], handler.Messages()[0]);
    // Dumped lines are not recorded again.
    EXPECT_EQ(Recent(256).size(), 1u);
}

TEST_F(ZavDebugTest, FiltersByCategoryAndBlockedMarkersInTheText) {
    struct Case {
        const char* name;
        std::vector<LogCategory> visible;
        std::vector<std::string> blocked;
        std::string message;
        LogOptions options;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"visible category", {LogCategory::Important}, {}, "x", {.category = LogCategory::Important}, {"x"}},
        {"hidden category", {LogCategory::Important}, {}, "x", {}, {}},
        {"blocked marker in the text", {}, {"net"}, "a #net# b", {}, {}},
        {"tag argument is not compared with the blocked tags", {}, {"net"}, "plain", {.tag = "net"}, {"#net# plain"}},
        {"marker needs both signs", {}, {"net"}, "a #net b", {}, {"a #net b"}},
        {"blocked test is case-sensitive", {}, {"net"}, "#NET#", {}, {"#NET#"}},
        {"any entry of the list blocks", {}, {"ui", "net"}, "#net#", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one handler and one ring, so both are emptied to keep the lines of one
        // case out of the next.
        handler.lines.clear();
        ZavDebug::ResetLogs();
        // An empty visible list in the table stands for the default categories. It does not mean
        // that nothing is visible; that setting is covered by a separate test.
        if (!c.visible.empty())
            ZavDebug::SetVisibleLogCategory(std::make_shared<std::vector<LogCategory>>(c.visible));
        else
            ZavDebug::ResetVisibleLogCategory();
        // Set for each case, even when empty, so that no blocked tag survives from the case
        // before.
        ZavDebug::SetBlockedTags(std::make_shared<std::vector<std::string>>(c.blocked));
        ZavDebug::Log(std::string_view(c.message), c.options);
        EXPECT_EQ(handler.Messages(), c.expected);
        EXPECT_EQ(Recent(256), c.expected) << "only accepted lines reach the ring";
    }
}

TEST_F(ZavDebugTest, WrapsStyleInnermostThenFormatColourSizeAndTagInFront) {
    struct Case {
        LogOptions options;
        std::string expected;
    };
    const std::string lines = "////////////////////-------------------- ";
    const std::string linesEnd = " --------------------////////////////////";
    const std::vector<Case> cases = {
        {{}, "Hi"},
        {{.style = LogStyle::Lines, .color = TextColor::Red}, "<color=#CB1003>" + lines + "Hi" + linesEnd + "</color>"},
        {{.style = LogStyle::Stars},
         "////////////////////******************** Hi ********************////////////////////"},
        {{.format = TextFormat::Bold_Italic, .size = TextSize::Small}, "<size=10><b><i>Hi</i></b></size>"},
        {{.format = TextFormat::Italic, .color = TextColor::Blue, .size = TextSize::Large, .tag = "t"},
         "#t# <size=20><color=#0495CA><i>Hi</i></color></size>"},
        {{.format = TextFormat::Bold, .color = TextColor::Yellow}, "<color=#D9D506><b>Hi</b></color>"},
    };
    // No current setting is changed in this test, so an option left out of a row adds no markup.
    // The row with Lines and Red shows the nesting: the style surrounds "Hi" first, and the colour
    // then encloses the decorated text.
    for (const auto& c : cases) {
        handler.lines.clear();
        ZavDebug::Log("Hi", c.options);
        ASSERT_EQ(handler.Messages().size(), 1u);
        EXPECT_EQ(handler.Messages()[0], c.expected);
    }
}

TEST_F(ZavDebugTest, CurrentSettingsApplyWhereAnArgumentIsLeftEmpty) {
    ZavDebug::SetTextFormat(TextFormat::Bold);
    ZavDebug::SetTextColor(TextColor::Green);
    ZavDebug::Log("a");
    // An explicit Default is not the same as an empty option: it overrides the current Bold, while
    // the colour, left empty, still falls back to Green.
    ZavDebug::Log("b", {.format = TextFormat::Default});
    // Passing a context, even a null one, selects the overload that applies the current settings;
    // the form with a lone LogObject does not.
    ZavDebug::Log(LogObject("c"), nullptr);
    EXPECT_EQ(handler.Messages(),
              (std::vector<std::string>{"<color=#24D700><b>a</b></color>", "<color=#24D700>b</color>",
                                        "<color=#24D700><b>c</b></color>"}));
}

TEST_F(ZavDebugTest, NoVisibleCategoryDropsEverythingButTheUnfilteredForms) {
    // An empty list hides each category, so whatever still arrives has not been filtered by
    // category.
    ZavDebug::SetVisibleLogCategory(std::make_shared<std::vector<LogCategory>>());
    ZavDebug::SetTextFormat(TextFormat::Bold);
    ZavDebug::Log("styled");
    ZavDebug::LogWarning(3);
    // Filtered despite the null context, because the two-argument form is the one that takes the
    // normal route.
    ZavDebug::Log(LogObject("plain"), nullptr);
    ZavDebug::LogFormat("{0}", {"format"});
    ZavDebug::LogException(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_TRUE(handler.lines.empty());
    EXPECT_TRUE(handler.exceptions.empty());

    // From here on, the calls pass a lone LogObject. They reach the handler although no category
    // is visible, and "u1" arrives without bold tags although Bold is the current format.
    ZavDebug::Log(LogObject("u1"));
    ZavDebug::LogWarning(LogObject::Null());
    ZavDebug::LogError(LogObject("u3"));
    EXPECT_EQ(handler.lines, (std::vector<Recorded>{{LogType::Default, nullptr, "{0}", "u1"},
                                                    {LogType::Warning, nullptr, "{0}", "null"},
                                                    {LogType::Error, nullptr, "{0}", "u3"}}));
    // Neither the dropped lines nor the unfiltered ones are recorded in the ring.
    EXPECT_TRUE(Recent(256).empty());
}

TEST_F(ZavDebugTest, ResetAllSettingsKeepsTheBlockedTags) {
    ZavDebug::SetBlockedTags(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"net"}));
    ZavDebug::SetLogStyle(LogStyle::Stars);
    ZavDebug::SetTextSize(TextSize::Large);
    ZavDebug::SetVisibleLogCategory(std::make_shared<std::vector<LogCategory>>());
    ZavDebug::ResetAllSettings();

    EXPECT_EQ(ZavDebug::CurrentStyle(), LogStyle::Default);
    EXPECT_EQ(ZavDebug::CurrentTextSize(), TextSize::Default);
    EXPECT_EQ(ZavDebug::VisibleLogCategories()->size(), 3u);
    // Text blocked before the reset must still be blocked after it, while "shown" proves that the
    // emptied category list was restored.
    ZavDebug::Log("#net# still blocked");
    ZavDebug::Log("shown");
    EXPECT_EQ(handler.Messages(), (std::vector<std::string>{"shown"}));
}

TEST_F(ZavDebugTest, OutputKindsContextsAndMessageTexts) {
    FakeObject context;
    ZavDebug::Log(true);
    ZavDebug::LogWarning(1.5f);
    ZavDebug::LogError(-7);
    ZavDebug::LogWarning(LogObject::Null(), &context);
    ZavDebug::LogAssertion(LogObject("assert"), &context);
    // Placeholders are filled by index and doubled braces become single ones, so "{0} of {1}
    // {{ok}}" with "3" and "4" gives "3 of 4 {ok}".
    ZavDebug::LogErrorFormat(&context, "{0} of {1} {{ok}}", {"3", "4"});
    ZavDebug::LogAssertionFormat("{1}{0}", {"b", "a"});
    // The handler gets "{0}" as the format even for the format calls, because the text is already
    // finished in message. Assertions arrive with the Error type.
    EXPECT_EQ(handler.lines, (std::vector<Recorded>{
                                 {LogType::Default, nullptr, "{0}", "True"},
                                 {LogType::Warning, nullptr, "{0}", "1.5"},
                                 {LogType::Error, nullptr, "{0}", "-7"},
                                 {LogType::Warning, &context, "{0}", "null"},
                                 {LogType::Error, &context, "{0}", "assert"},
                                 {LogType::Error, &context, "{0}", "3 of 4 {ok}"},
                                 {LogType::Error, nullptr, "{0}", "ab"},
                             }));
}

TEST_F(ZavDebugTest, ExceptionsAreFilteredByTheirTextAndOutputAsExceptions) {
    FakeObject context;
    auto original = std::make_exception_ptr(std::runtime_error("disk #io# failed"));
    ZavDebug::LogException(original, &context);
    ZavDebug::SetBlockedTags(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"io"}));
    // The same exception as before, now dropped because its what() text contains "#io#". Of the
    // three calls, two therefore reach the handler.
    ZavDebug::LogException(original, &context);
    ZavDebug::LogException("made", {.format = TextFormat::Italic});

    ASSERT_EQ(handler.exceptions.size(), 2u);
    // Two exception_ptr values are equal only when they refer to the same exception object, so a
    // rebuilt exception with the same text would fail here.
    EXPECT_EQ(handler.exceptions[0], original) << "the exception object itself is output";
    EXPECT_EQ(handler.exceptionContexts[0], &context);
    try {
        // An exception_ptr gives no direct access to its object, so it is thrown again to read the
        // text. The string overload puts the styled text into the exception it makes.
        std::rethrow_exception(handler.exceptions[1]);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "<i>made</i>");
    }
    // The first text contains the tag that is blocked now, but it was recorded before the tag was
    // set; blocking does not remove older lines.
    EXPECT_EQ(Recent(256), (std::vector<std::string>{"disk #io# failed", "<i>made</i>"}));
}

TEST_F(ZavDebugTest, WithoutAHandlerLinesGoToTheEngineLog) {
    // A null handler is a valid setting: output then falls back to the engine log, with the
    // styling still applied.
    ZavDebug::SetOriginalLogHandler(nullptr);
    Engine::LogCapture log;
    ZavDebug::Log("info", {.format = TextFormat::Bold});
    ZavDebug::LogWarning("warn");
    ZavDebug::LogError("err");
    ZavDebug::LogException("bad");
    EXPECT_TRUE(log.Contains(Engine::LogKind::Log, "<b>info</b>"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "warn"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "err"));
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Exception, "bad"));
}

}  // namespace
