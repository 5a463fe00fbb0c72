#pragma once
// The undo journal of one ledger: a SQLite file of its own in the per-user
// folder (never a table in the ledger), found by the ledger's absolute path.
// A ledger that is moved or copied elsewhere starts a journal of its own;
// the old one stays where it was.
#include "data/dberror.h"
#include "data/sqlitehandles.h"

#include <QString>
#include <chrono>
#include <memory>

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

// An open journal. Opening makes the folder and the file when missing and
// refuses a journal that names another ledger.
//
// Quick: the journal as a write-ahead log, its connection kept open by the
// program between uses (one per process, dropped when the file on the disk
// is no longer the one it has open), so that the safety copy costs one
// sync. Should another copy of the program hold the file, the journal
// stays in whatever mode it is and is used as it is.
// Rollback: a connection of its own with the file back in rollback-journal
// mode, for a transaction that attaches it to the ledger; refused while
// another connection keeps it a write-ahead log.
class JournalFile {
public:
    enum class Mode { Quick, Rollback };

    JournalFile();
    ~JournalFile();
    JournalFile(const JournalFile &) = delete;
    JournalFile &operator=(const JournalFile &) = delete;

    data::DbError open(const QString &ledgerPath, Mode mode = Mode::Quick);
    const data::SqliteDb &db() const { return *db_; }
    const QString &path() const { return path_; }
    const QString &ledgerPath() const { return ledgerPath_; }
    // Whether commits go to a write-ahead log (then a commit that only
    // settles a record may skip its sync).
    bool writeAhead() const { return writeAhead_; }

private:
    data::DbError openFresh(Mode mode);
    data::DbError checkOwner();

    std::shared_ptr<data::SqliteDb> db_;
    QString path_;
    QString ledgerPath_;
    bool writeAhead_ = false;
    bool cached_ = false;
};

// Closes the connection the program keeps to the journal at `journalPath`
// (the next Quick open makes a new one).
void releaseKeptJournal(const QString &journalPath);
// Closes the kept connection once nobody has used it for `idle`, so that
// another copy of the program (the import tool, say) can have the journal
// for a transaction over both files. The program calls it now and then.
void releaseIdleJournal(std::chrono::milliseconds idle);

// Opens the journal of `ledgerPath` ahead of the first Submit or Delete and
// keeps the program from letting it go while the holder lives (the entry
// editor holds one while it is open).
class JournalHold {
public:
    explicit JournalHold(const QString &ledgerPath);
    ~JournalHold();
    JournalHold(const JournalHold &) = delete;
    JournalHold &operator=(const JournalHold &) = delete;
};

// A description of a journal failure for the user, naming the file.
data::DbError journalFailure(int rc, const JournalFile &j);

} // namespace velmora::journal
