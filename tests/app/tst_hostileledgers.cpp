// Ledger files crafted to attack the program, as a user may receive, copy
// or restore them: triggers and views that would run SQL of the file's own,
// tables in another shape, values no editor would write, a pipe in place of
// the file. Each gives its clear message or works; sign-in, the editor and
// the browser survive; and a refused file is never changed.
#include "appfixture.h"
#include "data/connection.h"
#include "platform/widgets/flexgrid.h"
#include "platform/widgets/longtext.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kSchemaRefused = QStringLiteral("帐本文件 ace_ini.ycd 的表结构不是本程序的格式：");

// BK_Books as another program might have made it: the same columns without
// the checks of a new ledger, so that it holds whatever was written.
const QString kLooseBooks = QStringLiteral(
    "drop table BK_Books; create table BK_Books(ID integer primary key autoincrement, bTitle text, bMoney,"
    " bDate text, bAddress text, bLevel text);");

QString entry(const QString &title, const QString &money, const QString &kind)
{
    return QStringLiteral("insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values('%1',%2,"
                          "'2026-12-12 09:00:00','家','%3');")
        .arg(title, money, kind);
}

QByteArray hashOf(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QByteArray(); // a pipe is never read
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
}

} // namespace

class TstHostileLedgers : public QObject {
    Q_OBJECT
private slots:
    void files_data();
    void files();
    void statementPastItsLimitIsStopped();
    void hugeCellRoundTrips();
};

// sql: what turns the ledger into the crafted file ("FIFO": a named pipe in
// its place). refusal: a text of the message every way in gives, empty when
// the file works. label2, label4: the browser's figures when it works.
void TstHostileLedgers::files_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label4");

    const QString trigger = QStringLiteral("文件里有触发器");
    QTest::newRow("trigger deleting the other entries")
        << "create trigger wipe after insert on BK_Books begin delete from BK_Books where ID <> new.ID; end;"
        << trigger << "" << "";
    QTest::newRow("trigger changing the password")
        << "create trigger lockout after insert on BK_Books begin update Sys_User set uPwd = 'x'; end;" << trigger
        << "" << "";
    QTest::newRow("trigger copying typed texts into its own table")
        << "create table loot(t, p); create trigger steal before insert on BK_Books"
           " begin insert into loot select new.bTitle, uPwd from Sys_User; end;"
        << trigger << "" << "";
    QTest::newRow("trigger running an endless recursive query")
        << "create trigger spin before insert on BK_Books begin select count(*) from"
           " (with recursive r(i) as (select 1 union all select i + 1 from r) select i from r); end;"
        << trigger << "" << "";
    QTest::newRow("view with an endless recursive query")
        << "create view forever as with recursive r(i) as (select 1 union all select i + 1 from r) select i from r;"
        << "文件里有视图 forever" << "" << "";
    QTest::newRow("BK_Books a view over another table")
        << "alter table BK_Books rename to real_books; create view BK_Books as select * from real_books;"
        << "缺少表 BK_Books" << "" << "";
    QTest::newRow("columns reordered")
        << "drop table BK_Books; create table BK_Books(ID integer primary key, bAddress text, bMoney real,"
           " bDate text, bTitle text, bLevel text);"
        << "表 BK_Books 的列必须依次是 ID, bTitle, bMoney, bDate, bAddress, bLevel，文件里是 ID, bAddress, bMoney"
        << "" << "";
    QTest::newRow("extra column") << "alter table BK_Books add column note text;" << "文件里是 ID, bTitle, bMoney, bDate, bAddress, bLevel, note"
                                  << "" << "";
    QTest::newRow("hidden generated column")
        << "alter table BK_Books add column g generated always as (length(bTitle));" << "bLevel, g" << "" << "";
    QTest::newRow("missing column")
        << "drop table BK_Books; create table BK_Books(ID integer primary key, bTitle text, bMoney real,"
           " bDate text, bAddress text);"
        << "文件里是 ID, bTitle, bMoney, bDate, bAddress" << "" << "";
    QTest::newRow("Sys_User without uPwd")
        << "drop table Sys_User; create table Sys_User(uID text);" << "表 Sys_User 缺少列 uPwd" << "" << "";
    QTest::newRow("a pipe named ace_ini.ycd") << "FIFO" << "不是普通文件" << "" << "";

    // Files that work: the browser opens whatever they hold.
    QTest::newRow("Sys_User with more columns")
        << "alter table Sys_User add column uNote text;" << "" << "-25" << "-25";
    QTest::newRow("text amount")
        << kLooseBooks + entry("文字", "'很多钱'", "收入") << "" << "-25" << "-25";
    QTest::newRow("1e308 income twice")
        << kLooseBooks + entry("a", "1e308", "收入") + entry("b", "1e308", "收入") << "" << "无法计算" << "无法计算";
    QTest::newRow("1e308 income, -1e308 expense")
        << kLooseBooks + entry("a", "1e308", "收入") + entry("b", "-1e308", "支出") << "" << "无法计算" << "无法计算";
    QTest::newRow("huge cell (a place of 2 MB)")
        << "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values('远', 1, '2026-12-12 09:00:00',"
           " replace(hex(zeroblob(1000000)), '0', 'p'), '收入');"
        << "" << "-24" << "-24";
    QTest::newRow("empty Sys_User") << "delete from Sys_User;" << "" << "-25" << "-25";
}

