// The statistics window on its own: the year chooser, the charts and the
// table that repeats them, hovering a bar, copying, the saved picture.
#include "data/numbertext.h"
#include "platform/appinfo.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/forms.h"
#include "stats/frmstats.h"
#include "stats/savedialog.h"
#include "stats/statstable.h"
#include "stats/totalschart.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBarSet>
#include <QCategoryAxis>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QFontMetricsF>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <QToolTip>

using namespace velmora;
using namespace velmora::stats;
using velmora::data::numberText;

namespace {

// The registry name of the statistics window, used for every lookup in the helpers and slots
// below.
const QString kName = formName(kFrmStats);

// Finds the named control of the statistics window through forms(); a missing control aborts the
// whole run with qFatal, because callers dereference the result without checking it.
template <typename T>
T *control(const char *name)
{
    T *c = forms().control<T>(kName, QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// One string per column, with an empty string where a cell has no item, so positions stay aligned;
// the debts row, for example, gives its amount and then two blanks.
QStringList rowTexts(QTableWidget *t, int row)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(row, c) ? t->item(row, c)->text() : QString());
    return out;
}

// A cell shows its whole text: the item view draws it between margins and
// cuts it short when it is wider by any fraction of a pixel.
bool showsWhole(QTableWidget *t, int row, int column)
{
    const QTableWidgetItem *it = t->item(row, column);
    // The item view keeps the focus-frame margin plus one pixel free on each side of a cell.
    const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    // The text's advance is measured with QFontMetricsF, unrounded, so text wider than the space
    // by even a fraction of a pixel counts as cut short.
    return t->visualItemRect(it).width() - 2 * margin >= QFontMetricsF(it->font()).horizontalAdvance(it->text());
}

int countColour(const QImage &img, const QColor &colour)
{
    int n = 0;
    // Converting to RGB32 makes every pixel compare as an opaque colour whatever the source
    // format; only exact matches count, so blended edge pixels are left out.
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += rgb.pixelColor(x, y) == colour;
    return n;
}

} // namespace

// Every slot gets a fresh ledger, box recorder and fixed clock from init; cleanup releases them in
// the reverse order.
class TstFrmStats : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void yearChooserNewestFirst();
    void opensOnTheNewestWhenTheCurrentYearIsEmpty();
    void tableEqualsTheCharts();
    void hoveringABarShowsMonthAndValue();
    void copiesTheSelection();
    void readableByAScreenReader();
    void savesThePicture_data();
    void savesThePicture();
    void aLedgerThatCannotBeReadOpensNoWindow();
    void progressWhileLoading();
    void loadedOnlyOnceTheFiguresAreShown();
    void aYearThatCannotBeReadKeepsTheYearShown();
    void figuresOfAnySize_data();
    void figuresOfAnySize();
    void yearsBelowAThousandHaveFourDigits();
    void tenThousandYears();

private:
    FrmStats *open();
    std::unique_ptr<test::TempWorkDir> dir_;
    std::unique_ptr<test::RecordingBoxes> boxes_;
    // Fixes the program's notion of now; init sets it to 15 June 2026, and one slot moves it
    // before opening the window.
    std::unique_ptr<test::FixedClock> clock_;
};

