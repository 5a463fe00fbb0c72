/*
 * Turns the statistics window's doubles into display text. A value that is not finite becomes the
 * no-figure text, shares become percentages with one decimal, and a positive change gets a plus
 * sign.
 */
#include "figuretext.h"

#include "data/numbertext.h"
#include "statstexts.h"

#include <cmath>

namespace velmora::stats {

QString figureText(double value)
{
    return std::isfinite(value) ? data::numberText(value) : QString::fromUtf16(kNoFigure);
}

QString shareText(double share)
{
    if (!std::isfinite(share))
        return QString::fromUtf16(kNoFigure);
    QString text = QString::number(share * 100, 'f', 1);
    // A share such as -0.0004 rounds to "-0.0", so the sign is dropped.
    if (text == QLatin1String("-0.0")) // a sliver of a refund
        text = QStringLiteral("0.0");
    return text + u'%';
}

QString changeText(bool isNew, double change)
{
    if (isNew)
        return QString::fromUtf16(kNewGroup);
    const QString text = figureText(change);
    return std::isfinite(change) && change > 0 ? u'+' + text : text;
}

QString yearText(int year) { return QStringLiteral("%1").arg(year, 4, 10, QChar(u'0')); }

} // namespace velmora::stats
