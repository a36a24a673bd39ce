/*
 * Checks the command line from both ends. The first tests call the parser directly, through a
 * helper that supplies the program name and captures what is printed, and look at the returned
 * code and the filled options. The Smoke tests build a shell command for the real executable, run
 * it headless on a temporary data folder, and judge it by its exit status and by what it leaves
 * behind: a screenshot, its output or the folder's contents.
 */
#include "app/CommandLine.h"
#include "engine/core/DataFolderLock.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "support/BuildPaths.h"
#include "support/TestApp.h"

namespace {

// An empty result means the options were accepted and the game should go on; a number is the code
// to exit with. `args` is a copy, so putting the program name in front leaves the caller's list as
// it was. `options` is the caller's own object, so values from an earlier call stay in it unless
// this one overwrites them.
std::optional<int> Parse(std::vector<const char*> args, DiceGame::CommandLineOptions& options,
                         std::string* err = nullptr) {
    args.insert(args.begin(), "dicegame");
    std::ostringstream out, errors;
    auto code = DiceGame::ParseCommandLine(static_cast<int>(args.size()), args.data(), options, out, errors);
    if (err) *err = errors.str();
    return code;
}

TEST(CommandLine, ParsesEveryOption) {
    DiceGame::CommandLineOptions o;
    EXPECT_EQ(Parse({"--headless", "--data-dir", "/tmp/x", "--frames", "3", "--seconds", "1.5", "--screenshot", "a.png",
                     "--seed", "42", "--log-level", "warning", "--time-step", "0.02", "--renderer", "software",
                     "--window-size", "1280x720"},
                    o),
              std::nullopt);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.frames, 3);
    EXPECT_EQ(o.seconds, 1.5);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.logLevel, "warning");
    EXPECT_DOUBLE_EQ(o.timeStep, 0.02);
    EXPECT_EQ(o.renderer, "software");
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 720);
}

TEST(CommandLine, BadOptionsExitWithTwoAndAShortMessage) {
    // Several rows sit just past a limit: 9223372036854775808 is INT64_MAX + 1,
    // 18446744073709551616 is UINT64_MAX + 1, and 319 and 4097 are one outside the 320 and 4096
    // accepted below. NaN has its own rows because it compares false with every bound, and the
    // seeds "-1" and " 5" because the C library's unsigned conversions take both.
    for (std::vector<const char*> args :
         std::vector<std::vector<const char*>>{{"--bogus"},
                                               {"--headless=banana"},
                                               {"--frames", "x"},
                                               {"--frames", "0"},
                                               {"--frames", "9223372036854775808"},
                                               {"--frames", "1e3"},
                                               {"--log-level", "loud"},
                                               {"--time-step", "5"},
                                               {"--time-step", "nan"},
                                               {"--seconds", "nan"},
                                               {"--seconds", "inf"},
                                               {"--seconds", "-1"},
                                               {"--seconds", "0"},
                                               {"--seconds"},
                                               {"--seed", "x"},
                                               {"--seed", "-1"},
                                               {"--seed", " 5"},
                                               {"--seed", ""},
                                               {"--seed", "18446744073709551616"},
                                               {"--renderer", "gpu"},
                                               {"--data-dir", ""},
                                               {"--screenshot", ""},
                                               {"--renderer", "null", "--screenshot", "a.png"},
                                               {"--window-size", ""},
                                               {"--window-size", "1280"},
                                               {"--window-size", "1280x"},
                                               {"--window-size", "x720"},
                                               {"--window-size", "1280x720x2"},
                                               {"--window-size", "1280 x 720"},
                                               {"--window-size", "+1280x720"},
                                               {"--window-size", "-1280x720"},
                                               {"--window-size", "319x720"},
                                               {"--window-size", "1280x4097"},
                                               {"--window-size", "99999999999x720"},
                                               {"extra"}}) {
        DiceGame::CommandLineOptions o;
        std::string err;
        std::string shown;
        // The quotes keep an empty argument or a leading space visible in a failure: the row with
        // an empty seed shows as '--seed' ''.
        for (const char* arg : args) shown += std::string(shown.empty() ? "" : " ") + "'" + arg + "'";
        EXPECT_EQ(Parse(args, o, &err), 2) << shown;
        EXPECT_NE(err.find("dicegame:"), std::string::npos) << shown;
        EXPECT_LT(err.size(), 200u) << shown << ": " << err;
    }
    // One object serves all the calls below, so each expectation must follow the call that sets
    // its value.
    DiceGame::CommandLineOptions o;
    EXPECT_EQ(Parse({"--frames", "9223372036854775807", "--seconds", "1e300", "--seed", "18446744073709551615"}, o),
              std::nullopt);
    EXPECT_EQ(o.frames, INT64_MAX);
    EXPECT_EQ(o.seed, UINT64_MAX);
    // The seed still holds UINT64_MAX from the call before, so reading 0 proves that zero was
    // stored and not taken for "no seed given".
    EXPECT_EQ(Parse({"--seed", "0"}, o), std::nullopt);
    EXPECT_EQ(o.seed, 0u);
    // The smallest width with the largest height; a capital X separates them as well.
    EXPECT_EQ(Parse({"--window-size", "320X4096"}, o), std::nullopt);
    EXPECT_EQ(o.windowWidth, 320);
    EXPECT_EQ(o.windowHeight, 4096);
    // Help is a finished run, not an error: it gives exit code 0 instead of the empty result that
    // would start the game.
    EXPECT_EQ(Parse({"--help"}, o), 0);
}