void TstFrmStats::init()
{
    dir_ = std::make_unique<test::TempWorkDir>();
    dir_->createLedger();
    // For 2026 these give income 8000 + 1200.5 = 9200.5, expense 2200 + 30 + 5200 = 7430, net
    // 1770.5 and one 500 debt; 2025 and 2023 hold one entry each. The rent at 23:59:59 on 31
    // January counts for January and the 30 at midnight on 1 February for February.
    test::execFile(dir_->ledgerPath(),
                   "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
                   "('工资',8000,'2026-01-05 09:00:00','公司','收入'),"
                   "('房租',2200,'2026-01-31 23:59:59','家','支出'),"
                   "('超市',30,'2026-02-01 00:00:00','超市','支出'),"
                   "('稿费',1200.5,'2026-02-20 10:00:00','出版社','收入'),"
                   "('借出',500,'2026-03-03 10:00:00','学校','债务'),"
                   "('旅行',5200,'2026-08-10 10:00:00','外地','支出'),"
                   "('工资',7500,'2025-12-05 09:00:00','公司','收入'),"
                   "('午饭',32,'2023-04-01 12:00:00','食堂','支出')");
    boxes_ = std::make_unique<test::RecordingBoxes>();
    clock_ = std::make_unique<test::FixedClock>(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    // The registry is emptied before FrmStats is registered as an MDI child, so show creates a new
    // window in each slot.
    forms().reset();
    forms().registerForm(kName, Forms::Kind::MdiChild, [] { return new FrmStats; });
}

void TstFrmStats::cleanup()
{
    setSaveFileChooser({});
    forms().reset();
    // Loader threads are waited for before the deferred deletions are sent and before the ledger
    // directory is deleted last, so no loader still reads a removed file.
    QTRY_COMPARE(FrmStats::loadersRunning(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock_.reset();
    boxes_.reset();
    dir_.reset();
}

FrmStats *TstFrmStats::open()
{
    // Null when the registry made no FrmStats; the caller's QVERIFY or control lookup then fails.
    auto *w = qobject_cast<FrmStats *>(forms().show(kName));
    if (w) {
        (void)QTest::qWaitForWindowExposed(w);
        // The figures arrive from a thread of their own.
        if (!QTest::qWaitFor([w] { return !w->isLoading(); }))
            qWarning("the figures never arrived");
    }
    return w;
}

void TstFrmStats::yearChooserNewestFirst()
{
    FrmStats *w = open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("收支图表"));
    auto *years = control<QComboBox>("Combo1");
    QStringList items;
    for (int i = 0; i < years->count(); ++i)
        items << years->itemText(i);
    // Only years that hold entries are listed, newest first: 2024 has none and is left out.
    QCOMPARE(items, (QStringList{"2026", "2025", "2023"}));
    QCOMPARE(years->currentText(), QString("2026"));
    // The year chooser comes first in the window's tab order.
    QCOMPARE(w->tabOrder().first(), static_cast<QWidget *>(years));
    QCOMPARE(control<TotalsChart>("Chart1")->chart()->title(), QString("2026年每月收支"));
}

void TstFrmStats::opensOnTheNewestWhenTheCurrentYearIsEmpty()
{
    // 2024 holds no entries, so the window opens on the newest year that does, 2026, with its
    // totals 9200.5, 7430 and 1770.5.
    clock_->time = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    open();
    QCOMPARE(control<QComboBox>("Combo1")->currentText(), QString("2026"));
    QCOMPARE(rowTexts(control<StatsTable>("Grid1"), StatsTable::kTotalRow),
             (QStringList{"全年合计", "9200.5", "7430", "1770.5"}));
}

void TstFrmStats::tableEqualsTheCharts()
{
    open();
    auto *years = control<QComboBox>("Combo1");
    auto *table = control<StatsTable>("Grid1");
    auto *months = control<TotalsChart>("Chart1");
    auto *all = control<TotalsChart>("Chart2");
    // The all-years chart lists its years oldest first, the reverse of the chooser.
    QCOMPARE(all->categories(), (QStringList{"2023年", "2025年", "2026年"}));

    // Each year in turn, chosen from the keyboard.
    years->setFocus();
    for (const QString year : {"2026", "2025", "2023"}) {
        QCOMPARE(years->currentText(), year);
        QCOMPARE(months->chart()->title(), year + "年每月收支");
        QCOMPARE(months->categories().size(), 12);
        double income = 0, expense = 0;
        for (int m = 0; m < 12; ++m) {
            const double in = months->incomeSet()->at(m), out = months->expenseSet()->at(m);
            // Each month's row is its category, then income, expense and net, every figure
            // formatted by numberText as the chart holds it.
            QCOMPARE(rowTexts(table, m), (QStringList{months->categories()[m], numberText(in), numberText(out),
                                                      numberText(months->netSeries()->at(m).y())}));
            // The net point equals income minus expense exactly, with no rounding in between.
            QCOMPARE(months->netSeries()->at(m).y(), in - out);
            income += in;
            expense += out;
        }
        // The year's line is the year's bar pair of the chart of all years.
        const int at = all->categories().indexOf(year + "年");
        // Every year shown in the chooser has a bar pair in the all-years chart.
        QVERIFY(at >= 0);
        QCOMPARE(numberText(income), numberText(all->incomeSet()->at(at)));
        QCOMPARE(rowTexts(table, StatsTable::kTotalRow),
                 (QStringList{"全年合计", numberText(all->incomeSet()->at(at)), numberText(all->expenseSet()->at(at)),
                              numberText(all->netSeries()->at(at).y())}));
        // The twelve monthly expenses add up to the year's expense text.
        QCOMPARE(rowTexts(table, StatsTable::kTotalRow)[2], numberText(expense));
        QTest::keyClick(years, Qt::Key_Down);
    }
    // Down on the oldest year stays there.
    QCOMPARE(years->currentText(), QString("2023"));
    // 2023 holds only April's lunch: 0 income, 32 expense, net −32.
    QCOMPARE(rowTexts(table, 3), (QStringList{"4月", "0", "32", "-32"}));

    years->setCurrentIndex(0);
    // Up on the first item leaves the chooser where it is.
    QTest::keyClick(years, Qt::Key_Up); // already the newest: stays
    QCOMPARE(years->currentText(), QString("2026"));
}

void TstFrmStats::hoveringABarShowsMonthAndValue()
{
    FrmStats *w = open();
    auto *chart = control<TotalsChart>("Chart1");
    auto *hint = control<QLabel>("Label2");
    const QString idle = hint->text();
    // Set index 1 is February, whose only expense is the 30 spent at midnight on 1 February.
    QTest::mouseMove(chart->viewport(), chart->barCentre(chart->expenseSet(), 1));
    QTRY_COMPARE(hint->text(), QString("2月 支出：30"));
    // The tooltip repeats the hint text.
    QCOMPARE(QToolTip::text(), QString("2月 支出：30"));
    QTest::mouseMove(chart->viewport(), chart->barCentre(chart->incomeSet(), 1));
    QTRY_COMPARE(hint->text(), QString("2月 收入：1200.5"));
    // Off the bars: the hint returns.
    QTest::mouseMove(chart->viewport(), QPoint(2, 2));
    QTRY_COMPARE(hint->text(), idle);
    Q_UNUSED(w);
}

void TstFrmStats::copiesTheSelection()
{
    open();
    auto *table = control<StatsTable>("Grid1");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.value(0), QString("月份\t收入\t支出\t结余"));
    QCOMPARE(lines.value(1), QString("1月\t8000\t2200\t5800"));
    QCOMPARE(lines.value(2), QString("2月\t1200.5\t30\t1170.5"));
    QCOMPARE(lines.value(13), QString("全年合计\t9200.5\t7430\t1770.5"));
    QCOMPARE(lines.value(14), QString("本年债务\t500\t\t"));

    // A block of cells: February and March, income and expense.
    table->clearSelection();
    table->setCurrentCell(1, 1);
    // A 2-by-2 block, rows 1 to 2 and columns 1 to 2: the copy holds the selected columns'
    // headers, then February's 1200.5 and 30 and March's 0 and 0, each line ending in a newline.
    table->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 2), true);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("收入\t支出\n1200.5\t30\n0\t0\n"));
}

