#pragma once
// The statistics window's queries. Each groups the entries of a date range
// by a piece of the canonical date text ("yyyy-MM-dd HH:mm:ss"): the year
// is its first four characters, the month the two after the first dash.
// The kinds come in as parameters and compare as whole texts. "+bLevel"
// keeps the planner off the kind index, so the range is read through the
// date index. ledger_amount() reads an amount the way the browser's grid
// does: a number as stored, a decimal text as its value, anything else 0.
namespace velmora::stats::sql {

// ?1, ?2: first and last date text of the range (both included);
// ?3 income, ?4 expense. One row per year holding either, newest first:
// year, income, expense.
inline constexpr char kYearTotals[] =
    "SELECT substr(bDate, 1, 4) AS year,"
    " total(CASE WHEN bLevel = ?3 THEN ledger_amount(bMoney) ELSE 0 END),"
    " total(CASE WHEN bLevel = ?4 THEN ledger_amount(bMoney) ELSE 0 END)"
    " FROM BK_Books"
    " WHERE bDate BETWEEN ?1 AND ?2 AND +bLevel IN (?3, ?4)"
    " AND bDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-*' AND substr(bDate, 6, 2) BETWEEN '01' AND '12'"
    " GROUP BY year ORDER BY year DESC";

// ?1, ?2: the year's first and last second; ?3 income, ?4 expense, ?5 debt.
// One row per month with entries: month ("01" to "12"), income, expense,
// debts.
inline constexpr char kMonthTotals[] =
    "SELECT substr(bDate, 6, 2) AS month,"
    " total(CASE WHEN bLevel = ?3 THEN ledger_amount(bMoney) ELSE 0 END),"
    " total(CASE WHEN bLevel = ?4 THEN ledger_amount(bMoney) ELSE 0 END),"
    " total(CASE WHEN bLevel = ?5 THEN ledger_amount(bMoney) ELSE 0 END)"
    " FROM BK_Books"
    " WHERE bDate BETWEEN ?1 AND ?2 AND +bLevel IN (?3, ?4, ?5)"
    " AND bDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-*' AND substr(bDate, 6, 2) BETWEEN '01' AND '12'"
    " GROUP BY month";

// ?1, ?2: first and last second of the period; ?3 expense. One row per
// distinct place (bAddress) as stored: place, net expense, entries.
inline constexpr char kPlaceSpending[] =
    "SELECT bAddress, total(ledger_amount(bMoney)), count(*)"
    " FROM BK_Books"
    " WHERE bDate BETWEEN ?1 AND ?2 AND +bLevel = ?3"
    " AND bDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-*' AND substr(bDate, 6, 2) BETWEEN '01' AND '12'"
    " GROUP BY bAddress";

// As kPlaceSpending, by title (bTitle).
inline constexpr char kTitleSpending[] =
    "SELECT bTitle, total(ledger_amount(bMoney)), count(*)"
    " FROM BK_Books"
    " WHERE bDate BETWEEN ?1 AND ?2 AND +bLevel = ?3"
    " AND bDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-*' AND substr(bDate, 6, 2) BETWEEN '01' AND '12'"
    " GROUP BY bTitle";

inline constexpr char kAmountFunction[] = "ledger_amount";

} // namespace velmora::stats::sql
