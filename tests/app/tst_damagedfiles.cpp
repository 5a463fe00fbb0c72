// Files that are not a healthy ledger, met at sign-in, in the entry editor
// and in the browser: each gives a clear message, nothing crashes, the
// program stays usable and the file is left exactly as it was.
#include "appfixture.h"
#include "platform/widgets/flexgrid.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

enum class Damage { NoFile, Empty, Truncated, RandomBytes, ForeignSqlite, Directory, ReadOnly, LockedByOther };

// What a read-only file still allows: reading.
bool readable(Damage d) { return d == Damage::ReadOnly; }

} // namespace

Q_DECLARE_METATYPE(Damage)

class TstDamagedFiles : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void atSignIn_data() { cases_data(); }
    void atSignIn();
    void inTheEditorAndTheBrowser_data() { cases_data(); }
    void inTheEditorAndTheBrowser();

private:
    // Damages the ledger in `app`'s directory; false (with a skip) when the
    // damage cannot be made here.
    bool damage(AppFixture &app, Damage d);
    // Ends the damage and puts a healthy ledger back where it is needed.
    void undamage(AppFixture &app, Damage d);
    QProcess locker_;
};

void TstDamagedFiles::cases_data()
{
    QTest::addColumn<Damage>("d");
    QTest::newRow("no file") << Damage::NoFile;
    QTest::newRow("empty file") << Damage::Empty;
    QTest::newRow("truncated ledger") << Damage::Truncated;
    QTest::newRow("random bytes") << Damage::RandomBytes;
    QTest::newRow("SQLite file without our tables") << Damage::ForeignSqlite;
    QTest::newRow("directory named ace_ini.ycd") << Damage::Directory;
    QTest::newRow("read-only file") << Damage::ReadOnly;
    QTest::newRow("locked by another process") << Damage::LockedByOther;
}

bool TstDamagedFiles::damage(AppFixture &app, Damage d)
{
    const QString path = app.dir.ledgerPath();
    switch (d) {
    case Damage::NoFile:
        QFile::remove(path);
        break;
    case Damage::Empty:
    case Damage::RandomBytes: {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (d == Damage::RandomBytes)
            for (int i = 0; i < 64; ++i)
                f.write(QByteArray::number(qint64(i) * 2654435761LL, 16).repeated(10));
        break;
    }
    case Damage::Truncated: {
        execFile(path, "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) select hex(randomblob(300)),1,"
                       "'2026-12-12 00:00:00','x','支出' from (with recursive n(i) as (select 1 union all select i+1 "
                       "from n where i<300) select i from n)");
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.resize(f.size() / 3);
        break;
    }
    case Damage::ForeignSqlite:
        QFile::remove(path);
        execFile(path, "create table notes(x)");
        break;
    case Damage::Directory:
        QFile::remove(path);
        QDir().mkdir(path);
        break;
    case Damage::ReadOnly:
        if (::geteuid() == 0) {
            // Permissions do not stop root; the immutable flag does, where
            // the file system has it.
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0) {
                QTest::qSkip("cannot make a file read-only for root here", __FILE__, __LINE__);
                return false;
            }
        } else {
            QFile::setPermissions(path, QFileDevice::ReadOwner);
        }
        break;
    case Damage::LockedByOther:
        locker_.start(QStringLiteral(VELMORA_LEDGERWRITER), {app.dir.path(), QStringLiteral("lock"), QStringLiteral("60000")});
        if (!locker_.waitForReadyRead(10000))
            qFatal("the locking process did not start");
        break;
    }
    return true;
}

void TstDamagedFiles::undamage(AppFixture &app, Damage d)
{
    if (d == Damage::ReadOnly && ::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), app.dir.ledgerPath()});
    if (d == Damage::LockedByOther) {
        locker_.kill();
        locker_.waitForFinished();
    }
    if (!readable(d)) {
        QFile::remove(app.dir.ledgerPath());
        QDir().rmdir(app.dir.ledgerPath());
        app.dir.createLedger("admin", "123");
    }
}

void TstDamagedFiles::atSignIn()
{
    QFETCH(Damage, d);
    AppFixture app;
    if (!damage(app, d))
        return;
    const QByteArray before = fileBytes(app.dir.ledgerPath());
    app.signIn("admin", "123");
    if (readable(d)) {
        QVERIFY(app.form(kMDIForm1)); // reading still works
    } else {
        QCOMPARE(app.boxes.boxes.size(), 1);
        const ShownBox &box = app.boxes.boxes[0];
        QCOMPARE(box.title, QString("Velmora's个人管理软件"));
        QVERIFY2(box.text.contains("ace_ini.ycd"), qPrintable(box.text));
        QVERIFY(app.form(kFrmLogin)); // the dialog stays, usable
        QVERIFY(!app.form(kMDIForm1));
    }
    QCOMPARE(fileBytes(app.dir.ledgerPath()), before);
    undamage(app, d);
    if (!readable(d)) {
        // With a healthy ledger back, the same dialog now signs in.
        app.signIn("admin", "123");
        QVERIFY(app.form(kMDIForm1));
    }
}

void TstDamagedFiles::inTheEditorAndTheBrowser()
{
    QFETCH(Damage, d);
    AppFixture app;
    app.signIn("admin", "123");
    QVERIFY(app.form(kMDIForm1));
    app.click(kMDIForm1, "Command2");
    if (!damage(app, d))
        return;
    const QByteArray before = fileBytes(app.dir.ledgerPath());

    // The editor: ExecSql's own box, then the reset.
    app.control<QLineEdit>(kFrmSet, "Text1")->setText("午饭");
    app.control<QLineEdit>(kFrmSet, "Text2")->setText("25");
    app.click(kFrmSet, "Command1");
    QCOMPARE(app.boxes.boxes.size(), 1);
    QCOMPARE(app.boxes.boxes[0].title, QString()); // the application title
    QVERIFY2(app.boxes.boxes[0].text.contains("ace_ini.ycd"), qPrintable(app.boxes.boxes[0].text));
    QVERIFY(app.boxes.texts().indexOf("今日收支已记录。") < 0);

    // The browser: the unhandled-error box, or the (readable) rows.
    app.boxes.clear();
    app.click(kMDIForm1, "Command1");
    if (readable(d)) {
        QVERIFY(app.boxes.boxes.isEmpty());
        QVERIFY(app.form(kFrmBooks));
    } else {
        QCOMPARE(app.boxes.boxes.size(), 1);
        QCOMPARE(app.boxes.boxes[0].title, QString("Velmora's个人管理软件"));
        QVERIFY(!app.form(kFrmBooks));
    }
    QCOMPARE(fileBytes(app.dir.ledgerPath()), before);
    undamage(app, d);

    // Still usable: with a healthy ledger back, both work.
    app.boxes.clear();
    app.control<QLineEdit>(kFrmSet, "Text1")->setText("晚饭");
    app.control<QLineEdit>(kFrmSet, "Text2")->setText("30");
    app.click(kFrmSet, "Command1");
    QCOMPARE(app.boxes.texts(), QStringList{"今日收支已记录。"});
    app.click(kMDIForm1, "Command1");
    QVERIFY(app.form(kFrmBooks));
    QCOMPARE(app.grid()->TextMatrix(app.grid()->Rows() - 1, 2), QString("晚饭"));
}

QTEST_MAIN(TstDamagedFiles)
#include "tst_damagedfiles.moc"
