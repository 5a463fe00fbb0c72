// From a figure of the statistics window to its entries, inside the whole
// program: Enter or a double-click on a cell of the table of months, a
// double-click on a bar of its charts, Enter or a double-click on a group
// of a ranking or on its bar. The browser opens on exactly the entries the
// figure counts, its 收支统计 the figure (negated for expense), the period
// a half-open range in the find bar; 其他 leads nowhere.
#include "appfixture.h"
#include "browser/frmbooks.h"
#include "platform/widgets/flexgrid.h"
#include "stats/copytable.h"
#include "stats/frmstats.h"
#include "stats/rankingpage.h"
#include "stats/rankingview.h"
#include "stats/statstable.h"
#include "stats/totalschart.h"

#include <QApplication>
#include <QBarSet>
#include <QChartView>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

// Ids in insertion order. Around January: an entry at its first second,
// one at its last, one at midnight of February's first day and one on the
// last second of the year before. Around December: an entry at midnight
// of the next year's first day. In March: one place in four spellings
// (case, blanks, a tab, an ideographic space), amounts that are no number,
// a refund, a kind with a trailing blank, a place ending in a line break
// (a text of its own: only blanks, tabs and U+3000 are trimmed).
const char kLedger[] =
    "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
    "('工资',8000,'2026-01-05 09:00:00','公司','收入'),"            // 1
    "('房租',2200,'2026-01-01 00:00:00','房东','支出'),"            // 2
    "('午饭',15.5,'2026-01-31 23:59:59',' 食堂','支出'),"           // 3
    "('工资',7000,'2026-02-01 00:00:00','公司','收入'),"            // 4
    "('年货',300,'2025-12-31 23:59:59','超市','支出'),"             // 5
    "('咖啡',30,'2026-03-04 08:00:00','Starbucks','支出'),"         // 6
    "('咖啡',12,'2026-03-05 08:00:00','STARBUCKS','支出'),"         // 7
    "('Latte',10,'2026-03-06 08:00:00','\xe3\x80\x80starbucks\t','支出')," // 8
    "('咖啡',null,'2026-03-08 08:00:00','Starbucks','支出'),"      // 9
    "('退货',-50,'2026-03-09 08:00:00','商场','支出'),"             // 10
    "('奖金',null,'2026-03-10 09:00:00','公司','收入'),"           // 11
    "('工资',8000,'2026-03-10 09:00:00','公司','收入 '),"           // 12
    "('借出',500,'2026-03-11 09:00:00','朋友','债务'),"             // 13
    "('还款',200,'2026-07-01 09:00:00','朋友','债务'),"             // 14
    "('借入',1000,'2025-06-01 09:00:00','朋友','债务'),"            // 15
    "('房租',2200,'2026-12-01 10:00:00','房东','支出'),"            // 16
    "('工资',8000,'2026-12-05 09:00:00','公司','收入'),"            // 17
    "('元旦',99,'2027-01-01 00:00:00','房东','支出'),"              // 18
    "('午饭',20,'2026-03-02 12:00:00','食堂','支出'),"              // 19
    "('咖啡 ',5,'2026-03-12 00:00:00','Costa','支出'),"                      // 20
    "('Mocha',7,'2026-03-13 10:00:00','Costa'||char(10),'支出')";            // 21

// BK_Books as another program might have made it, without the checks of a
// new ledger: amounts stored as texts, one that is no number, a blob.
const char kLooseLedger[] =
    "drop table BK_Books; create table BK_Books(ID integer primary key autoincrement, bTitle text, bMoney,"
    " bDate text, bAddress text, bLevel text);"
    "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
    "('买菜','12.50','2026-05-03 10:00:00','菜场','支出'),"   // 1
    "('买菜','abc','2026-05-04 10:00:00','菜场','支出'),"     // 2
    "('买菜',x'3130','2026-05-05 10:00:00','菜场','支出'),"   // 3
    "('工资',' 7 ','2026-05-06 10:00:00','公司','收入'),"     // 4
    "('退款','-3','2026-05-07 10:00:00','菜场','支出')";      // 5

