#pragma once
// Is a file a ledger the program would open, and is it whole? Used on the
// live ledger (the launcher, velmora-backup check), on a file chosen for a
// restore and on every copy before it counts as made.
#include "data/dberror.h"
#include "data/sqlitehandles.h"
#include "progress.h"

#include <QString>

namespace velmora::backup {

enum class LedgerState {
    Healthy,
    Missing,
    NotADatabase, // not SQLite at all: overwritten, truncated, encrypted
    Damaged,      // SQLite, but its pages fail the check
    NotALedger,   // a whole database, but not one of ours: other tables, or a
                  // feature of the schema this program does not know (a
                  // collation, a function): foreign, never damaged
    Unreadable,   // in use, no permission, an I/O error: nothing to judge
};

enum class CheckDepth {
    Quick, // PRAGMA quick_check: every page, no index cross-check
    Full,  // PRAGMA integrity_check
};

// What the user sees of a ledger before restoring it.
struct LedgerSummary {
    qint64 entries = 0;
    QString firstDate; // bDate text, empty without entries
    QString lastDate;
    qint64 usersWhoCanSignIn = 0; // rows of Sys_User with a name and a password
};

struct LedgerCheck {
    LedgerState state = LedgerState::Missing;
    data::DbError error; // readable reason when not Healthy
    LedgerSummary summary; // filled when Healthy
    bool healthy() const { return state == LedgerState::Healthy; }
    // A file that is there but cannot be used as a ledger any more.
    bool damaged() const
    {
        return state == LedgerState::NotADatabase || state == LedgerState::Damaged;
    }
};

// Checks `path`. `writable` opens it read-write, as the program does, so
// that a journal left by a crash is rolled back first; copies and chosen
// files are only read.
LedgerCheck checkLedger(const QString &path, CheckDepth depth, bool writable = false, const Progress &progress = {});

// Runs quick_check or integrity_check on the open `db`; an empty result
// means it passed, otherwise the first problem the check reported. The
// check has no time limit: it reads a file of known size and ends, however
// big the file; `progress` shows it going.
QString runCheck(const data::SqliteDb &db, CheckDepth depth, const Progress &progress = {});

// Reads the summary of the open ledger `db`.
data::DbError readSummary(const data::SqliteDb &db, const QString &fileName, LedgerSummary &out);

// "2026-12-12" from a bDate text, for the boxes.
QString dayOf(const QString &bDate);

} // namespace velmora::backup