void TstFrmStats::readableByAScreenReader()
{
    FrmStats *w = open();
    for (QWidget *c : w->findChildren<QWidget *>()) {
        // Combo boxes, buttons and item views count as inputs; each one reachable by Tab must
        // carry an accessible name.
        const bool input = qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractButton *>(c)
                           || qobject_cast<QAbstractItemView *>(c);
        if (input && (c->focusPolicy() & Qt::TabFocus))
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
    }
    QCOMPARE(control<QComboBox>("Combo1")->accessibleName(), QString("年份"));
    QCOMPARE(control<QLabel>("Label1")->buddy(), control<QComboBox>("Combo1"));

    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(control<StatsTable>("Grid1"));
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QString("收支明细"));
    QAccessibleTableInterface *cells = table->tableInterface();
    // Fourteen rows, twelve months then the year's total and the debts, so cellAt(13, 1) is the
    // 500 debt.
    QCOMPARE(cells->rowCount(), 14);
    QCOMPARE(cells->columnCount(), 4);
    QCOMPARE(cells->columnDescription(1), QString("收入"));
    QCOMPARE(cells->cellAt(1, 0)->text(QAccessible::Name), QString("2月"));
    QCOMPARE(cells->cellAt(1, 1)->text(QAccessible::Name), QString("1200.5"));
    QCOMPARE(cells->cellAt(13, 1)->text(QAccessible::Name), QString("500"));
}

