#pragma once
// The safety copy around one change of an entry. The record is written as
// pending, and is on the disk, before the ledger's statement runs; after the
// statement it becomes done with the values the statement left, or goes
// again when the statement failed. A crash at any moment leaves the entry in
// the ledger, in the journal or in both; a pending record left behind is
// settled the next time the journal is used (settle.h).
#include "data/dberror.h"
#include "entryvalues.h"
#include "journalfile.h"

#include <QString>
#include <optional>

namespace velmora::journal {

class ActionRecord {
public:
    explicit ActionRecord(const QString &ledgerPath = currentLedgerPath());

    // Each writes the pending record for what is about to happen. A failure
    // means nothing may run: ledgerFault() tells whether it was the ledger
    // that could not be read (then the description is the ledger's own)
    // rather than the journal that could not be written. An entry that is
    // not in the ledger has nothing to keep: no record, no failure.
    data::DbError beforeDelete(qint64 id);
    data::DbError beforeChange(qint64 id);
    data::DbError beforeInsert(const QString &title, const QString &date, const QString &place, const QString &kind);

    bool ledgerFault() const { return ledgerFault_; }
    bool recording() const { return seq_ != 0; }
    qint64 seq() const { return seq_; }

    // After the statement: done with what it left, or removed when it
    // failed. A failure here leaves the record pending, to be settled.
    void finish(bool statementSucceeded);

private:
    data::DbError begin(const char *kind);

    QString ledgerPath_;
    QString kind_;
    QString at_;
    qint64 id_ = 0;
    qint64 lastIdBefore_ = 0;
    bool ledgerFault_ = false;
    qint64 seq_ = 0;
    std::optional<EntryValues> before_;  // the entry as it stood, for a delete or change
    EntryValues intended_;               // what an insert means to add (no amount)
    JournalFile journal_;
    data::SqliteDb reader_;  // the ledger, read only
};

// The text the entry editor shows when the safety copy could not be
// written: nothing ran, and why.
QString refusalText(const data::DbError &journalError);

} // namespace velmora::journal
