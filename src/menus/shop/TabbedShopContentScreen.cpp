/*
 * Builds the shop page from the catalogue in three groups of cells and turns taps on them into
 * reported clicks, free claims or store purchases. EnsureInitialized fills the page once, from
 * Start or from a show, as soon as a catalogue is set. A promo tap is judged against the saved
 * records, read anew at that moment, and not against what the cell shows. A purchase leaves
 * through _purchaser and reports back by its events, while the gold comes separately through
 * _goldGrants. Claims and grants with gold both hold the balance widget's count-up first, and each
 * path then has to complete it, normally when the flown coins land.
 */
#include "menus/shop/TabbedShopContentScreen.h"

#include "config/AudioConfigSO.h"
#include "core/services/IBalanceService.h"
#include "core/services/IStoreGoldGrants.h"
#include "engine/async/Delay.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/device/NetworkReachability.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasSystem.h"
#include "events/EventBus.h"
#include "feedback/IAudioManager.h"
#include "feedback/haptics/HapticService.h"
#include "localization/LocalizationManager.h"
#include "menus/shop/PriceLabel.h"
#include "menus/shop/ShopInfoOverlay.h"
#include "save/records/IShopData.h"
#include "services/purchasing/InAppPurchaseConfig.h"
#include "services/purchasing/Purchaser.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIConfigIds.h"
#include "widgets/MoneyEarnAnimation.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace ZAV::Runtime::Core::UI::Screens {

using Widgets::ShopPromoItemWidget;

namespace {
// An empty text counts as blank too, since the search finds nothing in it and returns npos.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The shop's messages come from the string tables, with the English words when a table lacks them.
std::string Message(const char* key, const char* english) {
    std::string text = Localization::LocalizationManager::GetLocalizedText(key);
    // An entry made only of whitespace also falls back to the English words, so the overlay does
    // not open without a readable text.
    return IsBlank(text) ? english : text;
}

// Positions in the list sorted by the key, ties kept in list order.
template <typename Item>
std::vector<size_t> ByOrderId(const std::vector<Item>& items) {
    // Only positions are sorted, so the shared const catalogue stays as it is. OrderIds 3, 1, 1
    // give the positions 1, 2, 0.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items[a].OrderId < items[b].OrderId; });
    return order;
}

// The same rules the cell's look follows, read against the record as it is saved now.
bool IsClaimable(const Shop::ShopPromotionalItem& item, const SaveSystem::PromoItemData* record, Shop::UtcTime now) {
    // An item switched off in the catalogue cannot be claimed, whatever its record says.
    if (!item.IsAvailable) return false;
    // A promotion without a record has not been claimed yet and counts as zero.
    const int32_t count = record != nullptr ? record->ClaimCount : 0;
    // A MaxClaims of zero or less means no limit. With a limit of 3, counts 0 to 2 pass and 3 is
    // refused.
    if (item.MaxClaims > 0 && count >= item.MaxClaims) return false;
    if (item.CooldownHours > 0 && record != nullptr) {
        // A missing or unreadable time parses to nothing, and the cooldown then does not hold the
        // claim back.
        if (auto last = Shop::ParseUtc(record->LastClaimedUTC.value_or(""))) {
            // The end of the cooldown is already open: with 24 hours, a claim made at 10:00 can be
            // repeated at exactly 10:00 the next day.
            if (now < *last + std::chrono::hours{item.CooldownHours}) return false;
        }
    }
    return true;
}
}  // namespace

void TabbedShopContentScreen::Construct(Engine::Resolver& resolver) {
    TabContentViewScreen::Construct(resolver);
    // TryResolve may leave a service null. The page still works with what it has, so code that
    // uses one of these members has to test it first.
    SetServices({resolver.TryResolve<EventBus>(), resolver.TryResolve<SaveSystem::IShopData>(),
                 resolver.TryResolve<Services::IBalanceService>(), resolver.TryResolve<Services::IUISystem>(),
                 resolver.TryResolve<Services::IAudioManager>(), resolver.TryResolve<AudioConfigSO>(),
                 resolver.TryResolve<ThirdParty::Purchaser>(), resolver.TryResolve<Services::IStoreGoldGrants>()});
}