void TstFrmStats::savesThePicture_data()
{
    // An empty answer makes the chooser return an empty path, which cancels the save.
    QTest::addColumn<QString>("answer"); // relative to the temporary directory; "" cancels
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("box"); // the refusal's text, "" for any
    QTest::newRow("chosen") << "图表.png" << "图表.png" << false << "";
    QTest::newRow("without suffix") << "图表" << "图表.png" << false << "";
    QTest::newRow("cancelled") << "" << "" << false << "";
    QTest::newRow("folder missing") << "nowhere/图表.png" << "" << true << "";
    // A picture written over the ledger would end it.
    QTest::newRow("the ledger") << "ace_ini.ycd" << "" << true
                                << "图片没有保存。\n不能写入 $HERE/ace_ini.ycd：它就是正在使用的帐本，写入会替换帐本。请另选一个文件。";
}

void TstFrmStats::savesThePicture()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(bool, refused);
    QFETCH(QString, box);
    FrmStats *w = open();
    // The ledger's bytes are kept so that every row can prove the save left the ledger file
    // untouched.
    const QByteArray ledger = test::fileBytes(dir_->ledgerPath());
    const QDir here(dir_->path());
    QString suggested;
    // The file dialog is replaced: it records the suggested name and answers with the row's path
    // inside the temporary directory, or with an empty string.
    setSaveFileChooser([&](QWidget *, const QString &s) {
        suggested = s;
        return answer.isEmpty() ? QString() : here.filePath(answer);
    });
    const QStringList before = here.entryList(QDir::Files);
    QTest::mouseClick(control<QAbstractButton>("Command1"), Qt::LeftButton);
    QVERIFY(suggested.endsWith("收支图表-2026.png"));

    // Files ending in .png or starting with 图表 are listed, so a picture written without its suffix
    // would still show up in the comparison.
    const QStringList added = QStringList(here.entryList(QDir::Files)).filter(QRegularExpression("\\.png$|^图表"));
    if (written.isEmpty()) {
        // Nothing written, cancelled or refused alike: the directory lists the same files as
        // before.
        QCOMPARE(here.entryList(QDir::Files), before);
    } else {
        QCOMPARE(added, QStringList{written});
        QImageReader reader(here.filePath(written));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage img = reader.read();
        QVERIFY(!img.isNull());
        // The picture is the whole window at device pixels; an 800×600 window at ratio 2 gives
        // 1600×1200.
        QCOMPARE(img.size(), (QSizeF(w->size()) * w->devicePixelRatioF()).toSize());
        // Both charts are on it: the expense red and the income blue.
        QVERIFY(countColour(img, kExpenseColour) > 100);
        QVERIFY(countColour(img, kIncomeColour) > 100);
    }
    // A refusal raises exactly one box; success and cancelling raise none.
    QCOMPARE(boxes_->boxes.size(), refused ? 1 : 0);
    QCOMPARE(test::fileBytes(dir_->ledgerPath()), ledger);
    if (refused) {
        QVERIFY2(boxes_->boxes[0].text.startsWith("图片没有保存"), qPrintable(boxes_->boxes[0].text));
        if (!box.isEmpty())
            QCOMPARE(boxes_->boxes[0].text, QString(box).replace("$HERE", dir_->path()));
        QCOMPARE(boxes_->boxes[0].title, QString("欢迎使用Velmora's Books"));
    }
}

