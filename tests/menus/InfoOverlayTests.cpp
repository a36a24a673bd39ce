// The title overlay's one self-hide and the leaderboard overlay's countdown, each from its template.

#include "menus/MenuHost.h"
#include "menus/overlays/LeaderboardInfoOverlay.h"
#include "menus/overlays/TitleOverlay.h"

#include <gtest/gtest.h>

namespace {

using MenuTest::MenuHost;
using ZAV::Runtime::Core::UI::Displays::Overlays::LeaderboardInfoOverlay;
using ZAV::Runtime::Core::UI::Displays::Overlays::TitleOverlay;

class InfoOverlayTest : public ::testing::Test {
protected:
    InfoOverlayTest() {
        host.config->Overlays = {{"title", ZAV::Runtime::Core::UI::TITLE_OVERLAY_TEMPLATE, 0},
                                 {"leaderboard-info", ZAV::Runtime::Core::UI::LEADERBOARD_INFO_OVERLAY_TEMPLATE, 1}};
        host.BuildScope();
        host.Initialize();
        host.Step();
    }
    // Shows an overlay by id and returns it as T. The pointer is filled by the callback during the
    // show, and it stays null if the callback does not run or the element is of another type, so
    // callers assert it first.
    template <typename T>
    T* Show(const std::string& id) {
        T* element = nullptr;
        TestSupport::Await(host, host.system->ShowAsync(id, [&](ZAV::Runtime::Services::IUIElement& e) {
            element = dynamic_cast<T*>(&e);
        }));
        return element;
    }

    MenuHost host;
};

TEST_F(InfoOverlayTest, TheTitleHidesOnceItsTimeAfterTheLastShow) {
    auto* title = Show<TitleOverlay>("title");
    ASSERT_TRUE(title);
    int closed = 0;
    auto counting = title->Closed().Subscribe([&] { ++closed; });
    host.StepSeconds(1.5);
    // The UI system does not show an element that is up again, so the second show is the overlay's own.
    TestSupport::Await(host, title->ShowAsync(false));
    // The second show came at 1.5 s, so this is 3.3 s after the first and 1.8 s after the second.
    // With the next step of 0.4 s the hide must fall between 1.8 and 2.2 s after the last show.
    host.StepSeconds(1.8);
    EXPECT_TRUE(title->IsVisible()) << "the first show's time has passed, the second's has not";
    EXPECT_EQ(closed, 0);
    host.StepSeconds(0.4);
    EXPECT_FALSE(title->IsVisible());
    EXPECT_EQ(closed, 1);
    host.StepSeconds(3.0);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(host.Lines("overlay-closed").empty()) << "the self-hide does not go through the UI system";

    // A tap on the backdrop does not close it; an early hide closes it once, with no later self-hide.
    Show<TitleOverlay>("title");
    // The tap has to land on something, otherwise staying visible would prove nothing.
    ASSERT_TRUE(host.Ui().Tap(title->GetGameObject()));
    EXPECT_TRUE(title->IsVisible());
    TestSupport::Await(host, host.system->HideAsync("title", false));
    EXPECT_EQ(closed, 2);
    Show<TitleOverlay>("title");
    TestSupport::Await(host, host.system->HideAsync("title", false));
    // Longer than the self-hide time, so a timer left running by the early hide would raise the
    // count to 4.
    host.StepSeconds(3.0);
    EXPECT_EQ(closed, 3);
}

TEST(LeaderboardInfoOverlayFormat, RemainingTimes) {
    using Span = LeaderboardInfoOverlay::Span;
    // Hours run on past 24 instead of turning into days: 26 * 3600 + 5 * 60 + 7 = 93907 seconds
    // reads "26:05:07". Negative spans are held at zero.
    const struct {
        Span remaining;
        const char* shown;
    } cases[] = {
        {Span{26 * 3600 + 5 * 60 + 7}, "26:05:07"},
        {Span{0}, "00:00:00"},
        {Span{-5}, "00:00:00"},
        {Span{59}, "00:00:59"},
        {Span{100 * 3600}, "100:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(LeaderboardInfoOverlay::FormatRemainingTime(c.remaining), c.shown);
}

TEST_F(InfoOverlayTest, TheLeaderboardCountsDownEverySecondAndStopsAtTheEnd) {
    auto* board = Show<LeaderboardInfoOverlay>("leaderboard-info");
    ASSERT_TRUE(board);
    auto now = LeaderboardInfoOverlay::Clock::time_point{} + std::chrono::hours(1000);
    // The overlay reads the time from this variable, so it stands still unless the test moves it.
    board->SetClock([&] { return now; });
    auto remaining = [&] { return host.Ui().ReadText("Window/Remaining/Time"); };

    board->SetContent(std::nullopt, LeaderboardInfoOverlay::Span{26 * 3600 + 5 * 60 + 7});
    EXPECT_EQ(remaining(), "26:05:07");
    EXPECT_EQ(host.Ui().ReadText("Window/Description"), "");
    // Both are moved: the clock decides the value shown, and the stepped frames let the overlay
    // refresh it.
    now += std::chrono::seconds(1);
    host.StepSeconds(1.0);
    EXPECT_EQ(remaining(), "26:05:06");

    board->SetContent(std::string("Top players this week"), LeaderboardInfoOverlay::Span{-30});
    EXPECT_EQ(remaining(), "00:00:00");
    EXPECT_EQ(host.Ui().ReadText("Window/Description"), "Top players this week");
    EXPECT_TRUE(board->IsCountingDown());
    // The clock is not moved here. The end time already lies 30 seconds back, so the first
    // one-second tick ends the countdown.
    host.StepSeconds(1.05);
    EXPECT_FALSE(board->IsCountingDown()) << "a negative span ends after its first second";

    // A fresh span of 10 seconds, so the stop checked below can only come from the closing and not
    // from the time running out.
    board->SetContent(std::string("x"), LeaderboardInfoOverlay::Span{10});
    host.eventLog.lines.clear();
    ASSERT_TRUE(host.Ui().Tap("Window/CloseButton"));
    host.StepSeconds(0.5);
    EXPECT_EQ(host.Lines("button-clicked"), std::vector<std::string>{"button-clicked close_button leaderboard-info"});
    EXPECT_FALSE(board->IsVisible());
    EXPECT_FALSE(board->IsCountingDown());
}

}  // namespace
