#pragma once
// Forward declarations of the ui module, for headers that only hold or pass its types.

namespace ZAV::Runtime::Services {
class BaseBanner;
class BaseElement;
class BaseOverlay;
class BasePopup;
class BaseScreen;
class IBanner;
class IOverlay;
class IPopup;
class IScreen;
class IUIElementFactory;
class IUISystem;
class UIConfig;
class UILayerRootProvider;
}  // namespace ZAV::Runtime::Services
