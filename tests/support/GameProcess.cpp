/*
 * Runs the game from a generated shell script and turns what the script leaves behind into a
 * GameProcessRun. The script writes the game's output and two timestamps into the scratch folder.
 * RunGameProcess reads them back once std::system returns, so a scratch folder serves one run at a
 * time.
 */
#include "support/GameProcess.h"

#include "support/BuildPaths.h"

#include <sys/wait.h>

#include <fstream>
#include <iterator>

namespace TestSupport {

namespace {
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

// False when the shell itself died of a signal. The script exits with the code from wait, so a
// game killed after 70 s shows up as 137 (128 + 9).
bool GameProcessRun::Exited(int code) const {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

bool GameProcessRun::ReachedTheNextScene() const {
    return output.find("[FSM] Enter In-Game") != std::string::npos ||
           output.find("[FSM] Enter Main Menu") != std::string::npos;
}

GameProcessRun RunGameProcess(const std::filesystem::path& scratch, const std::string& dataDir,
                              const GameProcessOptions& options) {
    const std::string output = (scratch / "output.txt").string();
    const std::string signalled = (scratch / "signalled.txt").string();
    const std::string ended = (scratch / "ended.txt").string();
    // The wait below must not find the line in an earlier run's output before this run's replaces it.
    for (const auto& file : {output, signalled, ended}) std::filesystem::remove(file);
    std::string patterns;
    for (const auto& pattern : options.waitFor) patterns += " -e \"" + pattern + "\"";
    // timeout passes the signals on to the game, and kills it when it does not end.
    const std::string game = "(timeout -s KILL 70 env " + options.prefix + " " + TestPaths::Executable() +
                             " --headless --seconds 1e9 --log-level info --data-dir " + dataDir + " > " + output +
                             " 2>&1 & pid=$!; i=0; while ! grep -q -E" + patterns + " " + output +
                             " && kill -0 $pid 2>/dev/null && [ $i -lt 400 ]; do sleep 0.025; i=$((i+1)); done; " +
                             "date +%s.%N > " + signalled + "; " + options.signal + "; wait $pid; rc=$?; " +
                             "date +%s.%N > " + ended + "; exit $rc)";
    GameProcessRun run;
    run.status = std::system((options.wrap ? options.wrap(game) : game).c_str());
    run.output = ReadText(output);
    try {
        // Stamps of 100.50 and 101.25 give 0.75. An empty or missing stamp makes std::stod throw,
        // and quitSeconds keeps its -1.
        run.quitSeconds = std::stod(ReadText(ended)) - std::stod(ReadText(signalled));
    } catch (const std::exception&) {
    }
    return run;
}

}  // namespace TestSupport
