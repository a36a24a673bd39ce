/*
 * Decides whether a path stays below a given folder. Both public checks bring path and folder to
 * the same absolute, link-resolved form and then compare them part by part; Resolve first refuses
 * certain spellings on the text alone, before the file system is consulted. Neither check requires
 * the path to exist.
 */
#include "engine/assets/AssetPath.h"

#include <algorithm>
#include <system_error>

namespace Engine {

namespace {
std::filesystem::path Normal(const std::filesystem::path& p) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(p, ec);
    // An empty path stands for failure, and Within answers false when either side is empty.
    if (ec) return {};
    auto canonical = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

bool Within(const std::filesystem::path& child, const std::filesystem::path& folder) {
    if (child.empty() || folder.empty()) return false;
    auto c = child.begin();
    // Whole parts are compared, so /data/assets2 is not within /data/assets although its text
    // begins the same. A path equal to the folder counts as within.
    for (auto f = folder.begin(); f != folder.end(); ++f, ++c) {
        if (f->empty() && std::next(f) == folder.end()) break;  // trailing separator
        if (c == child.end() || *c != *f) return false;
    }
    return true;
}
}  // namespace

std::optional<std::filesystem::path> AssetPath::Resolve(const std::filesystem::path& root, std::string_view relative) {
    if (relative.empty()) return std::nullopt;
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    std::filesystem::path rel{std::string(relative)};
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    for (const auto& part : rel) {
        if (part == "..") return std::nullopt;
    }
    auto base = Normal(root);
    auto full = Normal(root / rel);
    if (!Within(full, base)) return std::nullopt;
    return full;
}

bool AssetPath::IsInside(const std::filesystem::path& path, std::initializer_list<std::filesystem::path> folders) {
    if (path.empty()) return false;
    auto full = Normal(path);
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::filesystem::path& folder) { return Within(full, Normal(folder)); });
}

}  // namespace Engine
