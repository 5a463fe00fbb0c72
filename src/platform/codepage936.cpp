/*
 * Converts between Unicode and code page 936 codes: encoding binary-searches the Unicode-ordered
 * pair table, and decoding indexes the single-byte table or the lead-by-trail table directly.
 */
#include "codepage936.h"

#include "codepage936tables.h"

#include <algorithm>

namespace velmora::cp936 {

std::optional<std::uint16_t> codeOf(char32_t ch)
{
    using namespace tables;
    // Table entries are 16-bit, so code points above U+FFFF have no code.
    if (ch > 0xFFFF)
        return std::nullopt;
    const WidePair *end = kWide + kWideCount;
    const WidePair *it = std::lower_bound(kWide, end, ch, [](const WidePair &p, char32_t c) { return p.unicode < c; });
    if (it == end || it->unicode != ch)
        return std::nullopt;
    return it->code;
}

std::optional<char32_t> charOf(std::uint16_t code)
{
    using namespace tables;
    std::uint16_t ch = kNone;
    if (code <= 0xFF) {
        ch = kSingleByte[code];
    } else {
        const int lead = code >> 8, trail = code & 0xFF;
        // A lead outside 0x81..0xFE or a trail below 0x40 has no slot, so the result stays kNone.
        if (lead >= kFirstLead && lead < kFirstLead + kLeadCount && trail >= kFirstTrail)
            ch = kDoubleByte[lead - kFirstLead][trail - kFirstTrail];
    }
    if (ch == kNone)
        return std::nullopt;
    return char32_t(ch);
}

} // namespace velmora::cp936
