#pragma once
// A uniformly drawn value of an enumeration. C++ cannot list an enumeration's values, so the enumeration
// states them once through EnumValues<T>::values (in declaration order).

#include "engine/core/Random.h"
#include "engine/runtime/Application.h"

#include <array>
#include <stdexcept>
#include <type_traits>

namespace ZAV::Runtime::Utils {

template <typename T>
struct EnumValues;  // specialise with: static constexpr std::array values{T::A, T::B, ...};

class EnumUtils {
public:
    template <typename T>
    requires std::is_enum_v<T>
    static T GetRandom(Engine::Random& random) {
        const auto& values = EnumValues<T>::values;
        static_assert(std::size(EnumValues<T>::values) > 0, "an enumeration without values has no random value");
        return values[static_cast<size_t>(random.Range(0, static_cast<int32_t>(std::size(values))))];
    }

    // With the application's random source.
    template <typename T>
    requires std::is_enum_v<T>
    static T GetRandom() {
        auto* app = Engine::Application::Current();
        if (!app) throw std::logic_error("EnumUtils::GetRandom needs a running application");
        return GetRandom<T>(app->GetRandom());
    }
};

}  // namespace ZAV::Runtime::Utils