// Has to run before the page is initialized. The purchaser and the gold grants are subscribed to
// once, in EnsureInitialized, and services set after that would not be listened to.
void TabbedShopContentScreen::SetServices(Dependencies services) {
    _eventBus = std::move(services.eventBus);
    _shopData = std::move(services.shopData);
    _balanceService = std::move(services.balanceService);
    _uiSystem = std::move(services.uiSystem);
    _audioManager = std::move(services.audioManager);
    _audioConfig = std::move(services.audioConfig);
    _purchaser = std::move(services.purchaser);
    _goldGrants = std::move(services.goldGrants);
}

void TabbedShopContentScreen::SetGoldPanel(ShopPanel* panel) {
    _goldPanel = panel;
}

Engine::Task<> TabbedShopContentScreen::ShowAsync(bool playAnimation) {
    // Read after the show: a page torn down meanwhile ends the show without filling itself in.
    const Engine::CancellationToken destroyed = DestroyCancellationToken();
    co_await TabContentViewScreen::ShowAsync(playAnimation);
    if (destroyed.IsCancellationRequested()) co_return;
    // Start may have run before a catalogue was set; this is the second chance to fill the page,
    // and it does nothing when the page is already filled.
    EnsureInitialized();
    // Done on each show, so a loading panel left on from an earlier visit does not cover the page.
    SetLoading(false);
    ScrollToTop();
}

Engine::Task<> TabbedShopContentScreen::HideAsync(bool playAnimation) {
    co_await TabContentViewScreen::HideAsync(playAnimation);
}

void TabbedShopContentScreen::Start() {
    TabContentViewScreen::Start();
    EnsureInitialized();
}

void TabbedShopContentScreen::OnDestroy() {
    // The handlers capture this page as a bare pointer, so they have to be gone before the page
    // is. Ending them first also keeps a store event from reaching a page whose cells are being
    // taken down.
    UnsubscribePurchaserEvents();
    ClearWidgets();
    TabContentViewScreen::OnDestroy();
}

void TabbedShopContentScreen::SetLoading(bool isLoading) {
    if (auto* panel = _loadingPanel.Get()) panel->SetActive(isLoading);
}

void TabbedShopContentScreen::EnsureInitialized() {
    if (_isInitialized) return;
    // _isInitialized stays false on this way out, so a later Start or show tries again. The steps
    // below use _catalog without testing it and rely on this check.
    if (!_catalog) {
        Engine::Log::Warning("[TabbedShopContentScreen] ShopCatalogSO is not assigned.");
        return;
    }
    ConfigureSpecialItems();
    ConfigurePromoItems();
    // Comes before the gold cells, because their prices are read from the purchaser while the
    // cells are being set up.
    EnsurePurchaserInitialized();
    SubscribePurchaserEvents();
    ConfigureGoldItems();
    ConfigureBalanceWidget();
    ScrollToTop();
    // Set only after all the steps have run, so an exception in one of them leaves the page open
    // to another try.
    _isInitialized = true;
    SetLoading(false);
}

void TabbedShopContentScreen::ClearSpecialWidgets() {
    // The subscriptions end before their cells are destroyed, so no tap can reach the page from a
    // cell on its way out.
    _specialSubscriptions.clear();
    for (auto& cell : _spawnedSpecialWidgets) {
        // A cell may already be gone, for instance together with its parent; its reference then
        // gives null and is skipped.
        if (auto* alive = cell.Get()) Engine::GameObject::Destroy(&alive->GetGameObject());
    }
    _spawnedSpecialWidgets.clear();
}

void TabbedShopContentScreen::ConfigureSpecialItems() {
    // Clearing first lets the group be rebuilt without doubling its cells.
    ClearSpecialWidgets();
    if (!_specialItemsRoot || !_specialItemPrefab) {
        Engine::Log::Warning("[TabbedShopContentScreen] Special items root or prefab is missing.");
        return;
    }
    const auto& items = _catalog->SpecialItems();
    // Each new cell is moved to the front, so OrderIds 1, 2, 3 stand on the page as 3, 2, 1, while
    // _spawnedSpecialWidgets keeps them as 1, 2, 3.
    for (size_t position : ByOrderId(items)) {
        const auto& item = items[position];
        auto* object = _specialItemPrefab->Instantiate(&_specialItemsRoot->GetGameObject());
        auto* cell = object != nullptr ? object->GetComponent<ShopPromoItemWidget>() : nullptr;
        if (cell == nullptr) continue;
        // The cell made last stands first.
        object->GetTransform().SetAsFirstSibling();
        object->SetActive(true);
        // The icon is passed as null when the item names none or when no sprite lookup was set.
        cell->Configure(item.Title, item.Description, item.PriceLabelOverride, item.BadgeLabel,
                        _sprites && !item.Icon.empty() ? _sprites(item.Icon) : nullptr, item.IsAvailable);
        // The tap handler gets only the cell, so the id it reports has to travel on the cell.
        cell->ItemId = item.ProductId;
        _specialSubscriptions.push_back(
            cell->Clicked().Subscribe([this](ShopPromoItemWidget* tapped) { HandleSpecialItemClicked(tapped); }));
        _spawnedSpecialWidgets.emplace_back(cell);
    }
}