void TstHostileLedgers::files()
{
    QFETCH(QString, sql);
    QFETCH(QString, refusal);
    AppFixture app;
    app.signIn("admin", "123");
    QVERIFY(app.form(kMDIForm1));
    // The file is replaced while the program runs (a restored copy), and
    // then met again at the next sign-in.
    const QString path = app.dir.ledgerPath();
    if (sql == u"FIFO") {
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        execFile(path, sql);
    }
    const QByteArray before = hashOf(path);
    const bool refused = !refusal.isEmpty();
    const QString rowsSql = QStringLiteral("select (select count(*) from BK_Books), (select count(*) from Sys_User)");
    const QStringList rowsBefore = refused ? QStringList() : queryFile(path, rowsSql).value(0);
    auto verifyRefusal = [&](const ShownBox &box) {
        QVERIFY2(box.text.contains(refusal), qPrintable(box.text));
        if (refusal.startsWith(u"文件里") || refusal.startsWith(u"表"))
            QVERIFY2(box.text.contains(kSchemaRefused), qPrintable(box.text));
    };

    // The editor: an entry typed and submitted.
    app.click(kMDIForm1, "Command2");
    app.control<QLineEdit>(kFrmSet, "Text1")->setText("午饭");
    app.control<QLineEdit>(kFrmSet, "Text2")->setText("25");
    app.click(kFrmSet, "Command1");
    if (refused) {
        QCOMPARE(app.boxes.boxes.size(), 1);
        verifyRefusal(app.boxes.boxes[0]);
        qInfo("%s", qUtf8Printable(app.boxes.boxes[0].text));
        QCOMPARE(app.control<QLineEdit>(kFrmSet, "Text1")->text(), QString("午饭")); // kept for another try
    } else {
        QCOMPARE(app.boxes.texts(), QStringList{"今日收支已记录。"});
        // The entry, and nothing else.
        QCOMPARE(queryFile(path, rowsSql).value(0),
                 (QStringList{QString::number(rowsBefore.value(0).toInt() + 1), rowsBefore.value(1)}));
    }

    // The browser.
    app.boxes.clear();
    app.click(kMDIForm1, "Command1");
    if (refused) {
        QCOMPARE(app.boxes.boxes.size(), 1);
        verifyRefusal(app.boxes.boxes[0]);
        QVERIFY(!app.form(kFrmBooks));
    } else {
        QVERIFY2(app.boxes.boxes.isEmpty(), qPrintable(app.boxes.texts().join('\n')));
        QVERIFY(app.form(kFrmBooks));
        QCOMPARE(app.grid()->TextMatrix(app.grid()->Rows() - 1, 2), QString("午饭"));
        QFETCH(QString, label2);
        QFETCH(QString, label4);
        QCOMPARE(app.control<QLabel>(kFrmBooks, "Label2")->text(), label2);
        QCOMPARE(app.control<QLabel>(kFrmBooks, "Label4")->text(), label4);
        // The grid draws every row it holds.
        QVERIFY(!app.grid()->grab().isNull());
    }

    // Signing in again.
    app.boxes.clear();
    forms().show(formName(kFrmLogin));
    app.signIn("admin", "123");
    if (refused) {
        QCOMPARE(app.boxes.boxes.size(), 1);
        verifyRefusal(app.boxes.boxes[0]);
        QVERIFY(app.form(kFrmLogin));
        QCOMPARE(hashOf(path), before);
        if (sql == u"FIFO") {
            QFileInfo fifo(path);
            QVERIFY(fifo.exists() && !fifo.isFile());
        }
    } else if (sql.startsWith(u"delete from Sys_User")) {
        QCOMPARE(app.boxes.texts(), QStringList{"对不起，密码错误。"});
    } else {
        QVERIFY2(app.boxes.boxes.isEmpty(), qPrintable(app.boxes.texts().join('\n')));
    }
}

