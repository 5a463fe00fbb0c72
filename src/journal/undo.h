#pragma once
// Taking back the newest action of a ledger that is not taken back yet, one
// per call. Undo is no action of its own: the next call takes back the next
// older one. It touches a row only while the row holds the values the action
// left; a row changed or gone since (another program, a restore, a reused
// number) is named and left alone. The ledger's change and the journal's
// mark commit together: the journal is attached to the ledger's connection
// and both are written in one transaction.
#include "data/dberror.h"
#include "journalfile.h"

#include <QList>
#include <QString>
#include <functional>

namespace velmora::journal {

struct UndoOutcome {
    enum class Result {
        Nothing,   // no action left to take back
        Done,      // taken back, all or in part
        LeftAlone, // its rows had changed since: nothing changed, set aside
        Declined,  // the user said no to undoing an import
        Failed,    // the ledger or the journal refused: nothing changed
    };
    Result result = Result::Nothing;
    QString message;         // what the box says
    QList<qint64> touched;   // entries undo changed or removed
};

// Asked before an import is taken back, with the number of its entries;
// true to go on.
using ConfirmImport = std::function<bool(int count)>;

UndoOutcome undoNewest(const QString &ledgerPath = currentLedgerPath(), const ConfirmImport &confirm = {});

// Takes back the import `seq` (from the list of imports), newest or not.
UndoOutcome undoImport(const QString &ledgerPath, qint64 seq, const ConfirmImport &confirm);

// The question asked before an import is taken back.
QString undoImportQuestion(int count);

} // namespace velmora::journal