void TabbedShopContentScreen::ClearPromoWidgets() {
    _promoSubscriptions.clear();
    for (auto& cell : _spawnedPromoWidgets) {
        if (auto* alive = cell.Get()) Engine::GameObject::Destroy(&alive->GetGameObject());
    }
    _spawnedPromoWidgets.clear();
}

std::map<std::string, SaveSystem::PromoItemData> TabbedShopContentScreen::BuildPromoSaveLookup() const {
    std::map<std::string, SaveSystem::PromoItemData> lookup;
    // An empty map makes each promotion look as if it had not been claimed yet.
    if (!_shopData) return lookup;
    const auto list = _shopData->GetPromoItems();
    if (!list) return lookup;
    // The first record of a promotion wins, as the claim updates the first.
    for (const auto& record : *list) {
        const std::string id = record.PromoId.value_or("");
        // Emplace leaves an existing key alone: of two records for one id with counts 2 and 5, the
        // one with 2 stays. Records with a blank id cannot be matched to a promotion and are left
        // out.
        if (!IsBlank(id)) lookup.emplace(id, record);
    }
    return lookup;
}

void TabbedShopContentScreen::ConfigurePromoItems() {
    ClearPromoWidgets();
    if (!_promoItemsRoot || !_promoItemPrefab) return;
    // Has to live through the whole loop, since record points into this map.
    const auto lookup = BuildPromoSaveLookup();
    const auto& items = _catalog->PromotionalItems();
    // Read once, so that all the cells are judged against the same moment.
    const auto now = Now();
    for (size_t position : ByOrderId(items)) {
        const auto& item = items[position];
        auto* object = _promoItemPrefab->Instantiate(&_promoItemsRoot->GetGameObject());
        auto* cell = object != nullptr ? object->GetComponent<ShopPromoItemWidget>() : nullptr;
        if (cell == nullptr) continue;
        object->GetTransform().SetAsFirstSibling();
        object->SetActive(true);
        // The cell gets the same clock as the page, which keeps its own view of the time in step
        // with the claim check.
        cell->SetClock(_now);
        const SaveSystem::PromoItemData* record = nullptr;
        if (!IsBlank(item.PromoId)) {
            auto found = lookup.find(item.PromoId);
            if (found != lookup.end()) record = &found->second;
        }
        cell->Configure(&item, record, now);
        cell->PromoId = item.PromoId;
        // A promotion without a store product is reported under its PromoId instead.
        cell->ItemId = IsBlank(item.ProductId) ? item.PromoId : item.ProductId;
        _promoSubscriptions.push_back(
            cell->Clicked().Subscribe([this](ShopPromoItemWidget* tapped) { HandlePromoItemClicked(tapped); }));
        _spawnedPromoWidgets.emplace_back(cell);
    }
}

void TabbedShopContentScreen::ConfigureBalanceWidget() {
    auto* widget = _balanceWidget.Get();
    if (widget == nullptr) return;
    // The widget needs both services to be configured; with one missing it is still shown, but
    // left as it was.
    if (_balanceService && _eventBus) widget->Configure(_balanceService, _eventBus);
    widget->GetGameObject().SetActive(true);
}

void TabbedShopContentScreen::ScrollToTop() {
    auto* scroll = _scrollRect.Get();
    if (scroll == nullptr) return;
    // A vertical position of 1 is the top of the list; the horizontal one is kept.
    scroll->SetNormalizedPosition({scroll->NormalizedPosition().x, 1.f});
    // Ends a swipe still running, which would otherwise carry the list away from the top again.
    scroll->StopMovement();
    // The position just set can shift when the new cells are laid out, so it is set again after
    // the layout.
    ScrollToTopLaterAsync().Forget();
}

