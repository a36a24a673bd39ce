#pragma once
// The real game as a child process, headless, on a data folder: started, watched until a line of its
// output shows, then signalled as a player's system does, and waited for. It runs through the shell, so
// that a test can wrap it (a private mount namespace) and script the signals.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

struct GameProcessRun {
    int status = -1;          // as std::system gives it
    std::string output;       // stdout and stderr
    double quitSeconds = -1;  // from the first signal to the end of the process
    bool Exited(int code) const;
    // The start got through the loading scene: the state of the scene after it was entered.
    bool ReachedTheNextScene() const;
};

struct GameProcessOptions {
    // Put before the game on its command line, run through env: variable assignments, or a launcher
    // such as nohup.
    std::string prefix;
    // Extended regular expressions; the signals go as soon as the output matches one of them, or when the
    // game has ended, or after ten seconds. By default: the state of the scene after the loading scene.
    std::vector<std::string> waitFor{"FSM. Enter In-Game", "FSM. Enter Main Menu"};
    // Shell commands that signal the game, whose process id is $pid.
    std::string signal = "kill -HUP $pid";
    // Turns the shell commands into the script that runs them.
    std::function<std::string(const std::string&)> wrap;
};

// A game still running 70 s after its start is killed, so that a hang fails the test instead of
// stopping it.
GameProcessRun RunGameProcess(const std::filesystem::path& scratch, const std::string& dataDir,
                              const GameProcessOptions& options = {});

}  // namespace TestSupport
