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
            char* end = nullptr;
            const double value = std::strtod(input.c_str(), &end);
            if (input.empty() || end != input.c_str() + input.size() || !std::isfinite(value) || value < low ||
                value > high) {
                return "must be a number " + bounds;
            }
            return {};
        },
        "NUMBER");
}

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

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLineOptions& options, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app{"A dice game of two boards of twelve tiles against a computer opponent.", "dicegame"};
    app.add_flag("--headless", options.headless, "Run without a window, on a fixed time step");
    app.add_option("--data-dir", options.dataDir, "Folder for saves and preferences (default: the XDG data folder)");
    app.add_option("--frames", options.frames, "Quit after this many frames")->check(PositiveWholeNumber());
    app.add_option("--seconds", options.seconds, "Quit after this many seconds")
        ->check(FiniteNumberIn(std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), "above 0"));
    app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file");
    app.add_option("--seed", options.seed, "Seed of the game's random source");
    app.add_option("--log-level", options.logLevel, "Lowest log level printed: debug, info, warning, error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
    app.add_option("--time-step", options.timeStep, "Seconds per headless frame (default 1/60)")
        ->check(FiniteNumberIn(0.0001, 1.0, "from 0.0001 to 1"));
    app.add_option("--renderer", options.renderer,
                   "null (no pixels), software or accelerated (default: accelerated with a window, software headless)")
        ->check(CLI::IsMember({"null", "software", "accelerated"}));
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
    return std::nullopt;
}

}  // namespace DiceGame
