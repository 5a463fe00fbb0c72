#include "figuretext.h"

#include "data/numbertext.h"
#include "statstexts.h"

#include <cmath>

namespace velmora::stats {

QString figureText(double value)
{
    return std::isfinite(value) ? data::numberText(value) : QString::fromUtf16(kNoFigure);
}

QString yearText(int year) { return QStringLiteral("%1").arg(year, 4, 10, QChar(u'0')); }

} // namespace velmora::stats