const QString kYear = QStringLiteral("期间：2026-01-01 至 2027-01-01（不含）");
const QString kMarch = QStringLiteral("期间：2026-03-01 至 2026-04-01（不含）");
// A net counts 收入 and 支出, which the kind list cannot show.
const QString kBoth = QStringLiteral("，状态：收入、支出");

FrmBooks *books() { return qobject_cast<FrmBooks *>(forms().find(formName(kFrmBooks))); }

// The ids of the browser's rows on show, in order of id.
QStringList shownIds(FlexGrid *grid)
{
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, 1);
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return out;
}

// An expense as the browser shows it.
QString negated(const QString &figure)
{
    if (figure == QLatin1String("0"))
        return figure;
    return figure.startsWith(u'-') ? figure.mid(1) : u'-' + figure;
}

// A double-click as the mouse makes it: the pointer comes to the spot, a
// press and a release, then the second press that is the double-click.
// (QTest's double-click on a widget sends that last event alone, which a
// view takes as a first press.)
void doubleClick(QWidget *w, QPoint at)
{
    QTest::mouseMove(w, at);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
}

QStringList ids(std::initializer_list<int> list)
{
    QStringList out;
    for (int id : list)
        out << QString::number(id);
    return out;
}

} // namespace

class TstFigureLinks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toTheEntries_data();
    void toTheEntries();

private:
    void openStats(const char *ledger);
    void openRankings(int period);
    std::unique_ptr<AppFixture> app_;
    FrmStats *stats_ = nullptr;
};

void TstFigureLinks::init()
{
    app_ = std::make_unique<AppFixture>();
}

void TstFigureLinks::openStats(const char *ledger)
{
    execFile(app_->dir.ledgerPath(), QString::fromUtf8(ledger));
    app_->signIn("admin", "123");
    QWidget *main = app_->form(kMDIForm1);
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QApplication::setActiveWindow(main);
    app_->click(kMDIForm1, "Command3");
    stats_ = qobject_cast<FrmStats *>(app_->form(kFrmStats));
    QVERIFY(stats_);
    QTRY_VERIFY(!stats_->isLoading());
    QCOMPARE(app_->control<QComboBox>(kFrmStats, "Combo1")->currentText(), QString("2026"));
}

