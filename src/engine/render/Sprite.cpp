#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

namespace {
uint64_t NextSpriteId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

// Screens load their art each for themselves, so one picture comes as several sprites; sharing the
// document and its id lets the raster cache make its pixels once for all of them. Only live documents
// are found: one whose sprites are all gone is read afresh with a new id.
struct SharedDocument {
    std::shared_ptr<const std::string> svg;
    uint64_t id;
};
SharedDocument ShareDocument(std::string svg) {
    static std::mutex mutex;
    static std::unordered_map<size_t, std::vector<std::pair<std::weak_ptr<const std::string>, uint64_t>>> live;
    const size_t hash = std::hash<std::string>()(svg);
    std::lock_guard lock(mutex);
    auto& documents = live[hash];
    std::erase_if(documents, [](const auto& d) { return d.first.expired(); });
    for (const auto& [document, id] : documents) {
        auto text = document.lock();
        if (text && *text == svg) return SharedDocument{std::move(text), id};
    }
    SharedDocument made{std::make_shared<const std::string>(std::move(svg)), NextSpriteId()};
    documents.emplace_back(made.svg, made.id);
    return made;
}
}  // namespace

namespace {
// The value of an attribute of the document's <svg> element, or none.
std::optional<std::string_view> RootAttribute(std::string_view svg, std::string_view name) {
    size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    size_t close = svg.find('>', open);
    std::string_view tag = svg.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open);
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // A whole attribute name: whitespace before it, '=' after it (with optional spaces).
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        char quote = tag[i];
        size_t end = tag.find(quote, i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

// A length in pixels at 96 per inch, as the rasteriser reads it; none for relative or unknown units.
std::optional<float> Length(std::string_view text) {
    std::string value(text);
    char* end = nullptr;
    float number = std::strtof(value.c_str(), &end);
    if (end == value.c_str() || !(number > 0.f)) return std::nullopt;
    std::string_view unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
    if (unit.empty() || unit == "px") return number;
    if (unit == "pt") return number * 96.f / 72.f;
    if (unit == "pc") return number * 16.f;
    if (unit == "mm") return number * 96.f / 25.4f;
    if (unit == "cm") return number * 96.f / 2.54f;
    if (unit == "in") return number * 96.f;
    return std::nullopt;
}

std::optional<std::array<float, 4>> ViewBox(std::string_view svg) {
    auto box = RootAttribute(svg, "viewBox");
    if (!box) return std::nullopt;
    std::string numbers(*box);
    for (char& c : numbers) {
        if (c == ',') c = ' ';
    }
    std::istringstream in(numbers);
    float x = 0, y = 0, w = 0, h = 0;
    if (!(in >> x >> y >> w >> h) || !(w > 0.f) || !(h > 0.f)) return std::nullopt;
    return std::array<float, 4>{x, y, w, h};
}

// The size the rasteriser gives the document: its width and height, else its view box's (unrounded).
std::optional<std::pair<float, float>> DocumentSize(std::string_view svg) {
    std::optional<float> width, height;
    if (auto w = RootAttribute(svg, "width")) width = Length(*w);
    if (auto h = RootAttribute(svg, "height")) height = Length(*h);
    if (!width || !height) {
        auto box = ViewBox(svg);
        if (!box) return std::nullopt;
        if (!width) width = (*box)[2];
        if (!height) height = (*box)[3];
    }
    return std::make_pair(*width, *height);
}

}  // namespace

Sprite::Sprite() : _id(NextSpriteId()) {}

namespace {
// Rasterising the whole document only to learn its size: for documents that do not state it.
std::optional<std::pair<float, float>> RasterisedSize(const std::string& svg, const std::string& name) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSVG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) {
        Log::Error("[Sprite] " + name + " is not a readable SVG: " + IMG_GetError());
        return std::nullopt;
    }
    std::pair<float, float> size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
    SDL_FreeSurface(surface);
    return size;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::FromSvgFile(const std::filesystem::path& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("[Sprite] cannot read " + file.string());
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (name.empty()) name = file.stem().string();
    return FromSvgText(text.str(), std::move(name));
}

std::shared_ptr<Sprite> Sprite::FromSvgText(std::string svg, std::string name) {
    if (svg.find("<svg") == std::string::npos) {
        Log::Error("[Sprite] " + name + " is not an SVG document");
        return nullptr;
    }
    // The natural size is read from the document; rasterising it only to learn that costs as much as
    // drawing it.
    auto size = DocumentSize(svg);
    std::shared_ptr<Sprite> sprite(new Sprite());
    if (size) {
        size = std::make_pair(std::ceil(size->first), std::ceil(size->second));
    } else {
        size = RasterisedSize(svg, name);
        if (!size) return nullptr;
    }
    sprite->_name = std::move(name);
    sprite->_width = size->first;
    sprite->_height = size->second;
    SharedDocument document = ShareDocument(std::move(svg));
    sprite->_svg = std::move(document.svg);
    sprite->_id = document.id;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::optional<RectI> region,
                                            std::string name) {
    if (!texture) return nullptr;
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->_name = std::move(name);
    RectI r = region.value_or(RectI{0, 0, texture->Width(), texture->Height()});
    float tw = static_cast<float>(std::max(1, texture->Width()));
    float th = static_cast<float>(std::max(1, texture->Height()));
    sprite->_uv = RectF{r.x / tw, r.y / th, r.w / tw, r.h / th};
    sprite->_width = static_cast<float>(r.w);
    sprite->_height = static_cast<float>(r.h);
    sprite->_texture = std::move(texture);
    return sprite;
}

}  // namespace Engine
