#pragma once
// Declarations a class makes for the container.
//
//   class BalanceWidget {
//   public:
//       using Inject = Engine::Deps<EventBus, Engine::Optional<IMOXPlayerDataData>, bool>;
//       BalanceWidget(std::shared_ptr<EventBus> bus, std::shared_ptr<IMOXPlayerDataData> player, bool animate);
//   };
//
// Each entry of Deps is one constructor parameter, in order:
//   - a class type X arrives as std::shared_ptr<X>, resolved, and a missing one is an error;
//   - Optional<X> arrives as std::shared_ptr<X>, null when nothing is registered under X;
//   - a plain value (arithmetic, enum, std::string) arrives by value and must be given at registration.
// A registration may give any parameter itself (WithParameter), which wins over resolution.
//
// A class that lists its interfaces can be registered "as all its interfaces":
//   using Interfaces = Engine::Interfaces<ISceneBootstrapper, ISceneContextReceiver<MainMenuSceneScope>>;

#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

template <typename... D>
struct Deps {};

template <typename T>
struct Optional {};

template <typename... I>
struct Interfaces {};

namespace DiDetail {

template <typename D>
struct DepTraits {
    static constexpr bool isValue = std::is_arithmetic_v<D> || std::is_enum_v<D> || std::is_same_v<D, std::string>;
    static constexpr bool optional = false;
    using Key = D;
    using Arg = std::conditional_t<isValue, D, std::shared_ptr<D>>;
};

template <typename D>
struct DepTraits<Optional<D>> {
    static constexpr bool isValue = false;
    static constexpr bool optional = true;
    using Key = D;
    using Arg = std::shared_ptr<D>;
};

template <typename Key, typename List>
struct ListsDependency : std::false_type {};

template <typename Key, typename... D>
struct ListsDependency<Key, Deps<D...>> : std::bool_constant<(std::is_same_v<Key, typename DepTraits<D>::Key> || ...)> {
};

}  // namespace DiDetail

}  // namespace Engine
