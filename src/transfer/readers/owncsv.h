#pragma once
// Our own CSV: the columns the export writes, and the apostrophe that keeps
// a spreadsheet from running a cell as a formula.
#include <QByteArrayView>
#include <QString>

namespace velmora::transfer {

inline constexpr char kOwnCsvHeader[] = "编号,名称,金额,日期,地点,状态";

// True when a spreadsheet could take `text` as a formula: it begins with
// "=", "+", "-", "@", their full-width forms "＝＋－＠", a tab or a carriage
// return, or such a sign follows leading blanks (spaces, tabs, U+00A0,
// U+3000), which a spreadsheet skips. An apostrophe at the start is guarded
// too, so that the reader's removal of the guard is exact.
bool needsFormulaGuard(QStringView text);
// The same for UTF-8 text, as the export writes it.
bool needsFormulaGuardUtf8(QByteArrayView text);

// The text with the guard's apostrophe removed again, if it has one.
QString withoutFormulaGuard(const QString &text);

} // namespace velmora::transfer
