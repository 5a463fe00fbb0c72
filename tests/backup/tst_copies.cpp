// The launcher's automatic copies over many simulated days: one a day at
// most, none when the ledger did not change, the newest 7 daily, 4 weekly
// and 12 monthly kept, nothing thinned when the new copy failed, and the
// newest copy that passes its check found past a damaged one.
#include "backup/copies.h"
#include "backup/restore.h"
#include "backupfixture.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace velmora;
using namespace velmora::backup;
using namespace velmora::test;

namespace {

QStringList names(const QList<CopyInfo> &copies)
{
    QStringList out;
    for (const CopyInfo &c : copies)
        out << QFileInfo(c.path).fileName();
    return out;
}

void addEntry(const QString &ledger, const QString &title)
{
    execFile(ledger, QStringLiteral("insert into BK_Books(bTitle, bMoney, bDate, bAddress, bLevel) "
                                    "values('%1', 1, '2026-01-01 00:00:00', '', '收入')")
                         .arg(title));
}

} // namespace

class TstCopies : public QObject {
    Q_OBJECT
private slots:
    void thinningOver400Days();
    void oncePerDayAndOnlyWhenChanged();
    void failedCopyThinsNothing();
    void newestGoodCopySkipsDamagedOnes();
    void copiesMadeBeforeARestoreOutliveTheThinning();
    void onlyRecordedCopiesAreThinned();
    void linkedFolderKeepsItsMode();
    void copiesRankBySequenceNotByDate();
};

void TstCopies::thinningOver400Days()
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath("ace_ini.ycd");
    const QString copies = backupsDirectory(dir.path());
    makeLedger(ledger, 5, "old");
    FixedClock clock(QDateTime(QDate(2025, 1, 1), QTime(8, 15, 0)));

    for (int day = 0; day < 400; ++day) {
        clock.time = QDateTime(QDate(2025, 1, 1).addDays(day), QTime(8, 15, 0));
        addEntry(ledger, QStringLiteral("day%1").arg(day));
        const AutoCopyResult r = makeAutomaticCopy(ledger, copies);
        QVERIFY2(r.kind == AutoCopyResult::Made, qPrintable(r.error.description));
        const QList<CopyInfo> now = listCopies(copies);
        QVERIFY(now.size() <= kKeepDaily + kKeepWeekly + kKeepMonthly);
        QCOMPARE(now.first().path, r.path);
    }
    QCOMPARE(clock.time.date(), QDate(2026, 2, 4)); // a Wednesday

    const QStringList expected = {
        // the newest seven days
        "ace_ini-20260204-081500.ycd", "ace_ini-20260203-081500.ycd", "ace_ini-20260202-081500.ycd",
        "ace_ini-20260201-081500.ycd", "ace_ini-20260131-081500.ycd", "ace_ini-20260130-081500.ycd",
        "ace_ini-20260129-081500.ycd",
        // the Sundays ending the two weeks before (the newer two weeks are
        // already held by the days)
        "ace_ini-20260125-081500.ycd", "ace_ini-20260118-081500.ycd",
        // the last day of each month back to March 2025 (February 2026 and
        // January 2026 are already held)
        "ace_ini-20251231-081500.ycd", "ace_ini-20251130-081500.ycd", "ace_ini-20251031-081500.ycd",
        "ace_ini-20250930-081500.ycd", "ace_ini-20250831-081500.ycd", "ace_ini-20250731-081500.ycd",
        "ace_ini-20250630-081500.ycd", "ace_ini-20250531-081500.ycd", "ace_ini-20250430-081500.ycd",
        "ace_ini-20250331-081500.ycd"};
    QCOMPARE(names(listCopies(copies)), expected);
    QCOMPARE(filesIn(copies), [&] { QStringList s = expected; s << "velmora-copies.list"; s.sort(); return s; }());
    // Each copy is the ledger of its day.
    QCOMPARE(queryFile(copies + "/ace_ini-20250331-081500.ycd", "select max(ID) - 5, count(*) - 5 from BK_Books"),
             (QList<QStringList>{{"90", "90"}}));
    QCOMPARE(QFile::permissions(copies) & 0x0077, QFile::Permissions());
}

