// The formatting walk over amounts of every shape a cell may hold: an
// expense shows minus its number, written as numbers are written, whether
// the walk negates it by its sign or by its number; other kinds stay.
#include "browser/booksview.h"
#include "data/numbertext.h"
#include "platform/widgets/flexgrid.h"

#include "platform/widgets/twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

using namespace velmora;

class TstBooksFormat : public QObject {
    Q_OBJECT
private slots:
    void amounts_data();
    void amounts();
    void everyRowTakesTheLeastHeight();
};

void TstBooksFormat::amounts_data()
{
    QTest::addColumn<QByteArray>("amount");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("total");
    QTest::newRow("cents") << QByteArray("12.5") << QByteArray("支出") << "-12.5" << "-12.5";
    QTest::newRow("negative expense") << QByteArray("-5") << QByteArray("支出") << "5" << "5";
    QTest::newRow("zero") << QByteArray("0") << QByteArray("支出") << "0" << "0";
    QTest::newRow("trailing zero") << QByteArray("12.50") << QByteArray("支出") << "-12.5" << "-12.5";
    QTest::newRow("blanks") << QByteArray(" 7 ") << QByteArray("支出") << "-7" << "-7";
    QTest::newRow("exponent") << QByteArray("1E+20") << QByteArray("支出") << "-1E+20" << "-1E+20";
    QTest::newRow("tiny") << QByteArray("0.00001") << QByteArray("支出") << "-1E-05" << "-1E-05";
    QTest::newRow("16 digits") << QByteArray("1234567890123.456") << QByteArray("支出") << "-1234567890123.46"
                               << "-1234567890123.46";
    QTest::newRow("no number") << QByteArray("abc") << QByteArray("支出") << "abc" << "0";
    QTest::newRow("empty") << QByteArray() << QByteArray("支出") << "" << "0";
    QTest::newRow("income") << QByteArray("12.5") << QByteArray("收入") << "12.5" << "12.5";
    QTest::newRow("income, trailing zero") << QByteArray("12.50") << QByteArray("收入") << "12.50" << "12.5";
}

void TstBooksFormat::amounts()
{
    QFETCH(QByteArray, amount);
    QFETCH(QByteArray, kind);
    QFETCH(QString, shown);
    QFETCH(QString, total);
    FlexGrid g;
    // The row under test between two incomes of nothing, so the total is
    // its own amount.
    QVERIFY(g.bind([&](RowSink &sink) {
        sink.columns({"ID", "bTitle", "bMoney", "bDate", "bAddress", "bLevel"});
        const QByteArray rows[3][6] = {{"1", "甲", "0", "2026-12-12 10:00:00", "家", "收入"},
                                       {"2", "乙", amount, "2026-12-12 11:00:00", "家", kind},
                                       {"3", "丙", "0", "2026-12-12 12:00:00", "家", "收入"}};
        for (const auto &row : rows) {
            QByteArrayView cells[6];
            for (int c = 0; c < 6; ++c)
                cells[c] = row[c];
            sink.row(cells, 6);
        }
        return true;
    }));
    const auto sum = browser::formatGrid(g);
    QVERIFY(sum.has_value());
    QCOMPARE(g.TextMatrix(2, 3), shown);
    QCOMPARE(data::numberText(*sum), total);
    QCOMPARE(g.TextMatrix(1, 3), QString("0"));
    QCOMPARE(g.TextMatrix(3, 3), QString("0"));
    // The rest of the row is untouched.
    QCOMPARE(g.TextMatrix(2, 4), QString("2026-12-12 11:00:00"));
    QCOMPARE(g.TextMatrix(2, 6), QString::fromUtf8(kind));
    const bool expense = kind == "支出";
    QCOMPARE(g.cellForeColor(2, 3).isValid(), expense);
    QCOMPARE(g.cellForeColor(2, 6).isValid(), expense);
}

void TstBooksFormat::everyRowTakesTheLeastHeight()
{
    // A shown grid of many rows: after the walk every row is 350 twips
    // high, and the view scrolls over all of them at that height.
    constexpr int kRows = 2000;
    FlexGrid g;
    // The Song face's line at 10.5 pt is already taller than 350 twips; in
    // a smaller size the least height is what sets the rows.
    QFont small = g.font();
    small.setPointSizeF(8);
    g.setFont(small);
    g.resize(600, 400);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QVERIFY(g.bind([&](RowSink &sink) {
        sink.columns({"ID", "bTitle", "bMoney", "bDate", "bAddress", "bLevel"});
        for (int r = 1; r <= kRows; ++r) {
            const QByteArray id = QByteArray::number(r);
            const QByteArrayView cells[6] = {id, "甲", "1", "2026-12-12 10:00:00", "家", "收入"};
            sink.row(cells, 6);
        }
        return true;
    }));
    QApplication::processEvents();
    (void)browser::formatGrid(g);
    QApplication::processEvents();
    const int px = twipsToPx(350);
    QVERIFY(px > g.fontMetrics().height() + 4); // the least height is what counts
    for (int r : {0, 1, kRows / 2, kRows - 1})
        QCOMPARE(g.rowHeight(r), px);
    QCOMPARE(g.verticalHeader()->length(), kRows * px);
    // The view scrolls by rows: all but the last page of rows at the new
    // height.
    QCOMPARE(g.verticalScrollBar()->maximum(), kRows - g.viewport()->height() / px);
    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
    QApplication::processEvents();
    QCOMPARE(g.rowAt(g.viewport()->height() - 1), kRows - 1);
}

QTEST_MAIN(TstBooksFormat)
#include "tst_booksformat.moc"
