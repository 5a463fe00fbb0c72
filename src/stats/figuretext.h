#pragma once
// How the statistics window writes its figures and years, the same in the
// table, the charts' labels and the hints.
#include <QString>

namespace velmora::stats {

// A figure as the program writes every number (data/numbertext.h), or
// "无法计算" when it is no finite number (amounts that add up past the
// largest double, or infinities of both signs), as the browser's balance.
QString figureText(double value);

// A year with its four digits, as the ledger's dates write it ("0999").
QString yearText(int year);

} // namespace velmora::stats
