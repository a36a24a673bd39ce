/*
 * Reduces a type's runtime name to its last component by demangling it and then scanning for scope
 * separators.
 */
#include "core/utils/TypeName.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace ZAV::Runtime::Utils {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns malloc memory, hence free as the deleter. If it fails, the raw name is
    // scanned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string full = (status == 0 && demangled) ? demangled.get() : type.name();
    // The last "::" outside template arguments starts the simple name.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        // Separators inside brackets do not count: "A::B<C::D>" leaves start at 3 and yields
        // "B<C::D>".
        if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace ZAV::Runtime::Utils
