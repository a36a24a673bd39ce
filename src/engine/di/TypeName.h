#pragma once
// Readable class names for log lines and ids: "InitializeState" rather than a mangled or fully qualified
// name. Namespaces are dropped at every level, so a template reads "ISceneContextReceiver<InGameSceneScope>".
// Safe from any thread.

#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {

// The simple name of a (possibly mangled) type as the toolchain reports it.
std::string TypeName(const std::type_info& type);

// Strips namespace and enclosing-class qualifiers from a demangled name.
std::string StripQualifiers(std::string_view demangled);

// Computed once per type.
template <typename T>
const std::string& TypeName() {
    static const std::string name = TypeName(typeid(T));
    return name;
}

}  // namespace Engine
