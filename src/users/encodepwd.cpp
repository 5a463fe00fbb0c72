/*
 * Scrambles a password: each code point becomes its code page 936 code, which is shifted by an
 * amount that cycles with its position and then mapped back to a character, with "9" handled
 * apart.
 */
#include "encodepwd.h"

#include "platform/codepage936.h"

#include <QList>
#include <QStringView>

namespace velmora::MdlSql {
namespace {

constexpr char32_t kQuestionMark = U'?';

char32_t charForCode(std::uint16_t code)
{
    if (auto ch = cp936::charOf(code))
        return *ch;
    return code <= 0xFFFD ? char32_t(0xF0000 + code) : char32_t(0x100000 + (code - 0xFFFE));
}

} // namespace

QString EncodePwd(const QString &password)
{
    QString result;
    result.reserve(password.size());
    int position = 0;
    for (const char32_t ch : QStringView(password).toUcs4()) {
        ++position;
        if (ch == U'9') {
            result += u'$';
            continue;
        }
        const std::uint16_t code = cp936::codeOf(ch).value_or(std::uint16_t(kQuestionMark));
        // The code as the signed 16-bit number a Chinese system gives.
        const int n = static_cast<std::int16_t>(code);
        int m = 0;
        // For example, with "abc": a at position 1 gives 97-1=96, "`"; b at 2 gives 98+2=100, "d";
        // c at 3 gives 99-3=96, "`".
        switch (position % 3) {
        case 1: m = n - 1; break;
        case 2: m = n + 2; break;
        default: m = n - 3; break;
        }
        const char32_t out = charForCode(static_cast<std::uint16_t>(m));
        result += QString::fromUcs4(&out, 1);
    }
    return result;
}

bool IsStorablePwd(const QString &scrambled) { return !scrambled.contains(QChar(u'\0')); }

} // namespace velmora::MdlSql