// The real executable, headless, writes a screenshot of the table.
TEST(Smoke, HeadlessScreenshotShowsTheTable) {
    TestSupport::TempFolder folder;
    auto png = folder.Path() / "shot.png";
    std::string command = std::string(TestPaths::Executable()) +
                          " --headless --frames 3 --log-level error --data-dir " + (folder.Path() / "data").string() +
                          " --screenshot " + png.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    SDL_Surface* raw = IMG_Load(png.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order in memory on any machine, so the first three bytes of a pixel
    // are red, green and blue whatever format the PNG loaded as.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);
    auto pixel = [&](int x, int y) {
        // Rows are `pitch` bytes apart, which can be more than width * 4.
        const auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto centre = pixel(270, 700);
    EXPECT_GT(centre[1], centre[0] + 40) << "the felt is green";
    // Counts changes between neighbouring samples, 120 of them down the middle column, not unique
    // colours. The impossible -1 start makes the first sample count, so a frame of one colour
    // gives 1.
    int distinct = 0;
    std::array<int, 3> last{-1, -1, -1};
    for (int y = 0; y < 960; y += 8) {
        auto p = pixel(270, y);
        if (p != last) ++distinct;
        last = p;
    }
    EXPECT_GT(distinct, 10) << "the frame is not blank";
    SDL_FreeSurface(shot);
}

// The size asked for is the size of the frame a headless run draws.
TEST(Smoke, WindowSizeSetsTheHeadlessFrame) {
    TestSupport::TempFolder folder;
    auto png = folder.Path() / "shot.png";
    std::string command = std::string(TestPaths::Executable()) +
                          " --headless --frames 3 --log-level error --window-size 1280x720 --data-dir " +
                          (folder.Path() / "data").string() + " --screenshot " + png.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Only the size is read here, so the pixels need no conversion.
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    SDL_FreeSurface(shot);
}

// A closed terminal sends SIGHUP: the game quits through its pause and quit path and exits normally.
TEST(Smoke, HangUpEndsTheGameThroughItsQuitPath) {
    TestSupport::TempFolder folder;
    const auto data = folder.Path() / "data";
    const auto lock = data / Engine::DataFolderLock::FILE_NAME;
    // The lock file gets the game's pid once its signal handlers are in place.
    std::string command =
        "(" + std::string(TestPaths::Executable()) + " --headless --seconds 1e9 --log-level error --data-dir " +
        data.string() + " & pid=$!; i=0; while ! grep -q . " + lock.string() +
        " 2>/dev/null && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done; kill -HUP $pid; wait $pid)";
    // The loop waits at most 1200 * 0.05 = 60 seconds for the lock file to have content. The last
    // command is `wait`, so the status is the game's own: had the signal killed it, the shell
    // would report 128 + 1 = 129.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Smoke, ASecondGameOnTheSameDataFolderSaysSoAndLeavesItAlone) {
    TestSupport::TempFolder folder;
    const auto data = folder.Path() / "data";
    std::filesystem::create_directories(data);
    // The test itself holds the lock in place of a first game, and must keep it until the second
    // has exited.
    Engine::DataFolderLock running(data);
    // Kept outside the data folder, so that it doesn't turn up in the listing below.
    const auto output = folder.Path() / "output.txt";
    std::string command = std::string(TestPaths::Executable()) + " --headless --frames 3 --data-dir " + data.string() +
                          " > " + output.string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(output);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("already running on the data folder"), std::string::npos) << text;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        names.push_back(entry.path().filename().string());
    // An exact match: a single preferences, save or log file written by the refused game would
    // fail it.
    EXPECT_EQ(names, std::vector<std::string>{Engine::DataFolderLock::FILE_NAME});
}

}  // namespace