void TstFrmStats::aLedgerThatCannotBeReadOpensNoWindow()
{
    // Without the ledger file the loader cannot read the figures.
    QVERIFY(QFile::remove(dir_->ledgerPath()));
    QPointer<QWidget> w = forms().show(kName);
    QVERIFY(w);
    // While the figures are read the window says so and offers nothing to
    // save; the failure is reported as any failed loading is, and the
    // window goes.
    QTRY_VERIFY(!forms().find(kName));
    QCOMPARE(boxes_->boxes.size(), 1);
    QVERIFY2(boxes_->boxes[0].text.contains("ace_ini.ycd"), qPrintable(boxes_->boxes[0].text));
    QCOMPARE(boxes_->boxes[0].title, applicationTitle());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the deferred deletions are sent, the window is gone too.
    QVERIFY(!w);
}

// The loader thread's end reaches the window as two queued calls: one lets
// the thread object go, the next shows the figures. A nested event loop (as
// QTest::qWaitFor's) may delete the thread between the two; the window must
// not count as loaded before its figures are shown and 保存图片… works.
void TstFrmStats::loadedOnlyOnceTheFiguresAreShown()
{
    struct Between : QObject {
        // Pointers, so a thread already deleted reads as null in the loop below.
        QList<QPointer<QThread>> told; // threads whose end has been delivered
        bool checked = false;
        bool loadedTooEarly = false;
        bool eventFilter(QObject *receiver, QEvent *event) override
        {
            // Only queued calls, which arrive as MetaCall events, are looked at.
            if (event->type() != QEvent::MetaCall)
                return false;
            if (auto *thread = qobject_cast<QThread *>(receiver)) {
                told << thread;
            } else if (auto *window = qobject_cast<FrmStats *>(receiver); window && !checked) {
                // What a deferred delete sent now would do.
                for (const QPointer<QThread> &thread : told)
                    if (thread && thread->isFinished())
                        delete thread.data();
                checked = true;
                // Checked once, at the first queued call to the window: it counts as loaded too
                // early when it no longer reports loading while 保存图片… is still disabled.
                loadedTooEarly = !window->isLoading() && !control<QAbstractButton>("Command1")->isEnabled();
            }
            // Returning false lets every event through, so the filter only observes.
            return false;
        }
    } between;
    // The filter watches the whole application, but only while open runs.
    qApp->installEventFilter(&between);
    FrmStats *w = open();
    qApp->removeEventFilter(&between);
    QVERIFY(w);
    QVERIFY(between.checked);
    QVERIFY2(!between.loadedTooEarly, "loaded before 保存图片… could be used");
    QVERIFY(!w->isLoading());
    QVERIFY(control<QAbstractButton>("Command1")->isEnabled());
}

void TstFrmStats::progressWhileLoading()
{
    auto *w = qobject_cast<FrmStats *>(forms().show(kName));
    QVERIFY(w);
    // Unless the thread has already finished, the bar is up and the picture
    // cannot be saved yet.
    if (w->isLoading()) {
        QVERIFY(control<QWidget>("Progress1")->isVisible());
        QVERIFY(!control<QAbstractButton>("Command1")->isEnabled());
    }
    // The spy is created after show, so loaded may already have fired; the check accepts one
    // recorded emission or waits for the next.
    QSignalSpy shown(w, &FrmStats::loaded);
    QTRY_VERIFY(!w->isLoading());
    QVERIFY(shown.count() == 1 || shown.wait());
    QVERIFY(!control<QWidget>("Progress1")->isVisible());
    QVERIFY(control<QAbstractButton>("Command1")->isEnabled());
    // Three years hold entries: 2026, 2025 and 2023.
    QCOMPARE(control<QComboBox>("Combo1")->count(), 3);

    // Closed before its figures arrive: they are dropped, nothing breaks.
    forms().unload(kName);
    forms().show(kName);
    forms().unload(kName);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The loaders still finish; their figures are dropped without a box and without the window
    // coming back.
    QTRY_COMPARE(FrmStats::loadersRunning(), 0);
    QVERIFY(boxes_->boxes.isEmpty());
    QVERIFY(!forms().find(kName));
}

