#pragma once
// The undo journal of one ledger: a SQLite file of its own in the per-user
// folder (never a table in the ledger), found by the ledger's absolute path.
// A ledger that is moved or copied elsewhere starts a journal of its own;
// the old one stays where it was.
#include "data/dberror.h"
#include "data/sqlitehandles.h"

#include <QString>

namespace velmora::journal {

// How long a journal waits for another copy of the program that holds it.
inline constexpr int kJournalBusyTimeoutMs = 2000;

// The ledger the program works on: the connection string's file, named as
// it names it (in the working directory).
QString currentLedgerPath();

// $XDG_DATA_HOME/velmora-books/journals: every ledger's journal.
QString journalsDirectory();
// The journal file of the ledger at `ledgerPath`: a name from a hash of the
// ledger's canonical path; the path itself is stored inside.
QString journalPathFor(const QString &ledgerPath);

// An open journal. Opening makes the folder and the file when missing, with
// the ledger's safety settings (rollback journal, a full sync on commit),
// and refuses a journal that names another ledger.
class JournalFile {
public:
    data::DbError open(const QString &ledgerPath);
    const data::SqliteDb &db() const { return db_; }
    const QString &path() const { return path_; }
    const QString &ledgerPath() const { return ledgerPath_; }

private:
    data::SqliteDb db_;
    QString path_;
    QString ledgerPath_;
};

// A description of a journal failure for the user, naming the file.
data::DbError journalFailure(int rc, const JournalFile &j);

} // namespace velmora::journal
