#pragma once
// Characters and their codes in code page 936 (simplified Chinese), as a
// Chinese Windows system converts them. A code is what its ANSI APIs give:
// the byte for a single-byte character, lead * 256 + trail for a double-byte
// one. The tables come from the code page's published table, best fit
// included, compiled in at build time.
#include <cstdint>
#include <optional>

namespace velmora::cp936 {

// The code of `ch` (a Unicode code point) in code page 936, as an unsigned
// 16-bit number: its own code, or the code page character that stands in
// for it (best fit: "¥" gives 0xA3A4, "²" gives "2"); nothing when the code
// page has neither.
std::optional<std::uint16_t> codeOf(char32_t ch);

// The character whose code page 936 code is `code` (0..255 single byte,
// otherwise lead and trail byte); nothing when no character has that code.
std::optional<char32_t> charOf(std::uint16_t code);

} // namespace velmora::cp936
