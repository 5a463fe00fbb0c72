#pragma once
// Characters and their codes in code page 936 (simplified Chinese), through
// glibc's iconv. A code is what the ANSI APIs of a Chinese system give: the
// byte for a single-byte character, lead * 256 + trail for a double-byte one.
#include <cstdint>
#include <optional>

namespace velmora::cp936 {

// The code of `ch` (a Unicode code point) in code page 936, as an unsigned
// 16-bit number; nothing when the code page has no such character.
std::optional<std::uint16_t> codeOf(char32_t ch);

// The character whose code page 936 code is `code` (0..255 single byte,
// otherwise lead and trail byte); nothing when no character has that code.
std::optional<char32_t> charOf(std::uint16_t code);

} // namespace velmora::cp936
