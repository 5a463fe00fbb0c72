/*
 * Reads the statistics window's totals from SQLite. It registers ledger_amount, which the SQL sums
 * use to read stored amounts, and runs the year and month queries with date bounds and kind texts
 * bound as parameters. queryFigures reads the year list first, because the year whose months it
 * reads then depends on that list. yearPage and openingYear choose, from that list, the chart's
 * page and the year the window opens on.
 */
#include "ledgerstats.h"

#include "data/entryfields.h"
#include "data/numbertext.h"
#include "statsquery.h"
#include "statssql.h"

#include <algorithm>
#include <cmath>

namespace velmora::stats {
namespace {

// The kind texts, as UTF-8, are built once and bound as the queries' kind parameters.
const QByteArray kIncome = QString::fromUtf16(data::kKindIncome).toUtf8();
const QByteArray kExpense = QString::fromUtf16(data::kKindExpense).toUtf8();
const QByteArray kDebt = QString::fromUtf16(data::kKindDebt).toUtf8();

// ledger_amount(x): what the grid counts for an amount cell. Numbers pass
// as stored; a text (or anything SQLite can give as text) counts with the
// value it reads as, or 0; null counts 0, so no month sums to null.
void ledgerAmount(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Numbers are passed through with their own storage type.
        sqlite3_result_value(ctx, v);
        return;
    case SQLITE_NULL:
        sqlite3_result_int(ctx, 0);
        return;
    // Text and any other type are read from their bytes with parseDecimal; a value that does not
    // parse counts as integer 0.
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const auto value = data::parseDecimal(QByteArrayView(text, sqlite3_value_bytes(v)));
        if (value)
            sqlite3_result_double(ctx, *value);
        else
            sqlite3_result_int(ctx, 0);
        return;
    }
    }
}

// The column is read as text and parsed as an int, 0 when it does not parse, so a year given as a
// number or as text yields the same int.
int columnInt(sqlite3_stmt *st, int c)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    return QByteArray(text, sqlite3_column_bytes(st, c)).toInt();
}

} // namespace

int addLedgerFunctions(sqlite3 *db)
{
    // One argument, UTF-8, marked deterministic and innocuous, so SQLite may use it wherever such
    // functions are allowed.
    return sqlite3_create_function_v2(db, sql::kAmountFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, ledgerAmount, nullptr, nullptr, nullptr);
}

data::DbError queryYears(QList<YearTotals> &years)
{
    years.clear();
    Query q;
    if (data::DbError e = q.prepare(sql::kYearTotals); e.failed())
        return e;
    // The bounds run from the first second of year 0 to the last second of 9999, covering every
    // four-digit year.
    int rc = q.bind(1, firstSecond(0));
    if (rc == SQLITE_OK)
        rc = q.bind(2, lastSecond(9999));
    if (rc == SQLITE_OK)
        rc = q.bind(3, kIncome);
    if (rc == SQLITE_OK)
        rc = q.bind(4, kExpense);
    // The first failed bind skips the rest, and its code becomes the error.
    if (rc != SQLITE_OK)
        return q.error(rc);
    sqlite3_stmt *st = q.stmt.get();
    while ((rc = q.stmt.step()) == SQLITE_ROW)
        years.append(YearTotals{columnInt(st, 0), Totals{columnSum(st, 1), columnSum(st, 2)}});
    // A step error after some rows throws those rows away, so callers get all the years or none.
    if (rc != SQLITE_DONE) {
        years.clear();
        return q.error(rc);
    }
    return data::DbError::none();
}

data::DbError queryMonths(int year, YearMonths &out)
{
    out = YearMonths{};
    out.year = year;
    Query q;
    if (data::DbError e = q.prepare(sql::kMonthTotals); e.failed())
        return e;
    int rc = q.bind(1, firstSecond(year));
    if (rc == SQLITE_OK)
        rc = q.bind(2, lastSecond(year));
    if (rc == SQLITE_OK)
        rc = q.bind(3, kIncome);
    if (rc == SQLITE_OK)
        rc = q.bind(4, kExpense);
    if (rc == SQLITE_OK)
        rc = q.bind(5, kDebt);
    if (rc != SQLITE_OK)
        return q.error(rc);
    sqlite3_stmt *st = q.stmt.get();
    while ((rc = q.stmt.step()) == SQLITE_ROW) {
        const int month = columnInt(st, 0);
        if (month < 1 || month > 12)
            continue; // the query lets none through; a guard for the array
        out.months[size_t(month - 1)] = {columnSum(st, 1), columnSum(st, 2)};
        // Debts add up over every month but go into neither the months nor the total.
        out.debts += columnSum(st, 3);
    }
    if (rc != SQLITE_DONE) {
        out = YearMonths{};
        out.year = year;
        return q.error(rc);
    }
    // The year's total is the sum of the twelve month totals, added here rather than read by a
    // query of its own.
    for (const Totals &m : out.months) {
        out.total.income += m.income;
        out.total.expense += m.expense;
    }
    return data::DbError::none();
}

Figures queryFigures(int currentYear)
{
    Figures f;
    f.error = queryYears(f.years);
    // Months are read only when the years were read; their year comes from openingYear.
    if (!f.error.failed())
        f.error = queryMonths(openingYear(f.years, currentYear), f.months);
    return f;
}

QList<int> yearList(const QList<YearTotals> &years)
{
    QList<int> out;
    out.reserve(years.size());
    for (const YearTotals &y : years)
        out.append(y.year);
    return out;
}

QList<YearTotals> yearPage(const QList<YearTotals> &years, int year, int limit)
{
    // There is no paging when the limit is zero or below, or when all years fit.
    if (limit <= 0 || years.size() <= limit)
        return years;
    qsizetype at = 0;
    while (at < years.size() && years[at].year != year)
        ++at;
    if (at == years.size())
        at = 0;
    // Pages start at multiples of the limit, and the last page is moved back to stay full. With 20
    // years and limit 8, the year at index 17 gives min(16, 12) = 12, so the page is indices 12 to
    // 19.
    const qsizetype first = std::min(at / limit * limit, years.size() - limit);
    return years.mid(first, limit);
}

int openingYear(const QList<YearTotals> &years, int current)
{
    if (years.isEmpty())
        return current;
    for (const YearTotals &y : years)
        if (y.year == current)
            return current;
    return years.first().year;
}

} // namespace velmora::stats