Engine::Task<> TabbedShopContentScreen::ScrollToTopLaterAsync() {
    // Copied into the coroutine's frame: the page may be destroyed during the wait, and nothing
    // after it touches the page's members.
    Engine::Ref<Engine::ScrollRect> scroll = _scrollRect;
    // The content's height is known only once the layout of this frame has run.
    co_await Engine::Yield(Engine::Timing::LateUpdate);
    auto* view = scroll.Get();
    if (view == nullptr) co_return;
    // Layout is brought up to date before the position is set, so that the top is worked out from
    // the final height.
    if (auto* canvases = Engine::CanvasSystem::Current()) canvases->UpdateLayout();
    view->SetNormalizedPosition({view->NormalizedPosition().x, 1.f});
    view->StopMovement();
}

void TabbedShopContentScreen::ClearWidgets() {
    ClearSpecialWidgets();
    ClearPromoWidgets();
    _goldSubscriptions.clear();
    // The gold cells belong to the panel, which clears them itself; the page holds only the
    // subscriptions to them.
    if (auto* panel = _goldPanel.Get()) panel->ClearItems();
}

void TabbedShopContentScreen::EnsurePurchaserInitialized() {
    if (_purchaser && !_purchaser->IsInitialized()) _purchaser->Initialize();
}

void TabbedShopContentScreen::SubscribePurchaserEvents() {
    // Without this a second call would handle each purchase and each grant twice.
    UnsubscribePurchaserEvents();
    if (_purchaser) {
        _purchaserSubscriptions.push_back(
            _purchaser->PurchaseSuccess.Subscribe([this](const std::string& id) { HandlePurchaseSuccess(id); }));
        _purchaserSubscriptions.push_back(_purchaser->PurchaseFailed.Subscribe([this] { HandlePurchaseFailure(); }));
    }
    // Grants have their own source and are followed even when there is no purchaser.
    if (_goldGrants) {
        _purchaserSubscriptions.push_back(_goldGrants->GoldGranting().Subscribe(
            [this](const Services::StoreGoldGrant& grant) { HandleGoldGranting(grant); }));
    }
}

void TabbedShopContentScreen::UnsubscribePurchaserEvents() {
    _purchaserSubscriptions.clear();
}

void TabbedShopContentScreen::ConfigureGoldItems() {
    auto* panel = _goldPanel.Get();
    if (panel == nullptr) {
        Engine::Log::Warning("[TabbedShopContentScreen] Gold panel is not assigned.");
        return;
    }
    // Dropped before the panel makes or clears its cells, so no handler stays tied to a cell of
    // the former set.
    _goldSubscriptions.clear();
    if (!_iapConfig || _iapConfig->Items().empty()) {
        Engine::Log::Warning("[TabbedShopContentScreen] IAP config is missing or empty; gold items will not be shown.");
        panel->ClearItems();
        return;
    }
    const auto& products = _iapConfig->Items();
    // The cells follow the store configuration's order, not the catalogue's.
    const auto& cells = panel->CreateItems(static_cast<int>(products.size()));
    const auto& gold = _catalog->GoldItems();
    // Runs over the cells and not the products, so a cell beyond the last product is also visited
    // and switched off.
    for (size_t i = 0; i < cells.size(); ++i) {
        auto* cell = cells[i].Get();
        if (cell == nullptr) continue;
        // The conditional yields a temporary string, and binding it to a const reference keeps it
        // alive for this pass of the loop.
        const std::string& productId = i < products.size() ? products[i].ProductId() : std::string();
        auto item = std::find_if(gold.begin(), gold.end(), [&](const auto& g) { return g.ProductId == productId; });
        // The index is tested as well as the search, because the empty id of a surplus cell could
        // match a catalogue row without an id. With products A, B, C and only A and C in the
        // catalogue, the second cell is hidden and the other two keep their places.
        if (i >= products.size() || item == gold.end()) {
            cell->GetGameObject().SetActive(false);
            continue;
        }
        const std::string price = FormatPriceLabel(TryGetProductPriceSafe(productId));
        cell->GetGameObject().SetActive(true);
        cell->Configure(&*item, price);
        cell->ItemId = item->ProductId;
        _goldSubscriptions.push_back(
            cell->Clicked().Subscribe([this](Widgets::ShopGoldItemWidget* tapped) { HandleGoldItemClicked(tapped); }));
    }
}

