#pragma once
// Path checks for everything the asset facility opens. Keys never reach the file system; only the
// relative paths the catalogue gives do, and only through Resolve.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace Engine {

class AssetPath {
public:
    // root / relative, or nothing when `relative` is empty, absolute, holds a NUL, a backslash or a ".."
    // part, or leads (through links) outside `root`.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root, std::string_view relative);
    // True when `path` (made absolute, links followed) lies inside one of `folders`.
    static bool IsInside(const std::filesystem::path& path, std::initializer_list<std::filesystem::path> folders);
};

}  // namespace Engine
