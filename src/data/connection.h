#pragma once
// Opening the ledger named by the connection string: read-write, in the
// working directory, never created. A file that is missing, is a directory,
// is not SQLite, is damaged or lacks the ledger's tables fails with a
// description the user can read.
#include "dberror.h"
#include "sqlitehandles.h"

#include <chrono>

namespace velmora::data {

// The value of a key of a "k1=v1;k2=v2" connection string ("" if absent).
QString connectionValue(const QString &connectionString, const QString &key);

// How long a statement waits for another program that holds the file.
inline constexpr int kBusyTimeoutMs = 5000;

// How long one connection's statements may run before they are
// interrupted: whatever a file holds, the window never freezes for good.
inline constexpr std::chrono::milliseconds kStatementTimeLimit{30000};
// The limit in force (kStatementTimeLimit unless changed); tests lower it.
std::chrono::milliseconds statementTimeLimit();
void setStatementTimeLimit(std::chrono::milliseconds limit);

// Opens the ledger of `connectionString` into `db`.
DbError openLedger(const QString &connectionString, SqliteDb &db);

// Opens the existing ledger file `path` into `db` with every setting the
// program's connections have, and checks that it is a ledger of ours. Every
// connection to a ledger file (the program's, the tools', an imported or
// restored file) goes through here. `openFlags` are SQLite's open flags
// (read-write by default; never CREATE); `vfs` a file layer of SQLite's by
// name (the default one when null).
DbError openLedgerFile(const QString &path, SqliteDb &db, int openFlags = SQLITE_OPEN_READWRITE,
                       const char *vfs = nullptr);

// Checks that the open `db` holds the ledger's tables in the shape the
// program reads them (BK_Books exactly ID, bTitle, bMoney, bDate, bAddress,
// bLevel in this order, Sys_User at least uID and uPwd) and nothing that
// would run SQL of the file's own (no trigger, no view); reads only, from
// sqlite_master and the two tables' column lists. `fileName` names the file
// in the description.
DbError checkLedgerSchema(const SqliteDb &db, const QString &fileName);

// A readable description of SQLite's `rc` on `db` (the file name is the
// ledger's, for the messages about the file).
DbError describe(int rc, const SqliteDb &db, const QString &fileName);

} // namespace velmora::data