void TstFigureLinks::cleanup()
{
    stats_ = nullptr;
    app_.reset();
    QTRY_COMPARE(FrmStats::loadersRunning(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The tab 支出排行 clicked, then the period chosen from the keyboard.
void TstFigureLinks::openRankings(int period)
{
    auto *tabs = app_->control<QTabWidget>(kFrmStats, "Tabs1");
    auto *page = app_->control<stats::RankingPage>(kFrmStats, "RankingPage1");
    QSignalSpy shown(page, &stats::RankingPage::loaded);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QVERIFY(shown.count() > 0 || shown.wait());
    QTRY_VERIFY(!page->isLoading());
    auto *chooser = app_->control<QComboBox>(kFrmStats, "Combo2");
    if (chooser->currentIndex() != period) {
        chooser->setFocus();
        while (chooser->currentIndex() < period)
            QTest::keyClick(chooser, Qt::Key_Down);
        QVERIFY(shown.wait());
        QTRY_VERIFY(!page->isLoading());
    }
}

void TstFigureLinks::toTheEntries_data()
{
    // where: "table" (the months; row, column), "months" (bar `column` of
    // month `row`: 1 income, 2 expense, 3 the net's point), "years" (bar
    // `column` of year bar `row`), "place"/"title" (ranking row `row` of
    // period `period`; column 0 the table, 1 the bar).
    QTest::addColumn<bool>("loose"); // the ledger made by another program
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("enter"); // Enter, else a double-click
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("scope");
    const QString jan = QStringLiteral("期间：2026-01-01 至 2026-02-01（不含）");
    const QString dec = QStringLiteral("期间：2026-12-01 至 2027-01-01（不含）");
    const QString range = QStringLiteral("查看数据");
    // January: from its first second; February's midnight and the year
    // before's last second are out.
    QTest::newRow("january income, Enter") << false << "table" << 0 << 0 << 1 << true << range << ids({1}) << "8000" << jan;
    QTest::newRow("january expense, double-click") << false << "table" << 0 << 0 << 2 << false << range << ids({2, 3}) << "-2215.5" << jan;
    QTest::newRow("january row") << false << "table" << 0 << 0 << 0 << true << range << ids({1, 2, 3}) << "5784.5" << jan + kBoth;
    // Amounts that are no number count 0 on both sides; "收入 " is no income.
    QTest::newRow("march income, no number") << false << "table" << 0 << 2 << 1 << true << range << ids({11}) << "0" << kMarch;
    QTest::newRow("march 结余") << false << "table" << 0 << 2 << 3 << false << range << ids({6, 7, 8, 9, 10, 11, 19, 20, 21}) << "-34"
                              << kMarch + kBoth;
    QTest::newRow("december expense, next midnight out") << false << "table" << 0 << 11 << 2 << true << range << ids({16}) << "-2200"
                                                          << dec;
    QTest::newRow("year total row") << false << "table" << 0 << 12 << 0 << true << range
                                    << ids({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 16, 17, 19, 20, 21}) << "18550.5" << kYear + kBoth;
    QTest::newRow("year expense") << false << "table" << 0 << 12 << 2 << false << range << ids({2, 3, 6, 7, 8, 9, 10, 16, 19, 20, 21})
                                  << "-4449.5" << kYear;
    QTest::newRow("debts line") << false << "table" << 0 << 13 << 1 << true << QString("债务") << ids({13, 14}) << "700" << kYear;
    QTest::newRow("january expense bar") << false << "months" << 0 << 0 << 2 << false << range << ids({2, 3}) << "-2215.5" << jan;
    QTest::newRow("december income bar") << false << "months" << 0 << 11 << 1 << false << range << ids({17}) << "8000" << dec;
    QTest::newRow("january point of the net") << false << "months" << 0 << 0 << 3 << false << range << ids({1, 2, 3}) << "5784.5" << jan + kBoth;
    // The years left to right: 2025, 2026, 2027.
    QTest::newRow("year 2026 income bar") << false << "years" << 0 << 1 << 1 << false << range << ids({1, 4, 11, 17}) << "23000" << kYear;
    QTest::newRow("place group of the year") << false << "place" << 0 << 0 << 0 << true << range << ids({2, 16}) << "-4400"
                                             << kYear + QString("，地点：房东");
    QTest::newRow("place spelt four ways, its bar") << false << "place" << 3 << 0 << 1 << false << range << ids({6, 7, 8, 9}) << "-52"
                                                    << kMarch + QString("，地点：Starbucks");
    QTest::newRow("place of january with a blank, its bar") << false << "place" << 1 << 1 << 1 << false << range << ids({3}) << "-15.5"
                                                            << jan + QString("，地点：食堂");
    QTest::newRow("place beside one ending in a line break") << false << "place" << 3 << 3 << 0 << true << range << ids({20}) << "-5"
                                                             << kMarch + QString("，地点：Costa");
    QTest::newRow("title with a trailing blank") << false << "title" << 0 << 1 << 0 << false << range << ids({6, 7, 9, 20}) << "-47"
                                                 << kYear + QString("，名称：咖啡");
    QTest::newRow("title group of march, Enter") << false << "title" << 3 << 2 << 0 << true << range << ids({8}) << "-10"
                                                 << kMarch + QString("，名称：Latte");
    // Amounts as another program stored them count as the browser counts
    // them: a decimal text as its value, anything else 0.
    QTest::newRow("texts: may expense") << true << "table" << 0 << 4 << 2 << true << range << ids({1, 2, 3, 5}) << "-19.5"
                                        << QString("期间：2026-05-01 至 2026-06-01（不含）");
    QTest::newRow("texts: may row") << true << "table" << 0 << 4 << 0 << false << range << ids({1, 2, 3, 4, 5}) << "-12.5"
                                    << QString("期间：2026-05-01 至 2026-06-01（不含），状态：收入、支出");
    QTest::newRow("texts: place group of may") << true << "place" << 5 << 0 << 0 << true << range << ids({1, 2, 3, 5})
                                               << "-19.5" << QString("期间：2026-05-01 至 2026-06-01（不含），地点：菜场");
    // The refund at 商场 nets below 0: 其他, which is no link.
    QTest::newRow("其他 in the table") << false << "place" << 0 << 5 << 0 << true << QString() << QStringList() << QString() << QString();
    QTest::newRow("其他's bar") << false << "title" << 0 << 5 << 1 << false << QString() << QStringList() << QString() << QString();
}

void TstFigureLinks::toTheEntries()
{
    QFETCH(bool, loose);
    QFETCH(QString, where);
    QFETCH(int, period);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, enter);
    QFETCH(QString, caption);
    QFETCH(QStringList, ids);
    QFETCH(QString, figure);
    QFETCH(QString, scope);
    openStats(loose ? kLooseLedger : kLedger);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!books());

    // The figure as the statistics window shows it, as the browser will.
    QString shown;
    const auto chooseCell = [enter](QTableWidget *t, int r, int c) {
        t->setFocus(Qt::OtherFocusReason);
        t->scrollToItem(t->item(r, c) ? t->item(r, c) : t->item(r, 0));
        const QPoint at = t->visualRect(t->model()->index(r, c)).center();
        if (enter) {
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(t->currentRow(), r);
            QTest::keyClick(t, Qt::Key_Return);
        } else {
            doubleClick(t->viewport(), at);
        }
    };
    auto *table = app_->control<stats::StatsTable>(kFrmStats, "Grid1");
    const auto tableFigure = [table](int r, int c) {
        const QString text = table->item(r, c == 0 ? int(stats::StatsTable::kNetColumn) : c)->text();
        return c == stats::StatsTable::kExpenseColumn ? negated(text) : text;
    };
    if (where == "table") {
        shown = tableFigure(row, column);
        chooseCell(table, row, column);
    } else if (where == "months" || where == "years") {
        // A month's bar is its line of the table; a year's, the total of
        // the year shown.
        shown = tableFigure(where == "months" ? row : int(stats::StatsTable::kTotalRow), column);
        auto *chart = app_->control<stats::TotalsChart>(kFrmStats, where == "months" ? "Chart1" : "Chart2");
        const QPoint at = column == 3 ? chart->netPoint(row)
                                      : chart->barCentre(column == 1 ? chart->incomeSet() : chart->expenseSet(), row);
        doubleClick(chart->viewport(), at);
    } else {
        openRankings(period);
        auto *page = app_->control<stats::RankingPage>(kFrmStats, "RankingPage1");
        stats::RankingView *view = where == "place" ? page->byPlace() : page->byTitle();
        stats::CopyTable *t = view->table();
        QVERIFY(row < t->rowCount());
        shown = negated(t->item(row, stats::RankingView::kAmountColumn)->text());
        if (ids.isEmpty())
            QCOMPARE(t->item(row, stats::RankingView::kGroupColumn)->text(), QString("其他"));
        if (column == 0)
            chooseCell(t, row, 0);
        else
            doubleClick(view->chart()->viewport(), view->barCentre(row));
    }

    if (ids.isEmpty()) {
        QCoreApplication::processEvents();
        QVERIFY2(!books(), "其他 opens nothing");
        return;
    }
    FrmBooks *b = books();
    QVERIFY(b);
    QTRY_VERIFY(!b->findPending());
    QCOMPARE(b->windowTitle(), caption);
    QCOMPARE(shownIds(app_->grid()), ids);
    const QString total = app_->control<QLabel>(kFrmBooks, "Label2")->text();
    QCOMPARE(total, figure);
    if (!shown.isEmpty())
        QCOMPARE(total, shown);
    QCOMPARE(app_->control<QLabel>(kFrmBooks, "lblFindScope")->text(), scope);
    QVERIFY(app_->control<QFrame>(kFrmBooks, "findBar")->isVisible());
}

QTEST_MAIN(TstFigureLinks)
#include "tst_figurelinks.moc"
