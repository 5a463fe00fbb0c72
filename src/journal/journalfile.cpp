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

#include <chrono>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The connection the program keeps between uses, and what the file looked
// like when it was last left: a file replaced, damaged or removed behind
// the program's back is opened afresh. A child process never uses its
// parent's connection.
struct Kept {
    QString path;
    std::shared_ptr<data::SqliteDb> db;
    QByteArray signature;
    qint64 pid = 0;
    std::chrono::steady_clock::time_point lastUse;
    int holds = 0; // JournalHolds alive: no letting go while idle
};

std::mutex keptMutex;

Kept &kept()
{
    static Kept k;
    return k;
}

QByteArray signatureOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':' +
           QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec));
}

// Drops the kept connection. Unless `foldBack` (the file is still the one
// it opened), without a checkpoint on the way out: the file may have been
// replaced by something that is no journal, and the log stays on the disk,
// whole, for the next connection. One inherited from a parent process is
// left unclosed, since closing it would touch the parent's locks.
void dropKept(Kept &k, bool foldBack = false)
{
    if (k.db && k.db->get() && k.pid == ::getpid() && !foldBack)
        sqlite3_db_config(k.db->get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (k.db && k.pid != ::getpid())
        new std::shared_ptr<data::SqliteDb>(std::move(k.db)); // deliberately never freed
    k.db.reset();
    k.path.clear();
    k.signature.clear();
}

// A file that is there and does not start as a SQLite file is damaged.
// Checked before SQLite opens it, since a write-ahead log left beside it
// would otherwise stand in for its first pages.
bool looksDamaged(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
        return false; // missing or new: SQLite makes it
    static const QByteArray magic("SQLite format 3\0", 16);
    return f.read(16) != magic;
}

DbError queryText(const data::SqliteDb &db, const char *text, const QString &file, QString &out)
{
    data::SqliteStmt st;
    if (DbError e = prepare(db, text, st, file); e.failed())
        return e;
    const int rc = st.step();
    if (rc != SQLITE_ROW)
        return failure(rc, db, file);
    out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    return DbError::none();
}

} // namespace

void releaseKeptJournal(const QString &journalPath)
{
    std::lock_guard lock(keptMutex);
    if (kept().path == journalPath)
        dropKept(kept());
}

void releaseIdleJournal(std::chrono::milliseconds idle)
{
    std::lock_guard lock(keptMutex);
    Kept &k = kept();
    if (!k.db || k.holds > 0 || k.db.use_count() > 1 || k.pid != ::getpid())
        return;
    if (std::chrono::steady_clock::now() - k.lastUse < idle)
        return;
    dropKept(k, k.signature == signatureOf(k.path));
}

JournalHold::JournalHold(const QString &ledgerPath)
{
    JournalFile journal;
    journal.open(ledgerPath); // a failure is met again, and told, by the action
    std::lock_guard lock(keptMutex);
    ++kept().holds;
}

JournalHold::~JournalHold()
{
    std::lock_guard lock(keptMutex);
    --kept().holds;
    kept().lastUse = std::chrono::steady_clock::now();
}

JournalFile::JournalFile() : db_(std::make_shared<data::SqliteDb>()) {}

JournalFile::~JournalFile()
{
    if (!cached_)
        return;
    std::lock_guard lock(keptMutex);
    if (kept().db == db_) {
        kept().signature = signatureOf(path_);
        kept().lastUse = std::chrono::steady_clock::now();
    }
}

DbError JournalFile::open(const QString &ledgerPath, Mode mode)
{
    ledgerPath_ = identityOf(ledgerPath);
    path_ = journalPathFor(ledgerPath);
    if (mode == Mode::Quick) {
        std::lock_guard lock(keptMutex);
        Kept &k = kept();
        if (k.db && k.pid == ::getpid() && k.path == path_ && k.signature == signatureOf(path_)) {
            db_ = k.db;
            writeAhead_ = true;
            cached_ = true;
            return DbError::none();
        }
        if (k.path == path_)
            dropKept(k); // changed behind the program's back
    } else {
        releaseKeptJournal(path_);
    }
    const QString dir = journalsDirectory();
    if (!QDir().mkpath(dir))
        return {SQLITE_CANTOPEN, QStringLiteral("无法建立文件夹 %1。").arg(dir)};
    db_ = std::make_shared<data::SqliteDb>();
    if (looksDamaged(path_))
        return {SQLITE_NOTADB, QStringLiteral("文件 %1 已损坏。（file is not a database）").arg(path_)};
    if (DbError e = openFresh(mode); e.failed())
        return e;
    if (mode == Mode::Quick && writeAhead_) {
        std::lock_guard lock(keptMutex);
        Kept &k = kept();
        dropKept(k);
        k.path = path_;
        k.db = db_;
        k.pid = ::getpid();
        k.signature = signatureOf(path_);
        cached_ = true;
    }
    return DbError::none();
}

DbError JournalFile::openFresh(Mode mode)
{
    data::SqliteDb &db = *db_;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE |
                      (mode == Mode::Quick ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX);
    const int rc = db.open(QFile::encodeName(path_), flags);
    if (rc != SQLITE_OK)
        return journalFailure(rc, *this);
    sqlite3_busy_timeout(db.get(), kJournalBusyTimeoutMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    QString answered;
    if (DbError e = queryText(db, mode == Mode::Quick ? sql::kWalMode : sql::kRollbackMode, path_, answered);
        e.failed())
        return e;
    writeAhead_ = answered.compare(u"wal", Qt::CaseInsensitive) == 0;
    if (mode == Mode::Rollback && answered.compare(u"delete", Qt::CaseInsensitive) != 0)
        return {SQLITE_BUSY, busyFileText(path_)};
    if (DbError e = exec(db, sql::kSyncFull, path_); e.failed())
        return e;
    return checkOwner();
}

DbError JournalFile::checkOwner()
{
    const data::SqliteDb &db = *db_;
    // A journal already made only has its owner checked: no write lock,
    // no sync.
    {
        data::SqliteStmt st;
        if (st.prepare(db.get(), QByteArray(sql::kReadLedgerKey)) == SQLITE_OK) {
            const int step = st.step();
            if (step == SQLITE_ROW) {
                const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
                if (stored == ledgerPath_)
                    return DbError::none();
                return {SQLITE_MISMATCH, QStringLiteral("撤销记录文件 %1 属于另一个帐本（%2）。").arg(path_, stored)};
            }
            if (step != SQLITE_DONE)
                return journalFailure(step, *this);
        } else if (const int rc = sqlite3_errcode(db.get()); (rc & 0xff) != SQLITE_ERROR) {
            return journalFailure(rc, *this); // damaged, locked: not merely new
        }
    }
    if (DbError e = exec(db, sql::kBegin, path_); e.failed())
        return e;
    DbError e = exec(db, sql::kCreateSchema, path_);
    QString stored;
    if (!e.failed()) {
        data::SqliteStmt st;
        e = prepare(db, sql::kReadLedgerKey, st, path_);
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
        e = prepare(db, sql::kWriteLedgerKey, st, path_);
        if (!e.failed()) {
            bindText(st.get(), 1, ledgerPath_);
            if (const int step = st.step(); step != SQLITE_DONE)
                e = journalFailure(step, *this);
        }
    } else if (!e.failed() && stored != ledgerPath_) {
        e = {SQLITE_MISMATCH, QStringLiteral("撤销记录文件 %1 属于另一个帐本（%2）。").arg(path_, stored)};
    }
    if (e.failed()) {
        exec(db, sql::kRollback, path_);
        return e;
    }
    return exec(db, sql::kCommit, path_);
}

} // namespace velmora::journal
