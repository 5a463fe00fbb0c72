#pragma once
// What the browser's grid shows: the statement of each view, the headings,
// widths and red expenses with their net total, and the ledger's balance.
#include "data/statements.h"

#include <QString>
#include <optional>

namespace velmora {

class FlexGrid;

namespace browser {

// The view statement chosen by the browser's caption: "债务" the debts,
// "查看数据" the range from `first` to the whole of `last`, "当天数据"
// today; any other caption all entries. Compared exactly, untrimmed.
data::Statement viewStatement(const QString &caption, const QDate &first, const QDate &last);

// Binds the view's rows to `grid`; a failure is thrown as UnhandledError
// and leaves the grid as it was.
void loadView(FlexGrid &grid, const data::Statement &statement);

// Headings, widths and row height; negates and marks every row whose kind
// is exactly "支出". Answers the net total of the rows, or nothing when
// the grid has no rows to walk. An amount that is no number is left as it
// stands (still marked on an expense row) and counts as 0.
std::optional<double> formatGrid(FlexGrid &grid);

// A figure as its label shows it: the number's text, or "无法计算" when
// the amounts a file holds add up to no finite number.
QString figureText(double value);

// The balance of the whole ledger as shown beside "结余：", income less
// expense; empty when the ledger holds neither (the caller then shows 0 in
// both figures). HasRows failures are thrown as UnhandledError; a sum that
// is no finite number (an infinite sum, or none read) gives "无法计算", so
// the browser opens whatever the file holds.
std::optional<QString> balanceText();

} // namespace browser
} // namespace velmora
