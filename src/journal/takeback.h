#pragma once
// How undo takes back a restore from the bin and an import, on the ledger's
// connection with the journal attached, inside undo's transaction.
#include "data/dberror.h"
#include "data/sqlitehandles.h"
#include "entryvalues.h"
#include "undo.h"

#include <QList>

namespace velmora::journal {

// "「title」（编号 n）"
QString named(const EntryValues &e);
// Undo left the entry alone: it changed or went since the action.
QString leftAloneText(const EntryValues &e);

// A restore: entries it put back go again, entries whose old values it
// brought back get the values of the change again, and the actions it took
// out of the bin return there.
data::DbError takeBackRestore(const data::SqliteDb &db, qint64 seq, const QList<EntryValues> &before,
                              const QList<EntryValues> &after, UndoOutcome &out);

// An import: the entries changed or gone since are named, the others go in
// one statement.
data::DbError takeBackImport(const data::SqliteDb &db, qint64 seq, UndoOutcome &out);

} // namespace velmora::journal
