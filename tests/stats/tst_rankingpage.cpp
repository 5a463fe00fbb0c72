// The page 支出排行 of the statistics window, driven as a user does: the
// tab, the period chooser, the year chooser above both pages, the tables
// and the charts of the two rankings, copying, a period without expense and
// a place too long to show.
#include "platform/appinfo.h"
#include "platform/widgets/forms.h"
#include "stats/copytable.h"
#include "stats/frmstats.h"
#include "stats/rankingpage.h"
#include "stats/rankingview.h"
#include "testsupport.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace velmora;
using namespace velmora::stats;

namespace {

// Name of the statistics form, used as the key for every control lookup.
const QString kName = formName(kFrmStats);

// Looks up a control by object name in the registered form and ends the run with qFatal when it is
// missing, so no test goes on with a null pointer.
template <typename T>
T *control(const char *name)
{
    T *c = forms().control<T>(kName, QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Only visible columns are read, so a whole-year row has three cells and a month row four. A cell
// without an item reads as an empty string, as in the change cell of 其他.
QList<QStringList> rows(QTableWidget *t)
{
    QList<QStringList> out;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            if (!t->isColumnHidden(c))
                cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        out << cells;
    }
    return out;
}

} // namespace

class TstRankingPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theYearAndAMonthRanked();
    void anotherYearFromTheChooserAbove();
    void copiesTheSelection();
    void aPlaceTooLongToShow();

private:
    RankingPage *openRankings();
    void choosePeriod(int index);
    std::unique_ptr<test::TempWorkDir> dir_;
    std::unique_ptr<test::RecordingBoxes> boxes_;
    std::unique_ptr<test::FixedClock> clock_;
};

