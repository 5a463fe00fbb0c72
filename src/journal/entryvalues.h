#pragma once
// One ledger entry exactly as SQLite holds it: the entry number and the five
// values with their storage classes, so that what goes back into the file
// is what came out of it, byte for byte.
#include "data/dberror.h"
#include "data/sqlitehandles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace velmora::journal {

struct StoredValue {
    int type = SQLITE_NULL; // SQLite's storage class
    qint64 integer = 0;     // SQLITE_INTEGER
    double real = 0;        // SQLITE_FLOAT
    QByteArray bytes;       // SQLITE_TEXT (UTF-8) or SQLITE_BLOB

    QString text() const; // as the user reads it ("" for null)
};

struct EntryValues {
    qint64 id = 0;
    // bTitle, bMoney, bDate, bAddress, bLevel
    std::array<StoredValue, 5> values;

    QString title() const { return values[0].text(); }
    QString amount() const { return values[1].text(); }
    QString date() const { return values[2].text(); }
    QString place() const { return values[3].text(); }
    QString kind() const { return values[4].text(); }
};

// Reads columns first..first+5 (ID and the five values) of the current row.
EntryValues readEntry(sqlite3_stmt *st, int first = 0);
// Binds the entry number at parameter `idIndex` and the five values after it.
void bindEntry(sqlite3_stmt *st, const EntryValues &e, int idIndex);
void bindText(sqlite3_stmt *st, int index, const QString &text);

// A prepared statement or a failure described for the user.
data::DbError prepare(const data::SqliteDb &db, const char *sql, data::SqliteStmt &st, const QString &fileName);
// The failure for SQLite's `rc` on `db`, naming `fileName`.
data::DbError failure(int rc, const data::SqliteDb &db, const QString &fileName);
// Why the file could not be used: another program (or another copy of this
// one) holds it.
QString busyFileText(const QString &fileName);
// The failure for SQLite's `rc` on the ledger's connection `db`, described
// as the ledger's own statements describe it, naming the file.
data::DbError ledgerFailure(int rc, const data::SqliteDb &db);
// Runs `sql` (no parameters, no rows).
data::DbError exec(const data::SqliteDb &db, const char *sql, const QString &fileName);

// The entry numbered `id` in the ledger, or none.
data::DbError entryById(const data::SqliteDb &ledger, qint64 id, std::optional<EntryValues> &out);
// True when the ledger's entry numbered e.id holds exactly e's values.
data::DbError ledgerHolds(const data::SqliteDb &ledger, const EntryValues &e, bool &holds);

} // namespace velmora::journal
