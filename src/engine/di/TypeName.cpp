/*
 * Turns the toolchain's type names into short readable ones: the name is demangled where the C++
 * ABI header is available, then cleared of class keys and qualifiers in one pass from left to
 * right.
 */
#include "engine/di/TypeName.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define ENGINE_HAS_CXXABI 1
#endif

namespace Engine {

namespace {

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void EraseAll(std::string& text, std::string_view part) {
    // The search resumes at the same index, since the text after the erased part has moved there.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

std::string Demangle(const char* name) {
#ifdef ENGINE_HAS_CXXABI
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled) return demangled.get();
#endif
    return name;
}

}  // namespace

std::string StripQualifiers(std::string_view demangled) {
    std::string text(demangled);
    // Spellings of the anonymous namespace and of the class keys that some toolchains put in front.
    EraseAll(text, "(anonymous namespace)::");
    EraseAll(text, "`anonymous namespace'::");
    for (std::string_view key : {"class ", "struct ", "enum ", "union "}) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
            // A key counts only at the start of a word: the "class " inside "my_class " follows a
            // name character and is kept.
            if (at == 0 || !IsNameChar(text[at - 1])) {
                text.erase(at, key.size());
            } else {
                at += key.size();
            }
        }
    }

    // For "Engine::Foo<Game::Bar>", the first "::" erases "Engine", the second erases back to the
    // '<', and the result is "Foo<Bar>".
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            // Drop the qualifier just written: an identifier, or a template-id such as Outer<int>.
            size_t end = out.size();
            if (end > 0 && out[end - 1] == '>') {
                // Walks back to the matching '<', counting nested brackets; the loop after it then
                // removes the template's name.
                int depth = 0;
                while (end > 0) {
                    char c = out[--end];
                    if (c == '>') ++depth;
                    if (c == '<' && --depth == 0) break;
                }
            }
            while (end > 0 && IsNameChar(out[end - 1])) --end;
            out.erase(end);
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string TypeName(const std::type_info& type) {
    return StripQualifiers(Demangle(type.name()));
}

}  // namespace Engine
