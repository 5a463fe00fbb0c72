#pragma once
// An import keeps its record in the journal inside the same transaction as
// its entries, so that the ledger and the journal hold both or neither; a
// journal that cannot take the record refuses the import before anything
// is written.
#include "data/dberror.h"
#include "data/sqlitehandles.h"

#include <QString>

namespace velmora::journal {

// Opens (or makes) the journal of `ledgerPath`, settles what a crash left
// pending, and attaches it to `ledger` (outside any transaction).
data::DbError attachForImport(const data::SqliteDb &ledger, const QString &ledgerPath);

// Inside the import's transaction: the import (when, `file`, `format`) and
// the `added` entries it wrote, with their numbers and values.
data::DbError recordImport(const data::SqliteDb &ledger, const QString &file, const QString &format, int added);

// The refusal of an import whose record could not be written.
QString importRefusalText(const data::DbError &e);

} // namespace velmora::journal
