#pragma once
// Pending records left by a crash, settled against the ledger as it is now:
// a statement that never ran leaves the entry as the record found it, and
// the record goes; one that ran becomes done with what the ledger holds.
#include "data/dberror.h"
#include "entryvalues.h"
#include "journalfile.h"

#include <QList>

namespace velmora::journal {

data::DbError settlePending(const JournalFile &journal, const data::SqliteDb &ledger);

// Rows of one side of an action, from the journal's own connection.
data::DbError rowsOf(const JournalFile &journal, qint64 seq, int side, QList<EntryValues> &out);

// The entry an insert added after `lastIdBefore` with the texts of
// `intended` (title, date, place, kind), if it is in the ledger.
data::DbError addedEntry(const data::SqliteDb &ledger, qint64 lastIdBefore, const EntryValues &intended,
                         std::optional<EntryValues> &out);

// Writes `seq` as a done record of `kind` with its `before`/`after` rows,
// replacing whatever the journal holds under that number.
data::DbError writeDone(const JournalFile &journal, qint64 seq, const QString &kind, const QString &at,
                        qint64 lastIdBefore, const std::optional<EntryValues> &before,
                        const std::optional<EntryValues> &after);
// Removes the record `seq` and its rows.
data::DbError dropRecord(const JournalFile &journal, qint64 seq);

enum Side : int { kBefore = 0, kAfter = 1, kIntended = 2 };

} // namespace velmora::journal
