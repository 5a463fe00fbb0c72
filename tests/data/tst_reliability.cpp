// The ledger under what desktops do to it: writers killed at random moments,
// two programs writing at once, and a file held locked by another program.
#include "data/mdlsql.h"
#include "data/sqlitehandles.h"
#include "testsupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <map>
#include <set>
#include <thread>

using namespace velmora;
using namespace velmora::test;

namespace {

// What one writer statement leaves in its slot: 0 absent, else the amount.
int effect(qint64 n) { return n % 3 == 0 ? 1 : n % 3 == 1 ? 2 : ((n / 3) % 2 == 0 ? 0 : 3); }

// The states a slot may be in: one after a statement known to have run;
// more while statements cut off by a kill may or may not have run.
struct Slot {
    std::set<int> possible{0};
    bool mayExist() const { return possible.size() > 1 || *possible.begin() != 0; }
};

struct Observation {
    qint64 last = -1; // the last statement the writer reported on
    int acks = 0;
    int retries = 0; // statements kept out by the other writer and sent again
    QStringList errors;
};

Observation readReports(QProcess &p, std::map<qint64, Slot> &expected)
{
    Observation o;
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() < 2)
            continue;
        const qint64 n = words[1].toLongLong();
        o.last = n;
        if (words[0] == "retry") {
            // Refused, so not run: it is sent again, and is the one in flight.
            o.last = n - 1;
            ++o.retries;
        } else if (words[0] == "ack") {
            expected[n / 3].possible = {effect(n)};
            ++o.acks;
        } else if (words[0] == "skip") {
            expected[n / 3].possible = {0};
        } else {
            o.errors << QString::fromUtf8(line);
        }
    }
    return o;
}

// Checks the file against the expected; opened read-write, as the program
// would, so that a journal left by a killed writer is rolled back first.
void verify(const QString &path, const std::map<qint64, Slot> &expected, const QString &prefix)
{
    data::SqliteDb db;
    QCOMPARE(db.open(QFile::encodeName(path), SQLITE_OPEN_READWRITE), SQLITE_OK);
    sqlite3_busy_timeout(db.get(), 5000);
    data::SqliteStmt check;
    QCOMPARE(check.prepare(db.get(), "PRAGMA integrity_check"), SQLITE_OK);
    QCOMPARE(check.step(), SQLITE_ROW);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(check.get(), 0))), QByteArray("ok"));

    std::map<qint64, int> actual;
    data::SqliteStmt rows;
    QCOMPARE(rows.prepare(db.get(), "select bTitle, cast(bMoney as int) from BK_Books"), SQLITE_OK);
    while (rows.step() == SQLITE_ROW) {
        const QString title = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows.get(), 0)));
        if (!title.startsWith(prefix))
            continue;
        const qint64 slot = title.mid(prefix.size()).toLongLong();
        QVERIFY2(!actual.count(slot), qPrintable("duplicate row " + title));
        actual[slot] = sqlite3_column_int(rows.get(), 1);
    }
    for (const auto &[slot, s] : expected) {
        const int got = actual.count(slot) ? actual[slot] : 0;
        QVERIFY2(s.possible.count(got),
                 qPrintable(QStringLiteral("slot %1: file has amount %2 (0: no row), which no statement left there").arg(slot).arg(got)));
    }
    for (const auto &[slot, amount] : actual)
        QVERIFY2(expected.count(slot), qPrintable(QStringLiteral("row for slot %1 was never written").arg(slot)));
}

QString writerPath() { return QStringLiteral(VELMORA_LEDGERWRITER); }

} // namespace

class TstReliability : public QObject {
    Q_OBJECT
private slots:
    void init() { dir_ = new TempWorkDir; dir_->createLedger(); }
    void cleanup() { delete dir_; }
    void survivesKillsAtRandomMoments();
    void twoWritersLoseNothing();
    void keptOutStatementIsSentAgain();
    void shortLockIsWaitedFor();
    void longLockGivesReadableMessage();

private:
    TempWorkDir *dir_ = nullptr;
};

