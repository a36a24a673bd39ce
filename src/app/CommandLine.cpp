#include "app/CommandLine.h"

#include "engine/core/Log.h"

#include <CLI/CLI.hpp>
#include <ostream>

namespace DiceGame {

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLineOptions& options, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app{"A dice game of two boards of twelve tiles against a computer opponent.", "dicegame"};
    app.add_flag("--headless", options.headless, "Run without a window, on a fixed time step");
    app.add_option("--data-dir", options.dataDir, "Folder for saves and preferences (default: the XDG data folder)");
    app.add_option("--frames", options.frames, "Quit after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--seconds", options.seconds, "Quit after this many seconds")->check(CLI::PositiveNumber);
    app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file");
    app.add_option("--seed", options.seed, "Seed of the game's random source");
    app.add_option("--log-level", options.logLevel, "Lowest log level printed: debug, info, warning, error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
    app.add_option("--time-step", options.timeStep, "Seconds per headless frame (default 1/60)")
        ->check(CLI::Range(0.0001, 1.0));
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