void TstCopies::oncePerDayAndOnlyWhenChanged()
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath("ace_ini.ycd");
    const QString copies = backupsDirectory(dir.path());
    makeLedger(ledger, 50, "old");
    FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(7, 0, 0)));

    QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Made);
    addEntry(ledger, "later that day");
    clock.time = clock.time.addSecs(3600 * 12);
    QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::AlreadyToday);
    clock.time = clock.time.addDays(1);
    QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Made);
    // Unchanged for a week: no new copies, and the old ones stay.
    for (int i = 0; i < 7; ++i) {
        clock.time = clock.time.addDays(1);
        QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Unchanged);
    }
    QCOMPARE(names(listCopies(copies)), (QStringList{"ace_ini-20260302-190000.ycd", "ace_ini-20260301-070000.ycd"}));
    // A change as small as one amount makes a copy again.
    execFile(ledger, "update BK_Books set bMoney = 2 where ID = 7");
    QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Made);
    QCOMPARE(listCopies(copies).size(), 3);
}

void TstCopies::failedCopyThinsNothing()
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath("ace_ini.ycd");
    const QString copies = backupsDirectory(dir.path());
    makeLedger(ledger, 20000, "old");
    FixedClock clock(QDateTime(QDate(2026, 1, 1), QTime(7, 0, 0)));
    // Thirty days of copies the thinning has not seen yet.
    QVERIFY(QDir().mkpath(copies));
    for (int d = 0; d < 30; ++d) {
        const QDateTime made = clock.time.addDays(-30 + d);
        QVERIFY(QFile::copy(ledger, copies + "/" + copyFileName(made)));
        QVERIFY(!recordCopy(copies, copies + "/" + copyFileName(made), "daily", made).failed());
    }
    const QStringList before = filesIn(copies);
    addEntry(ledger, "new");

    // A disk that fills up halfway through the copy.
    const qint64 size = QFileInfo(ledger).size();
    rlimit old {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = rlim_t(size / 2);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const AutoCopyResult r = makeAutomaticCopy(ledger, copies);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(r.kind, AutoCopyResult::Failed);
    QVERIFY(!r.error.description.isEmpty());
    QCOMPARE(filesIn(copies), before);

    QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Made);
    // 1 January and six December days, plus the Sundays 21 and 14 December.
    QCOMPARE(listCopies(copies).size(), 7 + 2);
}

void TstCopies::newestGoodCopySkipsDamagedOnes()
{
    QTemporaryDir dir;
    QVERIFY(!newestGoodCopy(dir.filePath("none")));
    FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    makeLedger(dir.filePath("ace_ini-20260101-080000.ycd"), 10, "oldest");
    makeLedger(dir.filePath("ace_ini-20260102-080000.ycd"), 20, "good");
    makeLedger(dir.filePath("ace_ini-20260103-080000.ycd"), 300, "damaged");
    damageLedger(dir.filePath("ace_ini-20260103-080000.ycd"));
    for (int day : {1, 2, 3}) {
        const QDateTime made(QDate(2026, 1, day), QTime(8, 0));
        QVERIFY(!recordCopy(dir.path(), dir.filePath(copyFileName(made)), "daily", made).failed());
    }
    // Whole ledgers the program did not record making: never offered.
    makeLedger(dir.filePath("photo-20260104-080000.ycd"), 30, "not a copy");
    makeLedger(dir.filePath("ace_ini-20260104-080000.ycd"), 30, "made by hand");

    const auto good = newestGoodCopy(dir.path());
    QVERIFY(good);
    QCOMPARE(QFileInfo(good->copy.path).fileName(), QString("ace_ini-20260102-080000.ycd"));
    QCOMPARE(good->copy.made, QDateTime(QDate(2026, 1, 2), QTime(8, 0)));
    QCOMPARE(good->summary.entries, 20);
    QCOMPARE(good->summary.firstDate, QString("2020-01-01 12:00:00"));
    QCOMPARE(good->summary.lastDate, QString("2020-01-20 12:00:00"));
}

