/*
 * Pairs editable rows with private maps built from them. The rows are public and can change
 * freely, but lookups see a change only after the maps are rebuilt, while canvas and layer
 * settings are read live from their fields. Each kind has its own definition type, so a popup's
 * definition cannot be passed where a screen's is expected.
 */
#pragma once
// Every UI element the system can show: per kind a row of id, template resource id and sorting order,
// plus the layer canvases' settings and sorting layers.

#include "ui/system/UICanvasLayerSettings.h"
#include "ui/system/UIElementDefinition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZAV::Runtime::Services {

// Declarations are enough here, since the classes serve only as template arguments; this header
// need not include theirs.
class BaseScreen;
class BaseOverlay;
class BasePopup;
class BaseBanner;

// The four kinds share this one row type through aliases, so the compiler does not stop a row from
// being put into the wrong list.
struct UIElementEntry {
    // Key of the lookup map; a row with an empty one is skipped.
    std::string Id;
    std::string ResourceId;
    int32_t SortingOrder = 0;
};
using ScreenEntry = UIElementEntry;
using OverlayEntry = UIElementEntry;
using PopupEntry = UIElementEntry;
using BannerEntry = UIElementEntry;

class UIConfig {
public:
    // Raw values as authored; read them through CanvasSettings to get a usable pixels-per-unit
    // value.
    UICanvasLayerSettings _canvasSettings;
    std::vector<ScreenEntry> Screens;
    std::vector<OverlayEntry> Overlays;
    std::vector<PopupEntry> Popups;
    std::vector<BannerEntry> Banners;
    SortingLayerSettings _screensLayer;
    SortingLayerSettings _popupsLayer;
    SortingLayerSettings _overlaysLayer;
    SortingLayerSettings _bannersLayer;

    // Rebuilds the lookup maps from the rows; call after changing them (the asset does it when enabled).
    void OnEnable();

    // Returns false and leaves the output untouched when the id is not in this kind's map; the
    // other kinds are not searched.
    bool TryGetScreenDefinition(const std::string& id, UIElementDefinition<BaseScreen>& out) const;
    bool TryGetOverlayDefinition(const std::string& id, UIElementDefinition<BaseOverlay>& out) const;
    bool TryGetPopupDefinition(const std::string& id, UIElementDefinition<BasePopup>& out) const;
    bool TryGetBannerDefinition(const std::string& id, UIElementDefinition<BaseBanner>& out) const;

    // Gives 0 for an id that is not known as a screen; the other three do the same for their
    // kinds.
    int32_t GetScreenSortingOrder(const std::string& id) const;
    int32_t GetOverlaySortingOrder(const std::string& id) const;
    int32_t GetPopupSortingOrder(const std::string& id) const;
    int32_t GetBannerSortingOrder(const std::string& id) const;

    // Returns a corrected copy, so a stored 0 stays 0 while the caller receives 100. Changing the
    // result does not affect the config.
    UICanvasLayerSettings CanvasSettings() const {
        return UICanvasLayerSettingsExtensions::EnsureReferencePixelsPerUnit(_canvasSettings);
    }
    const SortingLayerSettings& ScreensLayerSettings() const { return _screensLayer; }
    const SortingLayerSettings& PopupsLayerSettings() const { return _popupsLayer; }
    const SortingLayerSettings& OverlaysLayerSettings() const { return _overlaysLayer; }
    const SortingLayerSettings& BannersLayerSettings() const { return _bannersLayer; }

private:
    template <typename T>
    using Map = std::unordered_map<std::string, UIElementDefinition<T>>;

    // Copies of the row data, not references, so growing or reordering the row lists does not
    // invalidate them.
    Map<BaseScreen> _screenDefinitions;
    Map<BaseOverlay> _overlayDefinitions;
    Map<BasePopup> _popupDefinitions;
    Map<BaseBanner> _bannerDefinitions;
};

}  // namespace ZAV::Runtime::Services
