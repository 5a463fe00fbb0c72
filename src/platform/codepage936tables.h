#pragma once
// The code page 936 conversion tables, generated at build time from
// third_party/cp936/bestfit936.txt by tools/cp936tables.cpp. Only
// codepage936.cpp and the generator use this header.
#include <cstddef>
#include <cstdint>

namespace velmora::cp936::tables {

// Marks a byte or a byte pair that is no character (U+FFFF is in no table).
inline constexpr std::uint16_t kNone = 0xFFFF;
inline constexpr int kFirstLead = 0x81;
inline constexpr int kLeadCount = 0xFE - kFirstLead + 1;
inline constexpr int kFirstTrail = 0x40;
inline constexpr int kTrailSlots = 0x100 - kFirstTrail;

// Bytes to Unicode: single bytes, and double bytes by lead and trail.
extern const std::uint16_t kSingleByte[256];
extern const std::uint16_t kDoubleByte[kLeadCount][kTrailSlots];

// Unicode to code, best fit included, ordered by the Unicode character.
struct WidePair {
    std::uint16_t unicode;
    std::uint16_t code;
};
extern const WidePair kWide[];
extern const std::size_t kWideCount;

} // namespace velmora::cp936::tables