void TstCopies::copiesMadeBeforeARestoreOutliveTheThinning()
{
    // The user restores the wrong file first, then the right one, the same
    // day; the launcher runs the next morning. The ledger as it was before
    // both restores must still be somewhere.
    QTemporaryDir dir;
    const QString ledger = dir.filePath("ace_ini.ycd");
    const QString copies = backupsDirectory(dir.path());
    makeLedger(ledger, 40, "before");
    FixedClock clock(QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
    QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Made);
    addEntry(ledger, "typed after the morning copy");
    const QString before = ledgerContent(ledger);
    makeLedger(dir.filePath("wrong.ycd"), 5, "wrong");
    makeLedger(dir.filePath("right.ycd"), 60, "right");

    clock.time = clock.time.addSecs(3600);
    const RestoreResult first = restoreLedger(dir.filePath("wrong.ycd"), ledger, copies);
    QVERIFY2(!first.error.failed(), qPrintable(first.error.description));
    clock.time = clock.time.addSecs(60);
    const RestoreResult second = restoreLedger(dir.filePath("right.ycd"), ledger, copies);
    QVERIFY2(!second.error.failed(), qPrintable(second.error.description));
    QCOMPARE(ledgerContent(first.safetyCopy), before);

    for (int day = 1; day <= 40; ++day) {
        clock.time = QDateTime(QDate(2026, 5, 1).addDays(day), QTime(8, 0));
        addEntry(ledger, QStringLiteral("day%1").arg(day));
        QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Made);
    }
    QCOMPARE(ledgerContent(first.safetyCopy), before);
    QVERIFY(QFile::exists(second.safetyCopy));
    const QList<CopyInfo> recorded = listRecordedCopies(copies);
    QCOMPARE(std::count_if(recorded.begin(), recorded.end(),
                           [](const CopyInfo &c) { return c.kind == "before-restore"; }),
             2);
    // The launcher never offers one in place of its daily copies.
    for (const CopyInfo &c : listCopies(copies))
        QCOMPARE(c.kind, QString("daily"));
}

void TstCopies::onlyRecordedCopiesAreThinned()
{
    // Files in the folder before the record existed, and the user's own
    // files named like copies, whatever they hold.
    QTemporaryDir dir;
    const QString ledger = dir.filePath("ace_ini.ycd");
    const QString copies = backupsDirectory(dir.path());
    makeLedger(ledger, 30, "mine");
    QVERIFY(QDir().mkpath(copies));
    FixedClock clock(QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    QMap<QString, QByteArray> foreign;
    for (int d = 0; d < 20; ++d) {
        const QString name = copyFileName(clock.time.addDays(-100 + d));
        QVERIFY(QFile::copy(ledger, copies + "/" + name));
        foreign[name] = fileBytes(copies + "/" + name);
    }
    {
        QFile notes(copies + "/ace_ini-20200101-000000.ycd");
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not even a database");
    }
    foreign["ace_ini-20200101-000000.ycd"] = "not even a database";

    for (int day = 0; day < 60; ++day) {
        clock.time = QDateTime(QDate(2026, 1, 1).addDays(day), QTime(9, 0));
        addEntry(ledger, QStringLiteral("day%1").arg(day));
        QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Made);
    }
    for (auto it = foreign.cbegin(); it != foreign.cend(); ++it)
        QCOMPARE(fileBytes(copies + "/" + it.key()), it.value());
    // Only what the program made is listed, thinned as usual: 1 March is
    // a Sunday, so 7 days, 3 more weeks and January.
    QCOMPARE(listCopies(copies).size(), 7 + 3 + 1);
    for (const CopyInfo &c : listCopies(copies))
        QVERIFY2(!foreign.contains(QFileInfo(c.path).fileName()), qPrintable(c.path));
    QVERIFY(!newestGoodCopy(copies)->copy.path.contains("2020"));
}