std::string TabbedShopContentScreen::TryGetProductPriceSafe(const std::string& productId) {
    // An empty result stands for an unknown price; callers get no error.
    if (!_purchaser || IsBlank(productId)) return {};
    try {
        if (_purchaser->IsInitialized()) return _purchaser->GetProductPrice(productId).value_or("");
        // A purchaser that is not ready is asked to start, but this call still returns no price.
        _purchaser->Initialize();
    } catch (const std::exception& failure) {
        // A failure costs only this one price; the remaining gold cells are still set up.
        Engine::Log::Warning("[TabbedShopContentScreen] Failed to resolve IAP price for product '" + productId +
                             "': " + failure.what());
    }
    return {};
}

std::string TabbedShopContentScreen::FormatPriceLabel(const std::string& rawPrice) {
    return Shop::FormatPriceLabel(rawPrice, Localization::LocalizationManager::CurrentTextInfo());
}

void TabbedShopContentScreen::HandleGoldItemClicked(Widgets::ShopGoldItemWidget* cell) {
    if (cell == nullptr) return;
    PlayClickFeedback();
    const std::string label = IsBlank(cell->ItemId) ? "gold_item" : cell->ItemId;
    if (_purchaser && !IsBlank(cell->ItemId)) {
        // Checked before the loading panel goes on, since no purchase event would follow to take
        // it off.
        if (Engine::InternetReachability() == Engine::NetworkReachability::NotReachable) {
            ShowShopInfoOverlay(
                Message("ui_shop_no_internet", "No internet connection. Please check your connection and try again."));
            return;
        }
        // A new attempt lets ShowShopInfoOverlay speak again, so the failure of this purchase can
        // be told.
        _purchaseErrorShown = false;
        // Has to come before Buy: if the result were reported during that call, switching the
        // panel on afterwards would leave it on. HandlePurchaseSuccess and HandlePurchaseFailure
        // take it off.
        SetLoading(true);
        _purchaser->Buy("shop_gold_" + cell->ItemId, cell->ItemId);
        return;
    }
    // Reached without a purchaser or without a product id; the tap is then only reported, with
    // "gold_item" in place of a blank id.
    if (_eventBus) _eventBus->NotifyButtonClicked("shop_gold_" + label, Id());
}

void TabbedShopContentScreen::HandlePurchaseSuccess(const std::string&) {
    // The gold itself was granted, and its coins flown, when the grant was made.
    SetLoading(false);
}

void TabbedShopContentScreen::HandleGoldGranting(const Services::StoreGoldGrant& grant) {
    if (grant.Amount <= 0) return;
    auto* widget = _balanceWidget.Get();
    // Starts the held count-up, so each way out from here has to lead to CompleteBalanceAnimation,
    // directly or through the coin flight.
    if (widget != nullptr) widget->BeginBalanceAnimation(static_cast<int>(grant.Amount));
    // From the first pack whichever was bought: the coins leave from the top of the list.
    auto* panel = _goldPanel.Get();
    Widgets::ShopGoldItemWidget* first = nullptr;
    if (panel != nullptr && !panel->Items().empty()) first = panel->Items().front().Get();
    // Without a pack there is no place for the coins to start from, so the count-up is completed
    // at once.
    if (first == nullptr) {
        if (widget != nullptr) widget->CompleteBalanceAnimation();
        return;
    }
    const Engine::Vector3 start = first->IconWorldCenter();
    // Without a balance widget the flight ends at the pack's own position.
    const Engine::Vector3 end = widget != nullptr ? widget->IconWorldCenter() : first->GetTransform().Position();
    PlayMoneyEarnAnimation(start, end, grant.Amount);
}

void TabbedShopContentScreen::HandlePurchaseFailure() {
    // The failure event names no product, so the panel goes off for whichever purchase failed.
    SetLoading(false);
    ShowShopInfoOverlay(Message("ui_shop_purchase_failed", "Purchase failed. Please try again."));
}

