#pragma once
// The steps every routine shares: open the ledger, translate the statement,
// prepare exactly one statement on it.
#include "connection.h"
#include "statements.h"

namespace velmora::data {

struct Prepared {
    SqliteDb db;
    SqliteStmt stmt;
    QString fileName;
};

// Opens the ledger and prepares `statement` in `p`.
DbError prepareStatement(const Statement &statement, Prepared &p);

// The error for SQLite's `rc` on a prepared statement.
DbError stepError(int rc, const Prepared &p);

} // namespace velmora::data