void TstCopies::linkedFolderKeepsItsMode()
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath("data/ace_ini.ycd");
    QVERIFY(QDir().mkpath(dir.filePath("data")));
    QVERIFY(QDir().mkpath(dir.filePath("shared")));
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(dir.filePath("shared"), mode));
    QVERIFY(QFile::link(dir.filePath("shared"), backupsDirectory(dir.filePath("data"))));
    makeLedger(ledger, 10, "mine");
    FixedClock clock(QDateTime(QDate(2026, 2, 2), QTime(9, 0)));

    QCOMPARE(makeAutomaticCopy(ledger, backupsDirectory(dir.filePath("data"))).kind, AutoCopyResult::Made);
    QCOMPARE(QFile::permissions(dir.filePath("shared")) & 0x0077, mode & 0x0077);
    QVERIFY(QFile::exists(dir.filePath("shared/ace_ini-20260202-090000.ycd")));
    // A folder it creates itself is the user's alone from the start.
    QTemporaryDir other;
    makeLedger(other.filePath("ace_ini.ycd"), 10, "mine");
    QCOMPARE(makeAutomaticCopy(other.filePath("ace_ini.ycd"), backupsDirectory(other.path())).kind, AutoCopyResult::Made);
    QCOMPARE(QFile::permissions(backupsDirectory(other.path())) & 0x0077, QFile::Permissions());
}

void TstCopies::copiesRankBySequenceNotByDate()
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath("ace_ini.ycd");
    const QString copies = backupsDirectory(dir.path());
    makeLedger(ledger, 10, "mine");
    // One copy made with the clock set to 2030, then the clock put right.
    FixedClock clock(QDateTime(QDate(2030, 6, 1), QTime(9, 0)));
    QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Made);
    for (int day = 0; day < 3; ++day) {
        clock.time = QDateTime(QDate(2026, 3, 1).addDays(day), QTime(9, 0));
        addEntry(ledger, QStringLiteral("day%1").arg(day));
        QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Made);
    }
    const QList<CopyInfo> all = listCopies(copies);
    QCOMPARE(names(all), (QStringList{"ace_ini-20260303-090000.ycd", "ace_ini-20260302-090000.ycd",
                                      "ace_ini-20260301-090000.ycd", "ace_ini-20300601-090000.ycd"}));
    QVERIFY(all.last().doubtful);
    QVERIFY(!all.first().doubtful);
    auto good = newestGoodCopy(copies);
    QVERIFY(good);
    QCOMPARE(QFileInfo(good->copy.path).fileName(), QString("ace_ini-20260303-090000.ycd"));

    // Even when its sequence is the newest, a copy from the future comes
    // after every other good one, and is offered as doubtful only when
    // nothing else is left.
    clock.time = QDateTime(QDate(2031, 1, 1), QTime(9, 0));
    addEntry(ledger, "future");
    QCOMPARE(makeAutomaticCopy(ledger, copies).kind, AutoCopyResult::Made);
    clock.time = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
    good = newestGoodCopy(copies);
    QCOMPARE(QFileInfo(good->copy.path).fileName(), QString("ace_ini-20260303-090000.ycd"));
    for (const char *name : {"ace_ini-20260303-090000.ycd", "ace_ini-20260302-090000.ycd", "ace_ini-20260301-090000.ycd"})
        damageLedger(copies + "/" + name);
    good = newestGoodCopy(copies);
    QVERIFY(good);
    QCOMPARE(QFileInfo(good->copy.path).fileName(), QString("ace_ini-20310101-090000.ycd"));
    QVERIFY(good->copy.doubtful);
}

QTEST_GUILESS_MAIN(TstCopies)
#include "tst_copies.moc"