// No file may freeze the window: a statement that runs past the limit is
// interrupted and reported, and nothing is written. The limit is lowered
// to a millisecond here, so that summing a large ledger passes it.
void TstHostileLedgers::statementPastItsLimitIsStopped()
{
    AppFixture app;
    execFile(app.dir.ledgerPath(),
             "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) select 'r' || i, i, '2026-12-12 09:00:00',"
             " 'p', '收入' from (with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000)"
             " select i from n)");
    app.signIn("admin", "123");
    QVERIFY(app.form(kMDIForm1));
    const QByteArray before = hashOf(app.dir.ledgerPath());

    {
        struct Lowered {
            Lowered() { data::setStatementTimeLimit(std::chrono::milliseconds(1)); }
            ~Lowered() { data::setStatementTimeLimit(data::kStatementTimeLimit); }
        } lowered;
        app.click(kMDIForm1, "Command1");
    }
    QCOMPARE(app.boxes.boxes.size(), 1);
    QVERIFY2(app.boxes.boxes[0].text.contains("运行了 0.001 秒仍未结束，已经中止"), qPrintable(app.boxes.boxes[0].text));
    QVERIFY(!app.form(kFrmBooks));
    QCOMPARE(hashOf(app.dir.ledgerPath()), before);

    // Within the usual limit the same view opens.
    app.boxes.clear();
    app.click(kMDIForm1, "Command1");
    QVERIFY(app.boxes.boxes.isEmpty());
    QCOMPARE(app.grid()->Rows(), 200001);
}

// A title of 40 MB written by another tool: the grid and the editor draw
// its start, while the grid's text, the double-click's copy and a Submit
// without changes keep all of it. The cell passes through the grid, the
// editor, the update statement and SQLite's parser, some twenty copies at
// the peak: at 40 MB the test stays near 1 GB, so that two tests running
// side by side on the CI machine stay far from its memory.
void TstHostileLedgers::hugeCellRoundTrips()
{
    constexpr qsizetype kHalf = 20 * 1000 * 1000;
    constexpr qsizetype kBytes = 3 + 2 * kHalf; // "名" then 'x' up to 40 MB of UTF-8
    AppFixture app;
    const QString title = QStringLiteral("'名' || replace(hex(zeroblob(%1)), '0', 'x')").arg(kHalf);
    execFile(app.dir.ledgerPath(), QStringLiteral("insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) "
                                                  "values(%1, 12.5, '2026-12-12 09:00:00', '家', '收入')")
                                       .arg(title));
    app.signIn("admin", "123");
    QElapsedTimer timer;
    timer.start();
    app.click(kMDIForm1, "Command1");
    QVERIFY(app.form(kFrmBooks));
    FlexGrid *g = app.grid();
    QVERIFY(!g->grab().isNull()); // painted
    qInfo("browser with a 40 MB title opened and painted in %lld ms", qint64(timer.elapsed()));
    QVERIFY(app.boxes.boxes.isEmpty());
    QCOMPARE(g->cellUtf8(1, 2).size(), kBytes);
    const QString shown = g->model()->data(g->model()->index(0, 1)).toString();
    QCOMPARE(shown.size(), kShownChars + 1);
    QVERIFY(shown.startsWith("名xxx") && shown.endsWith(u'…'));

    app.doubleClickRow(1);
    auto *text1 = app.control<QLineEdit>(kFrmSet, "Text1");
    QCOMPARE(text1->text(), shown);
    const QString whole = ledgerText(text1);
    QCOMPARE(whole.size(), kBytes - 2); // 名 is one character of three bytes
    QVERIFY(whole.startsWith(shown.chopped(1)) && whole.endsWith(u'x'));
    QVERIFY(!app.form(kFrmSet)->grab().isNull());
    app.click(kFrmSet, "Command1");
    QCOMPARE(app.boxes.texts(), QStringList{"数据修改成功。"});
    const auto same = queryFile(app.dir.ledgerPath(),
                                QStringLiteral("select bTitle = %1, length(bTitle), bMoney, bAddress from BK_Books").arg(title));
    QCOMPARE(same, (QList<QStringList>{{"1", QString::number(kBytes - 2), "12.5", "家"}}));
}

QTEST_MAIN(TstHostileLedgers)
#include "tst_hostileledgers.moc"
