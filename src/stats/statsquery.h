#pragma once
// One statement of the statistics on a connection of its own to the ledger
// of the connection string, with ledger_amount() added; for the figures'
// queries, never for callers outside them.
#include "data/connection.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>

namespace velmora::stats {

struct Query {
    data::SqliteDb db;
    data::SqliteStmt stmt;
    QString fileName;

    data::DbError prepare(const char *text);
    // Binds `values` to ?1, ?2, ... as texts.
    data::DbError bindTexts(std::initializer_list<QByteArray> values);
    int bind(int index, const QByteArray &value);
    data::DbError error(int rc) const { return data::describe(rc, db, fileName); }
};

// The first and last second of a year or of one of its months, as the
// ledger's dates write them ("2024-02-01 00:00:00", "2024-02-31 23:59:59":
// the last second of any month sorts after every date of the month).
QByteArray firstSecond(int year, int month = 1);
QByteArray lastSecond(int year, int month = 12);

// total() answers null only where SQLite met a sum that is no number
// (infinities of both signs): that is no 0, and the window says so.
double columnSum(sqlite3_stmt *st, int c);

} // namespace velmora::stats