void TabbedShopContentScreen::PlayClickFeedback() {
    std::string clip;
    // ClickSound comes first, then the first of InterfaceSounds. With neither there is no sound,
    // but the haptic below still plays.
    if (_audioConfig) {
        if (!_audioConfig->ClickSound.empty()) {
            clip = _audioConfig->ClickSound;
        } else if (!_audioConfig->InterfaceSounds.empty()) {
            clip = _audioConfig->InterfaceSounds.front();
        }
    }
    if (_audioManager && !clip.empty()) _audioManager->PlaySFX(clip);
    Services::HapticService::HapticService::PlayHaptic(Services::HapticService::EHapticType::LOW);
}

void TabbedShopContentScreen::HandleSpecialItemClicked(ShopPromoItemWidget* cell) {
    if (cell == nullptr) return;
    PlayClickFeedback();
    if (_eventBus) {
        _eventBus->NotifyButtonClicked("shop_special_" + (IsBlank(cell->ItemId) ? "special_item" : cell->ItemId), Id());
    }
}

void TabbedShopContentScreen::HandlePromoItemClicked(ShopPromoItemWidget* cell) {
    if (cell == nullptr) return;
    PlayClickFeedback();
    const std::string promoId = IsBlank(cell->PromoId) ? cell->ItemId : cell->PromoId;
    if (IsBlank(promoId) || !_catalog) return;
    const auto& items = _catalog->PromotionalItems();
    // The first catalogue row with this id sets the limit, the cooldown and the gold.
    auto item = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.PromoId == promoId; });
    if (item == items.end()) return;

    // SetPromoItems takes the whole list, so the records of the other promotions have to be loaded
    // and written back along with this one.
    std::vector<SaveSystem::PromoItemData> list;
    if (_shopData) {
        if (auto saved = _shopData->GetPromoItems()) list = std::move(*saved);
    }
    auto record =
        std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.PromoId.value_or("") == promoId; });
    const auto now = Now();
    // A second page, or a second catalogue row of the same promotion, may have claimed since this cell was
    // drawn: the saved record decides, and a cell that is no longer claimable only catches up.
    if (!IsClaimable(*item, record != list.end() ? &*record : nullptr, now)) {
        cell->Configure(&*item, record != list.end() ? &*record : nullptr, now);
        return;
    }
    if (record == list.end()) {
        list.push_back(SaveSystem::PromoItemData{promoId, "", 0});
        // The push may have moved the vector's storage, which makes the earlier iterator invalid,
        // so it is taken anew.
        record = std::prev(list.end());
    }
    // With a limit of 3, a count of 2 becomes 3 and can go no higher; without a limit it simply
    // rises by one.
    record->ClaimCount =
        item->MaxClaims > 0 ? std::min(record->ClaimCount + 1, item->MaxClaims) : record->ClaimCount + 1;
    // The same moment is used for the check, the saved time and the redraw, so the three cannot
    // disagree.
    record->LastClaimedUTC = Shop::FormatRoundTrip(now);
    // Copied because the list is moved away in the next step and record points into it, while the
    // cell still needs the new values at the end.
    const SaveSystem::PromoItemData claimed = *record;
    // Stored before the gold is added, so anything that reacts to the new balance and reads the
    // records already finds the claim.
    if (_shopData) _shopData->SetPromoItems(std::move(list));

    // A promotion without gold still counts as claimed and is saved; only the payout and the coins
    // are left out.
    if (item->GoldAmount > 0) {
        auto* widget = _balanceWidget.Get();
        // Comes before Add, so the widget is already holding its count-up when the balance
        // changes.
        if (widget != nullptr) widget->BeginBalanceAnimation(item->GoldAmount);
        if (_balanceService) _balanceService->Add(item->GoldAmount, promoId);
        const Engine::Vector3 start = cell->GetTransform().Position();
        const Engine::Vector3 end = widget != nullptr ? widget->IconWorldCenter() : start;
        PlayMoneyEarnAnimation(start, end, item->GoldAmount);
    }
    // Redraws the cell from the record just made, so that it shows the new count and cooldown at
    // once.
    cell->Configure(&*item, &claimed, now);
    if (_eventBus) {
        _eventBus->NotifyButtonClicked("shop_promo_" + (IsBlank(cell->ItemId) ? "promo_item" : cell->ItemId), Id());
    }
}

