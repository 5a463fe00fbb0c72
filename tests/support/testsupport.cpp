/*
 * Implements the shared test helpers. RecordingBoxes and FixedClock plug themselves into the
 * program's global message-box and clock hooks for exactly as long as they live. TempWorkDir
 * points the process's working directory at a fresh temporary directory and can write a ledger
 * there through the program's own data routines. The free functions then open that ledger file
 * straight through SQLite or read its raw bytes, so a test can check what actually landed on disk.
 */
#include "testsupport.h"

#include "data/ledgerfile.h"
#include "data/sqlitehandles.h"
#include "platform/quitguard.h"
#include "platform/startup.h"
#include "users/encodepwd.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace velmora::test {

void requireAppEnvironment()
{
    // Any missing piece ends the whole process, with one indented line per item, instead of
    // failing a single test.
    const QStringList missing = installAppEnvironment();
    if (!missing.isEmpty())
        qFatal("the program's start-up environment is incomplete:\n  %s",
               qPrintable(missing.join(QStringLiteral("\n  "))));
}

RecordingBoxes::RecordingBoxes()
{
    requireAppEnvironment();
    // A new recording is a new run of the program: an earlier case that
    // closed its main window (and so ended its run) asks no more boxes away.
    resetQuitRequest();
    // The hook is installed only after the environment check and the quit reset, so no box raised
    // by that setup is recorded.
    setMessageBoxes(this);
}
RecordingBoxes::~RecordingBoxes() { setMessageBoxes(nullptr); }

void RecordingBoxes::show(const QString &text, const QString &title, MsgIcon icon)
{
    // The box is appended before the hook runs, so onShow receives a reference to the last element
    // of boxes, and the box is already counted while the hook acts.
    boxes.append({text, title, icon});
    if (onShow)
        onShow(boxes.last());
}

QStringList RecordingBoxes::texts() const
{
    QStringList out;
    for (const auto &b : boxes)
        out << b.text;
    return out;
}

FixedClock::FixedClock(const QDateTime &t) : time(t) { setClock(this); }
FixedClock::~FixedClock() { setClock(nullptr); }

// previous_ captures the working directory before the constructor body changes it, so the
// destructor can go back to it.
TempWorkDir::TempWorkDir() : previous_(QDir::currentPath())
{
    requireAppEnvironment();
    if (!dir_.isValid())
        qFatal("no temporary directory");
    // From here on, relative paths resolve inside the temporary directory, including the bare
    // ledger name that ledgerPath builds.
    QDir::setCurrent(dir_.path());
}

// The destructor body runs before dir_ is destroyed, so the process leaves the directory before
// QTemporaryDir removes it.
TempWorkDir::~TempWorkDir() { QDir::setCurrent(previous_); }

QString TempWorkDir::ledgerPath() const { return dir_.filePath(QStringLiteral("ace_ini.ycd")); }

void TempWorkDir::createLedger(const QString &user, const QString &password)
{
    // The password goes through the program's EncodePwd, so the file holds the same encoded form
    // the program itself produces.
    const auto e = data::createLedgerFile(ledgerPath(), user, MdlSql::EncodePwd(password));
    if (e.failed())
        qFatal("cannot create ledger: %s", qUtf8Printable(e.description));
}

QList<QStringList> queryFile(const QString &path, const QString &sql)
{
    data::SqliteDb db;
    QList<QStringList> rows;
    // The file is opened read-only, so a query can never change the ledger it checks.
    if (db.open(QFile::encodeName(path), SQLITE_OPEN_READONLY) != SQLITE_OK)
        qFatal("cannot open %s", qUtf8Printable(path));
    data::SqliteStmt st;
    if (st.prepare(db.get(), sql.toUtf8()) != SQLITE_OK)
        qFatal("bad query %s: %s", qUtf8Printable(sql), qUtf8Printable(db.message()));
    while (st.step() == SQLITE_ROW) {
        QStringList row;
        // sqlite3_column_text returns every value as text, numbers included. A NULL arrives as a
        // null pointer with zero bytes and becomes an empty string.
        for (int c = 0; c < sqlite3_column_count(st.get()); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), c)),
                                     sqlite3_column_bytes(st.get(), c));
        rows << row;
    }
    return rows;
}

void execFile(const QString &path, const QString &sql)
{
    data::SqliteDb db;
    // SQLITE_OPEN_CREATE lets this write to a path that does not exist yet.
    if (db.open(QFile::encodeName(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK)
        qFatal("cannot open %s", qUtf8Printable(path));
    char *err = nullptr;
    if (sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
        qFatal("exec failed: %s", err);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file yields an empty array rather than an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace velmora::test
