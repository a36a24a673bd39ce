#pragma once
// UTF-8 decoding for text layout. Malformed bytes decode as U+FFFD, one byte at a time.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

class Utf8 {
public:
    // Decodes the code point at `pos` and moves `pos` past it.
    static char32_t Next(std::string_view text, size_t& pos);
    static void Append(std::string& out, char32_t codepoint);
};

}  // namespace Engine