void TstFrmStats::aYearThatCannotBeReadKeepsTheYearShown()
{
    open();
    auto *years = control<QComboBox>("Combo1");
    auto *table = control<StatsTable>("Grid1");
    const QStringList january = rowTexts(table, 0);
    // The ledger disappears after the first year has loaded.
    QVERIFY(QFile::remove(dir_->ledgerPath()));
    years->setFocus();
    // Down asks for 2025: the failed read raises one box naming the ledger file, and the chooser,
    // table and chart title stay on 2026.
    QTest::keyClick(years, Qt::Key_Down);
    QCOMPARE(boxes_->boxes.size(), 1);
    QVERIFY2(boxes_->boxes[0].text.contains("ace_ini.ycd"), qPrintable(boxes_->boxes[0].text));
    QCOMPARE(years->currentText(), QString("2026"));
    QCOMPARE(rowTexts(table, 0), january);
    QCOMPARE(control<TotalsChart>("Chart1")->chart()->title(), QString("2026年每月收支"));
}

void TstFrmStats::figuresOfAnySize_data()
{
    // Amounts added to April 2026 (SQL literals); the April line and the
    // year's line as the table shows them. Beside them stand January's
    // 8000 and 2200, February's 1200.5 and 30 and August's 5200 expense.
    QTest::addColumn<QString>("incomes");
    QTest::addColumn<QString>("expenses");
    QTest::addColumn<QStringList>("april");
    QTest::addColumn<QStringList>("year");
    // The text a cell shows when its figure is not finite.
    const QString none = "无法计算";
    // 9e999 is too large for a double; wherever it enters a sum the figure shows 无法计算, while the
    // 7430 expense stays readable.
    QTest::newRow("infinite income") << "9e999" << "" << QStringList{none, "0", none} << QStringList{none, "7430", none};
    // Each 1.7e308 fits, but their sum does not.
    QTest::newRow("income past the largest double")
        << "1.7e308, 1.7e308" << "" << QStringList{none, "0", none} << QStringList{none, "7430", none};
    // Positive and negative infinity added give no number at all.
    QTest::newRow("infinities of both signs")
        << "9e999, -9e999" << "" << QStringList{none, "0", none} << QStringList{none, "7430", none};
    // An expense of minus infinity makes the net 0 − (−∞), infinite as well.
    QTest::newRow("minus infinite expense")
        << "" << "-9e999" << QStringList{"0", none, none} << QStringList{"9200.5", none, none};
    QTest::newRow("infinite both") << "9e999" << "9e999" << QStringList{none, none, none}
                                   << QStringList{none, none, none};
    // From 10^15 on, the program writes numbers with an exponent, as the
    // browser's balance does; the whole text shows.
    QTest::newRow("10^15") << "1e15" << "" << QStringList{"1E+15", "0", "1E+15"}
                           << QStringList{"1.0000000000092E+15", "7430", "1.00000000000177E+15"};
    QTest::newRow("1.09 * 10^15") << "1090000000000000" << "" << QStringList{"1.09E+15", "0", "1.09E+15"}
                                  << QStringList{"1.0900000000092E+15", "7430", "1.09000000000177E+15"};
    QTest::newRow("1.5 * 10^16 spent") << "" << "'15000000000000000'" << QStringList{"0", "1.5E+16", "-1.5E+16"}
                                       << QStringList{"9200.5", "1.50000000000074E+16", "-1.49999999999982E+16"};
    // Each side stays finite, but the net 1.7e308 − (−1.7e308) overflows.
    QTest::newRow("near the largest double") << "1.7e308" << "-1.7e308" << QStringList{"1.7E+308", "-1.7E+308", none}
                                             << QStringList{"1.7E+308", "-1.7E+308", none};
    QTest::newRow("just below 10^15") << "999999999999999" << "" << QStringList{"999999999999999", "0", "999999999999999"}
                                      << QStringList{"1.0000000000092E+15", "7430", "1.00000000000177E+15"};
}

