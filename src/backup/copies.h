#pragma once
// The launcher's automatic copies: one folder, copies named by the moment
// they were made (ace_ini-yyyyMMdd-HHmmss.ycd), at most one a day and only
// when the ledger changed; the newest 7 daily, 4 weekly and 12 monthly
// copies are kept. Which files are copies says the folder's record
// (copylist.h), never their names: the order is the record's sequence, as a
// clock set wrong once would put a copy's date anywhere.
#include "copylist.h"
#include "data/dberror.h"
#include "ledgercheck.h"
#include "ledgercopy.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

namespace velmora::backup {

inline constexpr int kKeepDaily = 7;
inline constexpr int kKeepWeekly = 4;
inline constexpr int kKeepMonthly = 12;

// "<ledgerDir>/backups": beside the ledger in the user's data folder.
QString backupsDirectory(const QString &ledgerDir);

// "ace_ini-20261212-183000.ycd" for the moment `t`.
QString copyFileName(const QDateTime &t);

// A free name in `dir` for a copy made at `t`: the plain name, or the plain
// name with "-2", "-3"... when copies were made within the same second.
QString freeCopyPath(const QString &dir, const QDateTime &t);

struct CopyInfo {
    QString path;
    QDateTime made;      // as recorded
    qint64 sequence = 0; // as recorded: the higher, the newer
    QString kind;        // kDailyCopy or kBeforeRestoreCopy
    bool doubtful = false; // made "later" than now: the clock was wrong then or is now
};

// The recorded daily copies of `dir` still there, newest (highest
// sequence) first. Files the record does not name are not copies and are
// never touched.
QList<CopyInfo> listCopies(const QString &dir);

// Every recorded copy of `dir` still there, of any kind, newest first.
QList<CopyInfo> listRecordedCopies(const QString &dir);

// Which of `copies` (newest first) the thinning keeps.
QList<CopyInfo> copiesToKeep(const QList<CopyInfo> &copies);

struct AutoCopyResult {
    enum Kind { Made, AlreadyToday, Unchanged, Failed } kind = Failed;
    QString path;     // the copy made
    QStringList removed; // older copies thinned away
    data::DbError error;
};

// The launcher's copy of the ledger `ledger` into `dir`, dated by the clock
// and recorded. A folder it creates is owner-only; an existing one (perhaps
// a link to a folder of the user's) keeps its mode. The thinning runs only
// after the new copy has passed its check and is recorded.
AutoCopyResult makeAutomaticCopy(const QString &ledger, const QString &dir, const Progress &progress = {});

// Removes the recorded daily copies of `dir` that the thinning does not
// keep; answers the paths removed. Copies made before a restore and files
// the record does not name stay.
QStringList thinCopies(const QString &dir);

struct GoodCopy {
    CopyInfo copy;
    LedgerSummary summary;
};

// The newest daily copy of `dir` that passes integrity_check and is a
// ledger; a doubtful one only when no other passes.
std::optional<GoodCopy> newestGoodCopy(const QString &dir, const Progress &progress = {});

// True when the ledger `a` and its copy `b` hold the same pages. The backup
// copies pages as they are; only the database header's counters differ.
bool sameContent(const QString &a, const QString &b);

} // namespace velmora::backup
