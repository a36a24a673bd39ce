/*
 * Turns the process arguments into a CommandLineOptions record and tells the caller whether to run
 * the game or leave with an exit code. Small factories build validators that look at an option's
 * raw text; CLI11 then converts the text and stores it in the bound field. The window size goes
 * through a local string instead, because one option fills two fields. A rule that spans two
 * options is tested after the parse. Fields may already be written when a bad option is met, so
 * the options count only when no exit code comes back.
 */
#include "app/CommandLine.h"

#include "engine/core/Log.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace DiceGame {

namespace {

// CLI11's own range checks let NaN through (every comparison with it is false) and quote their bounds in
// full, DBL_MAX as hundreds of digits; these check what the game can run with and say it briefly.
CLI::Validator FiniteNumberIn(double low, double high, const std::string& bounds) {
    return CLI::Validator(
        [low, high, bounds](std::string& input) -> std::string {
            // strtod stops at the first character it can't use, so "1.5s" leaves `end` short of
            // the text's end and is refused. "1e999" becomes infinity and "nan" parses, which is
            // why the value must also be finite.
            char* end = nullptr;
            const double value = std::strtod(input.c_str(), &end);
            // The empty text needs its own test: strtod then leaves `end` at the start, which is
            // also the end.
            if (input.empty() || end != input.c_str() + input.size() || !std::isfinite(value) || value < low ||
                value > high) {
                return "must be a number " + bounds;
            }
            // An empty message is how a CLI11 validator accepts its input.
            return {};
        },
        "NUMBER");
}

// from_chars takes no leading plus, so one is skipped by hand. "+5" passes, "+" has no digits
// left, "+-5" reads as -5 and falls below 1, and 9223372036854775808 is reported as out of range.
CLI::Validator PositiveWholeNumber() {
    return CLI::Validator(
        [](std::string& input) -> std::string {
            int64_t value = 0;
            const char* first = input.data();
            const char* last = first + input.size();
            if (!input.empty() && *first == '+') ++first;
            auto [end, error] = std::from_chars(first, last, value);
            if (error != std::errc() || end != last || value < 1) {
                return "must be a whole number from 1 to " + std::to_string(INT64_MAX);
            }
            return {};
        },
        "COUNT");
}

// CLI11 reads an unsigned number through strtoull, which takes "-1", " 5" and an empty text and wraps or
// clamps what does not fit; a seed is exactly the decimal digits of one 64-bit value.
CLI::Validator WholeNumberFromZero() {
    return CLI::Validator(
        [](std::string& input) -> std::string {
            uint64_t value = 0;
            const char* first = input.data();
            const char* last = first + input.size();
            // For an unsigned type from_chars accepts neither sign nor space, so "-1" and " 5"
            // fail at once, and 18446744073709551616 is an overflow error rather than a clamped
            // value.
            auto [end, error] = std::from_chars(first, last, value);
            if (input.empty() || error != std::errc() || end != last) {
                return "must be a whole number from 0 to " + std::to_string(UINT64_MAX);
            }
            return {};
        },
        "NUMBER");
}

// An empty folder or file name would quietly mean the default folder, or no screenshot at all.
CLI::Validator NotEmpty() {
    return CLI::Validator([](std::string& input) -> std::string { return input.empty() ? "must not be empty" : ""; },
                          "");
}

// "WIDTHxHEIGHT" in whole pixels, each side within what a window and the in-memory frame can hold.
bool ParseWindowSize(const std::string& input, int& width, int& height) {
    // Only the first cross splits the text: "800x600x2" leaves "600x2" for the height, where the
    // number ends before the text does and is refused. The outputs may be written even on failure
    // ("540x99999" sets both), so use them only after true.
    const auto cross = input.find_first_of("xX");
    if (cross == std::string::npos) return false;
    auto side = [](const char* first, const char* last, int& value) {
        auto [end, error] = std::from_chars(first, last, value);
        return first != last && error == std::errc() && end == last && value >= MIN_WINDOW_SIDE &&
               value <= MAX_WINDOW_SIDE;
    };
    const char* text = input.data();
    return side(text, text + cross, width) && side(text + cross + 1, text + input.size(), height);
}

CLI::Validator WindowSize() {
    return CLI::Validator(
        [](std::string& input) -> std::string {
            int width = 0, height = 0;
            if (!ParseWindowSize(input, width, height)) {
                return "must be WIDTHxHEIGHT in pixels, each from " + std::to_string(MIN_WINDOW_SIDE) + " to " +
                       std::to_string(MAX_WINDOW_SIDE);
            }
            return {};
        },
        "WxH");
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLineOptions& options, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app{"A dice game of two boards of twelve tiles against a computer opponent.", "dicegame"};
    app.add_flag("--headless", options.headless, "Run without a window, on a fixed time step");
    app.add_option("--data-dir", options.dataDir, "Folder for saves and preferences (default: the XDG data folder)")
        ->check(NotEmpty());
    app.add_option("--frames", options.frames, "Quit after this many frames")->check(PositiveWholeNumber());
    // The lower bound is the smallest normal positive double, which is how "above 0" excludes zero
    // itself.
    app.add_option("--seconds", options.seconds, "Quit after this many seconds")
        ->check(FiniteNumberIn(std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), "above 0"));
    app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file")->check(NotEmpty());
    app.add_option("--seed", options.seed, "Seed of the game's random source")->check(WholeNumberFromZero());
    app.add_option("--log-level", options.logLevel, "Lowest log level printed: debug, info, warning, error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
    app.add_option("--time-step", options.timeStep, "Seconds per headless frame (default 1/60)")
        ->check(FiniteNumberIn(0.0001, 1.0, "from 0.0001 to 1"));
    app.add_option("--renderer", options.renderer,
                   "null (no pixels), software or accelerated (default: accelerated with a window, software headless)")
        ->check(CLI::IsMember({"null", "software", "accelerated"}));
    std::string windowSize;
    app.add_option("--window-size", windowSize, "Size of the window, or of the headless frame (default 540x960)")
        ->check(WindowSize());
    // Both help requests derive from ParseError, so their handlers must come first; otherwise
    // --help would print as an error and return 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "dicegame: " << e.what() << "\n"
            << "Run with --help for the options.\n";
        return 2;
    }
    if (!options.screenshot.empty() && options.renderer == "null") {
        // Found out only after the whole run otherwise.
        err << "dicegame: --screenshot needs pixels, which --renderer null does not draw\n";
        return 2;
    }
    // The text is empty only when the option was not given, and the fields then stay unset.
    // Otherwise the validator has already accepted it, so the result needs no test here: "800x600"
    // sets 800 and 600.
    if (!windowSize.empty()) {
        int width = 0, height = 0;
        ParseWindowSize(windowSize, width, height);
        options.windowWidth = width;
        options.windowHeight = height;
    }
    return std::nullopt;
}

}  // namespace DiceGame