void TstReliability::survivesKillsAtRandomMoments()
{
    std::map<qint64, Slot> expected;
    qint64 next = 0;
    int kills = 0, acks = 0;
    QRandomGenerator rng(20261212);
    while (kills < 120) {
        QProcess writer;
        writer.start(writerPath(), {dir_->path(), QString::number(next), QStringLiteral("1000000")});
        QVERIFY(writer.waitForStarted());
        QTest::qWait(int(rng.bounded(5, 60)));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        ++kills;
        const Observation o = readReports(writer, expected);
        QVERIFY2(o.errors.isEmpty(), qPrintable(o.errors.join('\n')));
        acks += o.acks;
        // The statement after the last report may have run before the kill.
        const qint64 cut = (o.last >= 0 ? o.last : next - 1) + 1;
        Slot &s = expected[cut / 3];
        if (cut % 3 == 0 || s.mayExist())
            s.possible.insert(effect(cut));
        next = cut + 1;
        verify(dir_->ledgerPath(), expected, QStringLiteral("e"));
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("kills survived: %d, statements acknowledged and checked: %d", kills, acks);
    QVERIFY(acks > 0);
}

// Two writers at once: one may keep the other out past the busy timeout
// when the machine is loaded; the refused statement is not acknowledged and
// is sent again. What matters holds whatever the load: every acknowledged
// statement is in the file, nothing else is, and the file is sound.
void TstReliability::twoWritersLoseNothing()
{
    QProcess a, b;
    a.start(writerPath(), {dir_->path(), QStringLiteral("0"), QStringLiteral("600"), QStringLiteral("a")});
    b.start(writerPath(), {dir_->path(), QStringLiteral("0"), QStringLiteral("600"), QStringLiteral("b")});
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    for (auto [p, prefix] : {std::pair{&a, "a"}, std::pair{&b, "b"}}) {
        std::map<qint64, Slot> expected;
        const Observation o = readReports(*p, expected);
        QVERIFY2(o.errors.isEmpty(), qPrintable(o.errors.join('\n')));
        QCOMPARE(o.acks, 600);
        verify(dir_->ledgerPath(), expected, QString::fromLatin1(prefix));
        qInfo("writer %s: 600 statements acknowledged, %d sent again after being kept out", prefix, o.retries);
    }
}

// Another program holds the file longer than the busy timeout: the
// writer's statement is refused, not acknowledged, and sent again until the
// file is free; then every statement is in the file once.
void TstReliability::keptOutStatementIsSentAgain()
{
    QProcess locker;
    locker.start(writerPath(), {dir_->path(), QStringLiteral("lock"), QStringLiteral("8000")});
    QVERIFY(locker.waitForReadyRead(10000));
    QProcess writer;
    writer.start(writerPath(), {dir_->path(), QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("w")});
    QVERIFY(writer.waitForFinished(120000));
    QVERIFY(locker.waitForFinished(20000));
    std::map<qint64, Slot> expected;
    const Observation o = readReports(writer, expected);
    QVERIFY2(o.errors.isEmpty(), qPrintable(o.errors.join('\n')));
    QVERIFY(o.retries >= 1);
    QCOMPARE(o.acks, 30);
    verify(dir_->ledgerPath(), expected, QStringLiteral("w"));
}

void TstReliability::shortLockIsWaitedFor()
{
    RecordingBoxes boxes;
    data::SqliteDb other;
    QCOMPARE(other.open(QFile::encodeName(dir_->ledgerPath()), SQLITE_OPEN_READWRITE), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        sqlite3_exec(other.get(), "COMMIT", nullptr, nullptr, nullptr);
    });
    const QString result = MdlSql::ExecSql(data::statements::insertEntry("t", "1", "2026-12-12 12:00:00", "p", "收入"));
    release.join();
    QCOMPARE(result, QString());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(queryFile(dir_->ledgerPath(), "select count(*) from BK_Books").value(0).value(0), QString("1"));
}

void TstReliability::longLockGivesReadableMessage()
{
    RecordingBoxes boxes;
    data::SqliteDb other;
    QCOMPARE(other.open(QFile::encodeName(dir_->ledgerPath()), SQLITE_OPEN_READWRITE), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString result = MdlSql::ExecSql(data::statements::insertEntry("t", "1", "2026-12-12 12:00:00", "p", "收入"));
    QVERIFY2(result.contains("正被另一个程序使用"), qPrintable(result));
    QCOMPARE(boxes.texts(), QStringList{result});
    QVERIFY_THROWS_EXCEPTION(std::exception, MdlSql::HasRows(data::statements::incomeExists()));
    sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

QTEST_GUILESS_MAIN(TstReliability)
#include "tst_reliability.moc"
