#include "journalfile.h"

#include "data/connection.h"
#include "data/sqltexts.h"
#include "entryvalues.h"
#include "journalsql.h"
#include "platform/userfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora::journal {

using data::DbError;

QString currentLedgerPath()
{
    // As the connection string names it, so that a failure to open it reads
    // as the statement's own would; the journal is found by its canonical
    // path all the same.
    return data::connectionValue(QString::fromUtf16(data::sql::kConnectionString), QStringLiteral("Data Source"));
}

QString journalsDirectory() { return QDir(userDataDirectory()).filePath(QStringLiteral("journals")); }

namespace {

// The canonical path when the file exists (links resolved), so that one
// ledger reached by two paths has one journal.
QString identityOf(const QString &ledgerPath)
{
    const QFileInfo info(ledgerPath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

QString journalPathFor(const QString &ledgerPath)
{
    const QByteArray hash = QCryptographicHash::hash(identityOf(ledgerPath).toUtf8(), QCryptographicHash::Sha256);
    return QDir(journalsDirectory()).filePath(QString::fromLatin1(hash.toHex().left(24)) + QStringLiteral(".journal"));
}

DbError journalFailure(int rc, const JournalFile &j) { return failure(rc, j.db(), j.path()); }

DbError JournalFile::open(const QString &ledgerPath)
{
    ledgerPath_ = identityOf(ledgerPath);
    path_ = journalPathFor(ledgerPath);
    const QString dir = journalsDirectory();
    if (!QDir().mkpath(dir))
        return {SQLITE_CANTOPEN, QStringLiteral("无法建立文件夹 %1。").arg(dir)};
    const int rc = db_.open(QFile::encodeName(path_),
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX);
    if (rc != SQLITE_OK)
        return journalFailure(rc, *this);
    sqlite3_busy_timeout(db_.get(), kJournalBusyTimeoutMs);
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    if (DbError e = exec(db_, sql::kJournalPragmas, path_); e.failed())
        return e;
    // A journal already made only has its owner checked: no write lock,
    // no sync.
    {
        data::SqliteStmt st;
        if (st.prepare(db_.get(), QByteArray(sql::kReadLedgerKey)) == SQLITE_OK) {
            const int step = st.step();
            if (step == SQLITE_ROW) {
                const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
                if (stored == ledgerPath_)
                    return DbError::none();
                return {SQLITE_MISMATCH, QStringLiteral("撤销记录文件 %1 属于另一个帐本（%2）。").arg(path_, stored)};
            }
            if (step != SQLITE_DONE)
                return journalFailure(step, *this);
        } else if (const int rc = sqlite3_errcode(db_.get()); (rc & 0xff) != SQLITE_ERROR) {
            return journalFailure(rc, *this); // damaged, locked: not merely new
        }
    }
    if (DbError e = exec(db_, sql::kBegin, path_); e.failed())
        return e;
    DbError e = exec(db_, sql::kCreateSchema, path_);
    QString stored;
    if (!e.failed()) {
        data::SqliteStmt st;
        e = prepare(db_, sql::kReadLedgerKey, st, path_);
        if (!e.failed()) {
            const int step = st.step();
            if (step == SQLITE_ROW)
                stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
            else if (step != SQLITE_DONE)
                e = journalFailure(step, *this);
        }
    }
    if (!e.failed() && stored.isEmpty()) {
        data::SqliteStmt st;
        e = prepare(db_, sql::kWriteLedgerKey, st, path_);
        if (!e.failed()) {
            bindText(st.get(), 1, ledgerPath_);
            if (const int step = st.step(); step != SQLITE_DONE)
                e = journalFailure(step, *this);
        }
    } else if (!e.failed() && stored != ledgerPath_) {
        e = {SQLITE_MISMATCH, QStringLiteral("撤销记录文件 %1 属于另一个帐本（%2）。").arg(path_, stored)};
    }
    if (e.failed()) {
        exec(db_, sql::kRollback, path_);
        return e;
    }
    return exec(db_, sql::kCommit, path_);
}

} // namespace velmora::journal
