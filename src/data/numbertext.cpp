#include "numbertext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmora::data {
namespace {

// Writes the digits of `v` (v > 0) backwards ending at `end`; answers the
// first digit.
char *digitsBackwards(std::uint64_t v, char *end)
{
    do {
        *--end = char('0' + v % 10);
        v /= 10;
    } while (v);
    return end;
}

// Amounts are nearly always whole cents, and the general conversion below
// is slow enough to show on a million rows. When `value` is the double
// nearest to m/100 for an integer m of at most 15 digits, that decimal
// has at most 15 significant digits and so is exactly what the 15-digit
// rounding gives back (the round trip every double guarantees for up to 15
// digits); it is written here from m with integer arithmetic. Answers 0
// when the value is not such a decimal.
int centsText(double value, char *buf)
{
    constexpr double kLimit = 1e15; // m below this has at most 15 digits
    const double scaled = value * 100;
    if (!(scaled > -kLimit && scaled < kLimit))
        return 0;
    const auto m = static_cast<std::int64_t>(std::llround(scaled));
    if (m == 0 || static_cast<double>(m) / 100 != value)
        return 0;
    const std::uint64_t a = m < 0 ? std::uint64_t(-m) : std::uint64_t(m);
    char tmp[24];
    char *const end = tmp + sizeof tmp;
    char *p = end;
    const unsigned cents = unsigned(a % 100);
    if (cents != 0) {
        if (cents % 10 != 0)
            *--p = char('0' + cents % 10);
        *--p = char('0' + cents / 10);
        *--p = '.';
    }
    p = digitsBackwards(a / 100, p);
    if (m < 0)
        *--p = '-';
    const int len = int(end - p);
    std::memcpy(buf, p, std::size_t(len));
    return len;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when `p`..`end` is the 15-digit text of a positive value in fixed
// notation: no leading zeros, no trailing zeros in the fraction, at most 15
// digits, and a magnitude from 1E-4 to below 1E+15, where the conversion
// writes no exponent. Any decimal of at most 15 significant digits reads
// back to the same digits, so such a text is its value's own text.
bool isOwnPlainText(const char *p, const char *end)
{
    const char *i = p;
    while (i < end && isDigit(*i))
        ++i;
    const auto whole = i - p;
    if (whole == 0 || whole > 15 || (whole > 1 && *p == '0'))
        return false;
    if (i == end)
        return *p != '0';
    if (*i != '.' || ++i == end)
        return false;
    const char *fraction = i;
    while (i < end && isDigit(*i))
        ++i;
    if (i != end || end[-1] == '0')
        return false;
    if (*p != '0')
        return whole + (end - fraction) <= 15;
    const char *lead = fraction;
    while (*lead == '0')
        ++lead;
    return lead - fraction <= 3 && end - lead <= 15;
}

} // namespace

int negatedTextUtf8(QByteArrayView utf8, char *buf)
{
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    if (utf8.size() < 1 || utf8.size() > 30)
        return -1;
    if (*p == '-') {
        if (!isOwnPlainText(p + 1, end))
            return -1;
        std::memcpy(buf, p + 1, std::size_t(end - p - 1));
        return int(end - p - 1);
    }
    if (!isOwnPlainText(p, end))
        return -1;
    buf[0] = '-';
    std::memcpy(buf + 1, p, std::size_t(end - p));
    return int(end - p) + 1;
}

int numberTextUtf8(double value, char *buf)
{
    if (value == 0 || std::isnan(value)) { // also -0: it reads as 0
        buf[0] = '0';
        return 1;
    }
    if (std::isinf(value)) {
        const char *t = value > 0 ? "1.#INF" : "-1.#INF";
        std::memcpy(buf, t, std::strlen(t));
        return int(std::strlen(t));
    }
    if (const int len = centsText(value, buf))
        return len;
    auto res = std::to_chars(buf, buf + 32, value, std::chars_format::general, 15);
    int len = int(res.ptr - buf);
    // "1e+308" -> "1E+308", the form the user knows from the totals.
    for (int i = 0; i < len; ++i)
        if (buf[i] == 'e')
            buf[i] = 'E';
    return len;
}

QString numberText(double value)
{
    char buf[40];
    const int len = numberTextUtf8(value, buf);
    return QString::fromLatin1(buf, len);
}

std::optional<double> parseDecimal(QByteArrayView utf8)
{
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    while (p < end && *p == ' ')
        ++p;
    while (end > p && end[-1] == ' ')
        --end;
    if (p < end && *p == '+')
        ++p;
    if (p == end)
        return std::nullopt;
    double v = 0;
    auto res = std::from_chars(p, end, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != end)
        return std::nullopt;
    return v;
}

std::optional<double> parseDecimal(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return parseDecimal(QByteArrayView(utf8));
}

} // namespace velmora::data
