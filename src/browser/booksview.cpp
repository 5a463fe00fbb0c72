#include "booksview.h"

#include "bookstexts.h"
#include "data/mdlsql.h"
#include "data/numbertext.h"
#include "data/rowquery.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/flexgrid.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmora::browser {
namespace {

namespace st = data::statements;

bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), std::size_t(a.size())) == 0);
}

// A sum's text read as a number; NaN when it is none.
double sumValue(const QString &text)
{
    return data::parseDecimal(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

} // namespace

data::Statement viewStatement(const QString &caption, const QDate &first, const QDate &last)
{
    if (caption == QString::fromUtf16(kDebtsCaption))
        return st::debtsView();
    if (caption == QString::fromUtf16(kRangeCaption))
        return st::rangeView(first, last.addDays(1));
    if (caption == QString::fromUtf16(kTodayCaption))
        return st::todayView();
    return st::allView();
}

void loadView(FlexGrid &grid, const data::Statement &statement)
{
    data::DbError error;
    grid.bind([&](data::RowSink &sink) {
        error = data::queryRows(statement, sink);
        return !error.failed();
    });
    if (error.failed())
        throw UnhandledError(error.number, error.description);
}

std::optional<double> formatGrid(FlexGrid &grid)
{
    static const char16_t *const headings[] = {u"编号", u"名称", u"金额", u"时间", u"地址", u"状态"};
    static const double widths[] = {500, 3000, 1300, 2300, 3000, 700};
    for (int c = data::kEntryId; c <= data::kEntryColumnCount; ++c)
        grid.setTextMatrix(0, c, QString::fromUtf16(headings[c - 1]));
    for (int c = data::kEntryId; c <= data::kEntryColumnCount; ++c)
        grid.setColWidth(c, widths[c - 1]);
    grid.setRowHeightMin(350);

    // The walk touches every row of a view that may hold a million entries:
    // it reads the cells' bytes in place and builds no text per cell. An
    // amount is negated by its sign alone when its text is the number's own
    // text, which the binding writes for every stored amount.
    static const QByteArray expense = QString::fromUtf16(kExpense).toUtf8();
    const QColor red(255, 0, 0);
    const int rows = grid.Rows();
    double total = 0;
    for (int r = 1; r < rows; ++r) {
        if (sameBytes(grid.cellUtf8(r, data::kEntryKind), expense)) {
            grid.setRow(r);
            grid.setCol(data::kEntryMoney);
            grid.setCellForeColor(red);
            grid.setRow(r);
            grid.setCol(data::kEntryKind);
            grid.setCellForeColor(red);
            const QByteArrayView amount = grid.cellUtf8(r, data::kEntryMoney);
            if (const auto v = data::parseDecimal(amount)) {
                char buf[40];
                int n = data::negatedTextUtf8(amount, buf);
                double shown = -*v;
                if (n < 0) {
                    n = data::numberTextUtf8(-*v, buf);
                    shown = data::parseDecimal(QByteArrayView(buf, n)).value_or(0.0);
                }
                grid.setCellUtf8(r, data::kEntryMoney, QByteArrayView(buf, n));
                total += shown;
                continue;
            }
        }
        total += data::parseDecimal(grid.cellUtf8(r, data::kEntryMoney)).value_or(0.0);
    }
    if (rows <= 1)
        return std::nullopt;
    return total;
}

QString figureText(double value)
{
    return std::isfinite(value) ? data::numberText(value) : QString::fromUtf16(kNoFigure);
}

std::optional<QString> balanceText()
{
    const bool income = MdlSql::HasRows(st::incomeExists()) != 0;
    const bool expense = MdlSql::HasRows(st::expenseExists()) != 0;
    if (!income && !expense)
        return std::nullopt;
    // Each test is asked again: the ledger may have changed in between.
    if (MdlSql::HasRows(st::incomeExists()) == 0)
        return figureText(-sumValue(MdlSql::GetFirstValue(st::expenseSum())));
    if (MdlSql::HasRows(st::expenseExists()) == 0)
        return figureText(sumValue(MdlSql::GetFirstValue(st::incomeSum())));
    const QString expenseSum = MdlSql::GetFirstValue(st::expenseSum());
    const QString incomeSum = MdlSql::GetFirstValue(st::incomeSum());
    return figureText(sumValue(incomeSum) - sumValue(expenseSum));
}

} // namespace velmora::browser
