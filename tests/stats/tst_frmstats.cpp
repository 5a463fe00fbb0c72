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
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace velmora;
using namespace velmora::stats;
using velmora::data::numberText;

namespace {

const QString kName = formName(kFrmStats);

template <typename T>
T *control(const char *name)
{
    T *c = forms().control<T>(kName, QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QStringList rowTexts(QTableWidget *t, int row)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(row, c) ? t->item(row, c)->text() : QString());
    return out;
}

int countColour(const QImage &img, const QColor &colour)
{
    int n = 0;
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += rgb.pixelColor(x, y) == colour;
    return n;
}

} // namespace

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
    void aYearThatCannotBeReadKeepsTheYearShown();

private:
    FrmStats *open();
    std::unique_ptr<test::TempWorkDir> dir_;
    std::unique_ptr<test::RecordingBoxes> boxes_;
    std::unique_ptr<test::FixedClock> clock_;
};

void TstFrmStats::init()
{
    dir_ = std::make_unique<test::TempWorkDir>();
    dir_->createLedger();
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
    forms().reset();
    forms().registerForm(kName, Forms::Kind::MdiChild, [] { return new FrmStats; });
}

void TstFrmStats::cleanup()
{
    setSaveFileChooser({});
    forms().reset();
    QTRY_COMPARE(FrmStats::loadersRunning(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock_.reset();
    boxes_.reset();
    dir_.reset();
}

FrmStats *TstFrmStats::open()
{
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
    QCOMPARE(items, (QStringList{"2026", "2025", "2023"}));
    QCOMPARE(years->currentText(), QString("2026"));
    QCOMPARE(w->tabOrder().first(), static_cast<QWidget *>(years));
    QCOMPARE(control<TotalsChart>("Chart1")->chart()->title(), QString("2026年每月收支"));
}

void TstFrmStats::opensOnTheNewestWhenTheCurrentYearIsEmpty()
{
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
            QCOMPARE(rowTexts(table, m), (QStringList{months->categories()[m], numberText(in), numberText(out),
                                                      numberText(months->netSeries()->at(m).y())}));
            QCOMPARE(months->netSeries()->at(m).y(), in - out);
            income += in;
            expense += out;
        }
        // The year's line is the year's bar pair of the chart of all years.
        const int at = all->categories().indexOf(year + "年");
        QVERIFY(at >= 0);
        QCOMPARE(numberText(income), numberText(all->incomeSet()->at(at)));
        QCOMPARE(rowTexts(table, StatsTable::kTotalRow),
                 (QStringList{"全年合计", numberText(all->incomeSet()->at(at)), numberText(all->expenseSet()->at(at)),
                              numberText(all->netSeries()->at(at).y())}));
        QCOMPARE(rowTexts(table, StatsTable::kTotalRow)[2], numberText(expense));
        QTest::keyClick(years, Qt::Key_Down);
    }
    // Down on the oldest year stays there.
    QCOMPARE(years->currentText(), QString("2023"));
    QCOMPARE(rowTexts(table, 3), (QStringList{"4月", "0", "32", "-32"}));

    years->setCurrentIndex(0);
    QTest::keyClick(years, Qt::Key_Up); // already the newest: stays
    QCOMPARE(years->currentText(), QString("2026"));
}

void TstFrmStats::hoveringABarShowsMonthAndValue()
{
    FrmStats *w = open();
    auto *chart = control<TotalsChart>("Chart1");
    auto *hint = control<QLabel>("Label2");
    const QString idle = hint->text();
    QTest::mouseMove(chart->viewport(), chart->barCentre(chart->expenseSet(), 1));
    QTRY_COMPARE(hint->text(), QString("2月 支出：30"));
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
    table->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 2), true);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("收入\t支出\n1200.5\t30\n0\t0\n"));
}

void TstFrmStats::readableByAScreenReader()
{
    FrmStats *w = open();
    for (QWidget *c : w->findChildren<QWidget *>()) {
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
    QCOMPARE(cells->rowCount(), 14);
    QCOMPARE(cells->columnCount(), 4);
    QCOMPARE(cells->columnDescription(1), QString("收入"));
    QCOMPARE(cells->cellAt(1, 0)->text(QAccessible::Name), QString("2月"));
    QCOMPARE(cells->cellAt(1, 1)->text(QAccessible::Name), QString("1200.5"));
    QCOMPARE(cells->cellAt(13, 1)->text(QAccessible::Name), QString("500"));
}

void TstFrmStats::savesThePicture_data()
{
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
    const QByteArray ledger = test::fileBytes(dir_->ledgerPath());
    const QDir here(dir_->path());
    QString suggested;
    setSaveFileChooser([&](QWidget *, const QString &s) {
        suggested = s;
        return answer.isEmpty() ? QString() : here.filePath(answer);
    });
    const QStringList before = here.entryList(QDir::Files);
    QTest::mouseClick(control<QAbstractButton>("Command1"), Qt::LeftButton);
    QVERIFY(suggested.endsWith("收支图表-2026.png"));

    const QStringList added = QStringList(here.entryList(QDir::Files)).filter(QRegularExpression("\\.png$|^图表"));
    if (written.isEmpty()) {
        QCOMPARE(here.entryList(QDir::Files), before);
    } else {
        QCOMPARE(added, QStringList{written});
        QImageReader reader(here.filePath(written));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage img = reader.read();
        QVERIFY(!img.isNull());
        QCOMPARE(img.size(), (QSizeF(w->size()) * w->devicePixelRatioF()).toSize());
        // Both charts are on it: the expense red and the income blue.
        QVERIFY(countColour(img, kExpenseColour) > 100);
        QVERIFY(countColour(img, kIncomeColour) > 100);
    }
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
    QVERIFY(!w);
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
    QSignalSpy shown(w, &FrmStats::loaded);
    QTRY_VERIFY(!w->isLoading());
    QVERIFY(shown.count() == 1 || shown.wait());
    QVERIFY(!control<QWidget>("Progress1")->isVisible());
    QVERIFY(control<QAbstractButton>("Command1")->isEnabled());
    QCOMPARE(control<QComboBox>("Combo1")->count(), 3);

    // Closed before its figures arrive: they are dropped, nothing breaks.
    forms().unload(kName);
    forms().show(kName);
    forms().unload(kName);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    QVERIFY(QFile::remove(dir_->ledgerPath()));
    years->setFocus();
    QTest::keyClick(years, Qt::Key_Down);
    QCOMPARE(boxes_->boxes.size(), 1);
    QVERIFY2(boxes_->boxes[0].text.contains("ace_ini.ycd"), qPrintable(boxes_->boxes[0].text));
    QCOMPARE(years->currentText(), QString("2026"));
    QCOMPARE(rowTexts(table, 0), january);
    QCOMPARE(control<TotalsChart>("Chart1")->chart()->title(), QString("2026年每月收支"));
}

QTEST_MAIN(TstFrmStats)
#include "tst_frmstats.moc"