// Two months of 2026 have expense, and the 2025 row is only income, so 2025 has nothing to rank.
void TstRankingPage::init()
{
    dir_ = std::make_unique<test::TempWorkDir>();
    dir_->createLedger();
    test::execFile(dir_->ledgerPath(),
                   "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
                   "('房租',2200,'2026-02-01 10:00:00','房东','支出'),"
                   "('房租',2200,'2026-03-01 10:00:00','房东','支出'),"
                   "('午饭',15.5,'2026-02-03 12:00:00',' 食堂','支出'),"
                   "('午饭',20,'2026-03-02 12:00:00','食堂','支出'),"
                   "('咖啡',30,'2026-03-04 08:00:00','Starbucks','支出'),"
                   "('咖啡',12,'2026-03-05 08:00:00','STARBUCKS','支出'),"
                   "('咖啡',10,'2026-03-06 08:00:00','Starbucks ','支出'),"
                   "('退货',-50,'2026-03-07 08:00:00','商场','支出'),"
                   "('工资',8000,'2026-03-10 09:00:00','公司','收入'),"
                   "('借出',500,'2026-03-11 09:00:00','朋友','债务'),"
                   "('工资',7500,'2025-12-05 09:00:00','公司','收入')");
    boxes_ = std::make_unique<test::RecordingBoxes>();
    // The clock is fixed in 2026, the year the window opens on.
    clock_ = std::make_unique<test::FixedClock>(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    forms().reset();
    // The form is registered as an MDI child and made fresh by the factory each time it is shown
    // after a reset.
    forms().registerForm(kName, Forms::Kind::MdiChild, [] { return new FrmStats; });
}

void TstRankingPage::cleanup()
{
    // Forms are closed first, then the test waits for the loaders to stop and flushes deferred
    // deletes before the clock, boxes and work dir go.
    forms().reset();
    QTRY_COMPARE(FrmStats::loadersRunning(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock_.reset();
    boxes_.reset();
    dir_.reset();
}

// Opens the window and clicks the tab 支出排行; answers the page once its
// figures are on show.
RankingPage *TstRankingPage::openRankings()
{
    auto *w = qobject_cast<FrmStats *>(forms().show(kName));
    // Each failure returns nullptr, so the caller's QVERIFY(page) fails instead of going on with a
    // missing window.
    if (!w || !QTest::qWaitForWindowExposed(w) || !QTest::qWaitFor([w] { return !w->isLoading(); }))
        return nullptr;
    auto *tabs = control<QTabWidget>("Tabs1");
    auto *page = control<RankingPage>("RankingPage1");
    // The spy is in place before the click, so a loaded signal emitted during the click is
    // counted; wait() covers one that comes later.
    QSignalSpy shown(page, &RankingPage::loaded);
    // Tab 1 is 支出排行.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    if (tabs->currentWidget() != page || !(shown.count() > 0 || shown.wait()))
        return nullptr;
    return page;
}

// Picks item `index` of the period chooser from the keyboard and waits for
// its figures.
void TstRankingPage::choosePeriod(int index)
{
    auto *page = control<RankingPage>("RankingPage1");
    auto *period = control<QComboBox>("Combo2");
    QSignalSpy shown(page, &RankingPage::loaded);
    period->setFocus();
    // Keys move one item at a time, so several loads may start. The spy catches a loaded from any
    // step, and isLoading then shows the last one is done. Index 0 is 全年 and index n is month n,
    // so 3 is 3月.
    while (period->currentIndex() < index)
        QTest::keyClick(period, Qt::Key_Down);
    while (period->currentIndex() > index)
        QTest::keyClick(period, Qt::Key_Up);
    QVERIFY(shown.wait());
    QTRY_VERIFY(!page->isLoading());
}

void TstRankingPage::theYearAndAMonthRanked()
{
    RankingPage *page = openRankings();
    QVERIFY(page);
    // The page opens on the whole year of the clock, 2026.
    QCOMPARE(control<QComboBox>("Combo2")->currentText(), QString("全年"));
    QCOMPARE(page->period().year, 2026);
    // Over the whole year, Starbucks joins three spellings: 30 + 12 + 10 = 52. The base is 4400 +
    // 52 + 35.5 = 4487.5, so 4400 is 98.1% and the refund is -1.1%.
    auto *places = control<CopyTable>("Grid2");
    auto *titles = control<CopyTable>("Grid3");
    // The whole year: no change column.
    QCOMPARE(rows(places), (QList<QStringList>{{"房东", "4400", "98.1%"},
                                               {"Starbucks", "52", "1.2%"},
                                               {"食堂", "35.5", "0.8%"},
                                               {"其他", "-50", "-1.1%"}}));
    QCOMPARE(rows(titles), (QList<QStringList>{{"房租", "4400", "98.1%"},
                                               {"咖啡", "52", "1.2%"},
                                               {"午饭", "35.5", "0.8%"},
                                               {"其他", "-50", "-1.1%"}}));
    // Chart labels join the same three texts with two spaces between them.
    QCOMPARE(page->byPlace()->labels(),
             (QStringList{"房东  4400  98.1%", "Starbucks  52  1.2%", "食堂  35.5  0.8%", "其他  -50  -1.1%"}));

    // March against February.
    choosePeriod(3);
    QCOMPARE(control<QComboBox>("Combo2")->currentText(), QString("3月"));
    // March's base is 2272, so 2200 is 96.8%. February's equal 2200 gives 0. " 食堂" joins 食堂, so 20
    // - 15.5 = +4.5. Starbucks is new, and 其他 has an empty change cell.
    QCOMPARE(rows(places), (QList<QStringList>{{"房东", "2200", "96.8%", "0"},
                                               {"Starbucks", "52", "2.3%", "新"},
                                               {"食堂", "20", "0.9%", "+4.5"},
                                               {"其他", "-50", "-2.2%", ""}}));
    QCOMPARE(rows(titles).value(2), (QStringList{"午饭", "20", "0.9%", "+4.5"}));
    // Column 3 holds the change, shown only when a month is chosen.
    QCOMPARE(places->horizontalHeaderItem(3)->text(), QString("较上月"));

    // A month without expense.
    choosePeriod(4);
    // April has no expense, so the label takes the table's place.
    QVERIFY(control<QLabel>("Label4")->isVisible());
    QCOMPARE(control<QLabel>("Label4")->text(), QString("本期没有支出。"));
    QVERIFY(!places->isVisible());
    choosePeriod(2);
    QVERIFY(!control<QLabel>("Label4")->isVisible());
    QVERIFY(places->isVisible());
    // In February, 2200 / 2215.5 = 99.3%. January is empty, so both groups are new.
    QCOMPARE(rows(places), (QList<QStringList>{{"房东", "2200", "99.3%", "新"}, {"食堂", "15.5", "0.7%", "新"}}));
    // No message box came up along the way.
    QVERIFY(boxes_->boxes.isEmpty());
}

void TstRankingPage::anotherYearFromTheChooserAbove()
{
    RankingPage *page = openRankings();
    QVERIFY(page);
    // The spy is set before the year changes, so the reload it causes is caught.
    QSignalSpy shown(page, &RankingPage::loaded);
    auto *years = control<QComboBox>("Combo1");
    years->setFocus();
    // Down picks 2025, which has only income, so an empty ranking follows.
    QTest::keyClick(years, Qt::Key_Down);
    QCOMPARE(years->currentText(), QString("2025"));
    QVERIFY(shown.wait());
    QCOMPARE(page->period().year, 2025);
    QVERIFY(control<QLabel>("Label4")->isVisible());
    QCOMPARE(control<CopyTable>("Grid2")->rowCount(), 0);

    // Chosen on the other page, read when this one is shown again.
    auto *tabs = control<QTabWidget>("Tabs1");
    // While page 0 shows, the year goes back to 2026. The hidden page does not load then, only
    // when tab 1 is shown again, which brings back the four rows.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    QTest::keyClick(years, Qt::Key_Up);
    QCOMPARE(years->currentText(), QString("2026"));
    QVERIFY(!page->isLoading());
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QVERIFY(shown.wait());
    QCOMPARE(control<CopyTable>("Grid2")->rowCount(), 4);
}

void TstRankingPage::copiesTheSelection()
{
    QVERIFY(openRankings());
    auto *places = control<CopyTable>("Grid2");
    places->setFocus();
    // Ctrl+A then Ctrl+C copy the header row and every row, tab-separated, each line ending in a
    // newline.
    QTest::keyClick(places, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(places, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("地点\t金额\t占比\n房东\t4400\t98.1%\nStarbucks\t52\t1.2%\n食堂\t35.5\t0.8%\n其他\t-50\t-1.1%\n"));
    // The table is exposed to accessibility as a table and named for the ranking by place.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(places);
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->text(QAccessible::Name), QString("按地点排行"));
    QCOMPARE(control<QComboBox>("Combo2")->accessibleName(), QString("期间"));
    QCOMPARE(control<QLabel>("Label3")->buddy(), control<QComboBox>("Combo2"));
}

void TstRankingPage::aPlaceTooLongToShow()
{
    // hex(zeroblob(4000)) is 8000 '0' characters, and replacing each '00' gives a place of 4000 很
    // that spends 1 in January.
    test::execFile(dir_->ledgerPath(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel)"
                                       " values('书',1,'2026-01-01 10:00:00',replace(hex(zeroblob(4000)),'00','很'),'支出')");
    RankingPage *page = openRankings();
    QVERIFY(page);
    auto *places = control<CopyTable>("Grid2");
    QTableWidgetItem *item = nullptr;
    for (int r = 0; r < places->rowCount(); ++r)
        if (places->item(r, 0)->text().startsWith("很"))
            item = places->item(r, 0);
    QVERIFY(item);
    // The cell cuts the text to 39 characters plus an ellipsis.
    QCOMPARE(item->text(), QString(39, QChar(u'很')) + "…");
    // The tooltip carries more than the cell, capped at 1000 characters, and screen readers get
    // the same text.
    QVERIFY(item->toolTip().size() > 40 && item->toolTip().size() <= 1000);
    QCOMPARE(item->data(Qt::AccessibleTextRole).toString(), item->toolTip());
    // The chart label is cut shorter, to 11 characters and an ellipsis. 1 of 4488.5 shows as 0.0%.
    QVERIFY(page->byPlace()->labels().contains(QString(11, QChar(u'很')) + "…  1  0.0%"));
}

QTEST_MAIN(TstRankingPage)
#include "tst_rankingpage.moc"
