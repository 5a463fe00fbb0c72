#pragma once
// How the statistics window writes its figures and years, the same in the
// table, the charts' labels and the hints.
#include <QString>

namespace velmora::stats {

// A figure as the program writes every number (data/numbertext.h), or
// "无法计算" when it is no finite number (amounts that add up past the
// largest double, or infinities of both signs), as the browser's balance.
QString figureText(double value);

// A share (0.182) as a percentage with one decimal ("18.2%"); "无法计算"
// when it is no finite number.
QString shareText(double share);

// A change against the month before: "+120", "-35.5", "0"; "新" for a
// group that had none then.
QString changeText(bool isNew, double change);

// A year with its four digits, as the ledger's dates write it ("0999").
QString yearText(int year);

} // namespace velmora::stats
