#pragma once
// Putting a copy back: the chosen file is checked first, the current ledger
// is copied away (or, when it is damaged, renamed aside) before anything is
// replaced, and the copy goes into the live file in one transaction.
#include "data/dberror.h"
#include "ledgercheck.h"
#include "ledgercopy.h"

#include <QString>

namespace velmora::backup {

// Checks that `chosen` may replace the ledger `live`: a whole ledger that
// the program would open, and not the live ledger itself.
LedgerCheck checkRestoreSource(const QString &chosen, const QString &live, const Progress &progress = {});

// Renames the damaged ledger `ledger` (and any journal beside it) to
// "<ledger>.damaged-yyyyMMdd-HHmmss", dated by the clock; never replaces a
// file and never deletes one. Answers the new name in `aside`.
data::DbError renameAside(const QString &ledger, QString &aside);

struct RestoreResult {
    data::DbError error;
    QString safetyCopy; // the current ledger, copied before the restore
    QString aside;      // the damaged ledger's new name
};

// Restores the ledger `live` from `chosen`. A healthy current ledger is
// first copied into `safetyDir` (and recorded there when it is a folder of
// copies); a damaged one, or a file without the ledger's tables, is renamed
// aside; one of another program's shape stops the restore; a missing one is
// simply created. Nothing changes when `chosen` fails its
// check, when the safety copy cannot be made or when the current ledger is
// in use or unreadable.
RestoreResult restoreLedger(const QString &chosen, const QString &live, const QString &safetyDir,
                            const Progress &progress = {});

} // namespace velmora::backup