void TstFrmStats::figuresOfAnySize()
{
    QFETCH(QString, incomes);
    QFETCH(QString, expenses);
    QFETCH(QStringList, april);
    QFETCH(QStringList, year);
    // One row dated 10 April 2026 per comma-separated literal; an empty list inserts nothing.
    const auto add = [&](const QString &amounts, const QString &kind) {
        for (const QString &a : amounts.split(", ", Qt::SkipEmptyParts))
            test::execFile(dir_->ledgerPath(), QStringLiteral("insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel)"
                                                              " values('t',%1,'2026-04-10 10:00:00','p','%2')")
                                                   .arg(a, kind));
    };
    add(incomes, "收入");
    add(expenses, "支出");
    open();
    auto *table = control<StatsTable>("Grid1");
    QCOMPARE(rowTexts(table, 3), QStringList{"4月"} + april);
    QCOMPARE(rowTexts(table, StatsTable::kTotalRow), QStringList{"全年合计"} + year);
    // Every figure cell, from January through the year's total, shows its whole text.
    for (int r = 0; r <= StatsTable::kTotalRow; ++r)
        for (int c = StatsTable::kIncomeColumn; c < StatsTable::kColumnCount; ++c)
            QVERIFY2(showsWhole(table, r, c), qPrintable(QString("row %1 column %2 cut short").arg(r).arg(c)));

    // Every month keeps its own bars and point, whatever April holds.
    auto *months = control<TotalsChart>("Chart1");
    QCOMPARE(months->incomeSet()->count(), 12);
    QCOMPARE(months->expenseSet()->count(), 12);
    QCOMPARE(months->netSeries()->count(), 12);
    // August, index 7, keeps its 5200 expense and −5200 net whatever April holds.
    QCOMPARE(months->expenseSet()->at(7), 5200.0);
    QCOMPARE(months->netSeries()->at(7).y(), -5200.0);
    auto *years = control<TotalsChart>("Chart2");
    QCOMPARE(years->incomeSet()->count(), years->categories().size());
    // The value axes hold every bar, labelled with numbers.
    for (TotalsChart *chart : {months, years}) {
        // The vertical axis is a QCategoryAxis, and each label must be exactly numberText of its
        // end value, which must be finite.
        auto *axis = qobject_cast<QCategoryAxis *>(chart->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(axis);
        const QStringList labels = axis->categoriesLabels();
        QVERIFY(labels.size() >= 2);
        for (const QString &label : labels)
            QVERIFY2(label == data::numberText(axis->endValue(label)) && std::isfinite(axis->endValue(label)),
                     qPrintable(labels.join(' ')));
        // Only on the monthly chart is every bar and net point checked to lie within the axis
        // range.
        for (int i = 0; i < 12 && chart == months; ++i) {
            for (double v : {months->incomeSet()->at(i), months->expenseSet()->at(i), months->netSeries()->at(i).y()}) {
                QVERIFY2(v >= axis->min() && v <= axis->max(), qPrintable(QString::number(v)));
            }
        }
    }
    QCOMPARE(years->netSeries()->count(), years->categories().size());

    // April's point on the line of the net says what the table says.
    auto *hint = control<QLabel>("Label2");
    // The pointer first moves off the chart, so reaching April's point is a fresh hover.
    QTest::mouseMove(months->viewport(), QPoint(2, 2));
    QTest::mouseMove(months->viewport(), months->netPoint(3));
    QTRY_COMPARE(hint->text(), "4月 结余：" + april[2]);
}

void TstFrmStats::yearsBelowAThousandHaveFourDigits()
{
    test::execFile(dir_->ledgerPath(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
                                       "('t',5,'0999-03-01 10:00:00','p','支出'),"
                                       "('t',7,'0001-12-31 23:59:59','p','收入')");
    FrmStats *w = open();
    auto *years = control<QComboBox>("Combo1");
    QStringList items;
    for (int i = 0; i < years->count(); ++i)
        items << years->itemText(i);
    // Years below 1000 are padded to four digits and still sorted newest first.
    QCOMPARE(items, (QStringList{"2026", "2025", "2023", "0999", "0001"}));
    auto *all = control<TotalsChart>("Chart2");
    QCOMPARE(all->categories(), (QStringList{"0001年", "0999年", "2023年", "2025年", "2026年"}));

    years->setFocus();
    // End selects the oldest year, 0001.
    QTest::keyClick(years, Qt::Key_End);
    QCOMPARE(years->currentText(), QString("0001"));
    QCOMPARE(control<TotalsChart>("Chart1")->chart()->title(), QString("0001年每月收支"));
    // 0001's only entry, income 7 at 23:59:59 on 31 December, lands in December.
    QCOMPARE(rowTexts(control<StatsTable>("Grid1"), 11), (QStringList{"12月", "7", "0", "7"}));
    QString suggested;
    // The chooser only records the suggestion and cancels.
    setSaveFileChooser([&](QWidget *, const QString &s) {
        suggested = s;
        return QString();
    });
    QTest::mouseClick(control<QAbstractButton>("Command1"), Qt::LeftButton);
    QVERIFY2(suggested.endsWith("收支图表-0001.png"), qPrintable(suggested));
    Q_UNUSED(w);
}

void TstFrmStats::tenThousandYears()
{
    // Every year from 0000 to 9999 holds an expense of year + 1.
    test::execFile(dir_->ledgerPath(), "with recursive y(n) as (select 0 union all select n + 1 from y where n < 9999)"
                                       " insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel)"
                                       " select 't', n + 1, printf('%04d-03-01 10:00:00', n), 'p', '支出' from y");
    open();
    auto *years = control<QComboBox>("Combo1");
    // 10000 years, from 9999 first down to 0000 last.
    QCOMPARE(years->count(), 10000);
    QCOMPARE(years->itemText(0), QString("9999"));
    QCOMPARE(years->itemText(9999), QString("0000"));
    QCOMPARE(years->currentText(), QString("2026"));

    // The chart of all years draws a page of them around the chosen one;
    // the chooser still holds them all.
    auto *all = control<TotalsChart>("Chart2");
    // A page lists between 2 and 20 consecutive, zero-padded years including the chosen one; each
    // year outside 2023 to 2026 has an expense of year + 1, e.g. 1 in year 0000; the title names
    // the first and last year shown.
    const auto checkPage = [&](const QString &chosen) {
        const QStringList shown = all->categories();
        QVERIFY2(shown.size() >= 2 && shown.size() <= 20, qPrintable(QString::number(shown.size())));
        QVERIFY2(shown.contains(chosen + "年"), qPrintable(shown.join(' ')));
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const int year = shown[i].chopped(1).toInt();
            QCOMPARE(shown[i], QString("%1年").arg(year, 4, 10, QChar('0')));
            if (year < 2023 || year > 2026) // the fixture's own years hold more
                QCOMPARE(all->expenseSet()->at(int(i)), double(year + 1));
            if (i > 0)
                QCOMPARE(year, shown[i - 1].chopped(1).toInt() + 1);
        }
        QCOMPARE(all->chart()->title(),
                 QString("历年收支（%1至%2，共 10000 个年份）").arg(shown.first(), shown.last()));
    };
    checkPage("2026");
    years->setFocus();
    QTest::keyClick(years, Qt::Key_End);
    QCOMPARE(years->currentText(), QString("0000"));
    checkPage("0000");
    // Year 0000 holds one March expense of 1: net −1.
    QCOMPARE(rowTexts(control<StatsTable>("Grid1"), 2), (QStringList{"3月", "0", "1", "-1"}));
    // Home selects the newest year, 9999.
    QTest::keyClick(years, Qt::Key_Home);
    checkPage("9999");
    QCOMPARE(control<TotalsChart>("Chart1")->chart()->title(), QString("9999年每月收支"));
}

// QTEST_MAIN creates the application object and runs each private slot in order of declaration.
QTEST_MAIN(TstFrmStats)
#include "tst_frmstats.moc"
