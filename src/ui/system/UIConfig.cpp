/*
 * Turns the authored rows into one hash map per element kind and answers lookups from those maps
 * alone. OnEnable has to run before the first lookup, since until then every id is unknown. The
 * shared templates keep the four kinds alike in how they treat empty, repeated and missing ids.
 */
#include "ui/system/UIConfig.h"

namespace ZAV::Runtime::Services {

namespace {

template <typename Map>
void Fill(Map& map, const std::vector<UIElementEntry>& rows) {
    for (const auto& row : rows) {
        // A row without an id could not be asked for sensibly, so it is dropped.
        if (row.Id.empty()) continue;
        // For a repeated id the last row wins: orders 1 and then 5 under one id leave 5. The same
        // id in another kind is separate, as each has its own map.
        map.insert_or_assign(row.Id, typename Map::mapped_type(row.ResourceId, row.SortingOrder));
    }
}

// On a miss the output keeps its earlier value, so check the result before using it.
template <typename Map, typename Definition>
bool Find(const Map& map, const std::string& id, Definition& out) {
    auto it = map.find(id);
    if (it == map.end()) return false;
    out = it->second;
    return true;
}

// An unknown id gives 0, the same as a row whose order is 0; use the TryGet methods to tell them
// apart.
template <typename Map>
int32_t SortingOf(const Map& map, const std::string& id) {
    auto it = map.find(id);
    return it == map.end() ? 0 : it->second.SortingOrder();
}

}  // namespace

void UIConfig::OnEnable() {
    // Cleared first so that rows removed since the last build do not linger.
    _screenDefinitions.clear();
    _overlayDefinitions.clear();
    _popupDefinitions.clear();
    _bannerDefinitions.clear();
    _screenDefinitions.reserve(Screens.size());
    _overlayDefinitions.reserve(Overlays.size());
    _popupDefinitions.reserve(Popups.size());
    _bannerDefinitions.reserve(Banners.size());
    Fill(_screenDefinitions, Screens);
    Fill(_overlayDefinitions, Overlays);
    Fill(_popupDefinitions, Popups);
    Fill(_bannerDefinitions, Banners);
}

bool UIConfig::TryGetScreenDefinition(const std::string& id, UIElementDefinition<BaseScreen>& out) const {
    return Find(_screenDefinitions, id, out);
}
bool UIConfig::TryGetOverlayDefinition(const std::string& id, UIElementDefinition<BaseOverlay>& out) const {
    return Find(_overlayDefinitions, id, out);
}
bool UIConfig::TryGetPopupDefinition(const std::string& id, UIElementDefinition<BasePopup>& out) const {
    return Find(_popupDefinitions, id, out);
}
bool UIConfig::TryGetBannerDefinition(const std::string& id, UIElementDefinition<BaseBanner>& out) const {
    return Find(_bannerDefinitions, id, out);
}

int32_t UIConfig::GetScreenSortingOrder(const std::string& id) const {
    return SortingOf(_screenDefinitions, id);
}
int32_t UIConfig::GetOverlaySortingOrder(const std::string& id) const {
    return SortingOf(_overlayDefinitions, id);
}
int32_t UIConfig::GetPopupSortingOrder(const std::string& id) const {
    return SortingOf(_popupDefinitions, id);
}
int32_t UIConfig::GetBannerSortingOrder(const std::string& id) const {
    return SortingOf(_bannerDefinitions, id);
}

}  // namespace ZAV::Runtime::Services
