#pragma once
// The figures of the statistics window, counted as the browser counts:
// only entries of kind "收入" and "支出" (whole texts), amounts as stored,
// an amount that is no number as 0, the month of an entry the calendar
// month of its date text. Each query opens its own connection to the
// ledger of the connection string; failures come back as DbError.
#include "data/dberror.h"

#include <sqlite3.h>

#include <QList>
#include <array>

namespace velmora::stats {

// A sum SQLite cannot give as a number (infinities of both signs) is NaN,
// never 0; an overflowing one is infinite.
struct Totals {
    double income = 0;
    double expense = 0;
    double net() const { return income - expense; }
};

struct YearTotals {
    int year = 0;
    Totals totals;
};

struct YearMonths {
    int year = 0;
    std::array<Totals, 12> months{};
    Totals total;      // the twelve months added up
    double debts = 0;  // the year's "债务" entries, in none of the above
};

// Adds ledger_amount(), which the queries count amounts with, to `db`;
// answers SQLite's result code.
int addLedgerFunctions(sqlite3 *db);

// Every year holding income or expense, newest first, with its totals.
data::DbError queryYears(QList<YearTotals> &years);

// The months of `year` (1 to 9999); months without entries stay 0.
data::DbError queryMonths(int year, YearMonths &out);

// What the window opens with: the years, and the months of the opening
// year (see openingYear). Runs on any thread: it touches nothing but its
// own two connections.
struct Figures {
    QList<YearTotals> years;
    YearMonths months;
    data::DbError error;
};
Figures queryFigures(int currentYear);

// The years of `years`, in their order (newest first).
QList<int> yearList(const QList<YearTotals> &years);

// The years the chart of all years shows while `year` is chosen: all of
// them up to `limit`, otherwise the page of `limit` years (newest first, as
// the chooser lists them) that holds `year`, so that walking the chooser
// turns the pages; the last page is filled up with newer years. A year not
// in `years` gets the newest page.
QList<YearTotals> yearPage(const QList<YearTotals> &years, int year, int limit);

// The year the window opens on: `current` if it holds entries, otherwise
// the newest; `current` when there are none at all.
int openingYear(const QList<YearTotals> &years, int current);

} // namespace velmora::stats
