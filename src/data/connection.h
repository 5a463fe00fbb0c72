#pragma once
// Opening the ledger named by the connection string: read-write, in the
// working directory, never created. A file that is missing, is a directory,
// is not SQLite, is damaged or lacks the ledger's tables fails with a
// description the user can read.
#include "dberror.h"
#include "sqlitehandles.h"

namespace velmora::data {

// The value of a key of a "k1=v1;k2=v2" connection string ("" if absent).
QString connectionValue(const QString &connectionString, const QString &key);

// How long a statement waits for another program that holds the file.
inline constexpr int kBusyTimeoutMs = 5000;

// Opens the ledger of `connectionString` into `db`.
DbError openLedger(const QString &connectionString, SqliteDb &db);

// Opens the existing ledger file `path` into `db` with every setting the
// program's connections have, and checks that it is a ledger of ours. Every
// connection to a ledger file (the program's, the tools', an imported or
// restored file) goes through here. `openFlags` are SQLite's open flags
// (read-write by default; never CREATE).
DbError openLedgerFile(const QString &path, SqliteDb &db, int openFlags = SQLITE_OPEN_READWRITE);

// Checks that the open `db` holds the ledger's tables in the shape the
// program reads them; `fileName` names the file in the description.
DbError checkLedgerSchema(const SqliteDb &db, const QString &fileName);

// A readable description of SQLite's `rc` on `db` (the file name is the
// ledger's, for the messages about the file).
DbError describe(int rc, const SqliteDb &db, const QString &fileName);

} // namespace velmora::data
