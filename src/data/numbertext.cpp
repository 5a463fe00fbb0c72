#include "numbertext.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace velmora::data {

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
