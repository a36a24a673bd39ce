#pragma once

#include <string>
#include <typeinfo>

namespace ZAV::Runtime::Utils {

// The unqualified name of a type as written in the source ("LoginState" for ZAV::Runtime::Core::LoginState).
std::string SimpleTypeName(const std::type_info& type);

template <typename T>
std::string SimpleTypeName() {
    return SimpleTypeName(typeid(T));
}

}  // namespace ZAV::Runtime::Utils
