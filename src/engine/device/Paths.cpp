/*
 * Picks the data and asset folders by trying candidates in a fixed order, where an environment
 * variable set to an empty string counts as unset. Only the data folder is created.
 */
#include "engine/device/Paths.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace Engine {

std::filesystem::path PrepareDataFolder(const std::filesystem::path& requested) {
    std::filesystem::path folder = requested;
    if (folder.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            folder = std::filesystem::path(xdg) / "dicegame";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            folder = std::filesystem::path(home) / ".local" / "share" / "dicegame";
        } else {
            folder = std::filesystem::current_path() / "dicegame-data";
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        throw std::runtime_error("cannot create the data folder " + folder.string() + ": " + ec.message());
    }
    // Made absolute so that a relative choice keeps its meaning if the working directory changes
    // later.
    return std::filesystem::absolute(folder);
}

std::filesystem::path DefaultAssetFolder() {
    if (const char* env = std::getenv("DICEGAME_ASSETS"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        // Requiring "fonts" inside passes over an unrelated "assets" folder; with the error code,
        // a failed check falls through instead of throwing.
        if (std::filesystem::is_directory(beside / "fonts", ec)) return beside;
    }
    return DICEGAME_DEFAULT_ASSET_DIR;
}

}  // namespace Engine