void TabbedShopContentScreen::ShowShopInfoOverlay(const std::string& message) {
    // After one message the overlay stays quiet until HandleGoldItemClicked clears the flag for a
    // new purchase, so repeated failure events do not stack messages.
    if (_purchaseErrorShown) return;
    _purchaseErrorShown = true;
    if (!_uiSystem) return;
    // The show is not awaited, so the callback may run after this method has returned; that is why
    // it holds its own copy of the message.
    _uiSystem
        ->ShowAsync(
            std::string(Services::UIConfigIds::ShopInfoOverlay),
            [message](Services::IUIElement& element) {
                if (auto* info = dynamic_cast<Displays::Overlays::ShopInfoOverlay*>(&element)) {
                    info->SetDescription(message);
                }
            },
            true)
        .Forget();
}

void TabbedShopContentScreen::PlayMoneyEarnAnimation(Engine::Vector3 start, Engine::Vector3 end, int64_t amount) {
    // Nobody waits for the flight, so the coroutine has to cope by itself with the page going
    // away.
    PlayMoneyEarnAnimationAsync(start, end, amount).Forget();
}

Engine::Task<> TabbedShopContentScreen::PlayMoneyEarnAnimationAsync(Engine::Vector3 start, Engine::Vector3 end,
                                                                    int64_t amount) {
    // The widget reference and the UI service are copied into the frame, because the page and its
    // members may be gone after a wait.
    Engine::Ref<Widgets::BalanceWidget> widget = _balanceWidget;
    auto ui = _uiSystem;
    bool flying = false;
    // The coins' last arrival completes it. Only their callback keeps the source: once the overlay is gone
    // before they land (the game quitting mid-flight), the wait is abandoned and this frame freed, instead
    // of the frame keeping alive the source it waits on.
    std::optional<Engine::TaskCompletionSource<>> landed(std::in_place);
    // Taken while the source is still here, since the source is given up before the wait begins.
    const Engine::Task<> arrival = landed->Task();
    // A later flight takes the overlay over: this one then leaves the hide to it.
    const int ticket = ++_coinFlights;
    // Tells after the waits whether the page still exists before its counter is read.
    Engine::Ref<TabbedShopContentScreen> self(this);
    Engine::Ref<MoneyEarnAnimation> overlay;
    if (ui) {
        // The callback captures this frame's locals by reference, which holds because the frame
        // stays suspended here until the show is done.
        co_await ui->ShowAsync(
            std::string(Services::UIConfigIds::MoneyEarnOverlay),
            [&](Services::IUIElement& element) {
                auto* flight = dynamic_cast<MoneyEarnAnimation*>(&element);
                // An element of another type starts no flight; flying stays false and the count-up
                // is completed below.
                if (flight == nullptr) return;
                flying = true;
                overlay = Engine::Ref<MoneyEarnAnimation>(flight);
                flight->PlayGoldAnimation(
                    start, end,
                    [widget](float delta) {
                        // Moves the shown balance up by the amount the flight reports, if the
                        // widget is still there.
                        if (auto* w = widget.Get()) w->StepBalanceAnimation(delta);
                    },
                    {},
                    [widget, source = *landed]() mutable {
                        // The count-up is closed before the wait is released, so the balance is
                        // final by the time the overlay is hidden.
                        if (auto* w = widget.Get()) w->CompleteBalanceAnimation();
                        source.TrySetResult();
                    },
                    12, 0.35f, 0.5f, amount);
                flight->PlayMoneyTextAnimation(start, end, 1.f, 40.f, 1.f, amount, {});
            },
            false);
    }
    // If no flight took a copy of the source, nothing can complete arrival any more, so the branch
    // below has to leave without awaiting it.
    landed.reset();
    // Without the coins the held count-up would wait for arrivals that never come.
    if (!flying) {
        if (auto* w = widget.Get()) w->CompleteBalanceAnimation();
        co_return;
    }
    // Hidden only once the last coin has landed: hidden earlier, the coins still in the air would vanish.
    co_await arrival;
    // With two flights overlapping, the first holds ticket 1, finds the counter at 2 and leaves;
    // the second finds its own number and hides the overlay. If the page is gone there is no
    // counter to ask, and the hide goes ahead.
    if (self && self->_coinFlights != ticket) co_return;
    // An overlay already taken down (hidden, switched off, or gone with the game) has nothing to hide.
    if (!overlay || !overlay->IsVisible()) co_return;
    // The service cannot be null here, because only its show callback sets flying.
    co_await ui->HideAsync(std::string(Services::UIConfigIds::MoneyEarnOverlay), false);
}

}  // namespace ZAV::Runtime::Core::UI::Screens
