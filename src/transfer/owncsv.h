#pragma once
// Our own CSV: the columns the export writes, and the apostrophe that keeps
// a spreadsheet from running a cell as a formula.
#include <QString>

namespace velmora::transfer {

inline constexpr char kOwnCsvHeader[] = "编号,名称,金额,日期,地点,状态";

// True when a spreadsheet could take `text` as a formula: it begins with
// "=", "+", "-", "@", a tab or a carriage return. An apostrophe at the start
// is guarded too, so that the reader's removal of the guard is exact.
bool needsFormulaGuard(QStringView text);

// The text with the guard's apostrophe removed again, if it has one.
QString withoutFormulaGuard(const QString &text);

} // namespace velmora::transfer
