// The ledger grid: what a binding holds, cell writes, widths, marks, the
// current cell and the double-click.
#include "data/ledgerfile.h"
#include "data/rowquery.h"
#include "platform/widgets/flexgrid.h"
#include "platform/widgets/flexgridstore.h"
#include "platform/widgets/twips.h"
#include "testsupport.h"

#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

using Table = QList<QList<QByteArray>>; // first entry: the column names

// Feeds a Table to FlexGrid::bind as if it were a query result: row 0 becomes the column names,
// each later row is passed as views into the Table's own byte arrays, and the callback always
// reports success. t.value(0) yields an empty list for an empty Table.
bool bindTable(FlexGrid &g, const Table &t)
{
    return g.bind([&](data::RowSink &sink) {
        sink.columns(t.value(0));
        for (qsizetype i = 1; i < t.size(); ++i) {
            QList<QByteArrayView> cells;
            for (const QByteArray &b : t[i])
                cells << QByteArrayView(b);
            sink.row(cells.constData(), int(cells.size()));
        }
        return true;
    });
}

// Three data rows of six fields each; the third has an empty bAddress.
const Table kSix = {{"ID", "bTitle", "bMoney", "bDate", "bAddress", "bLevel"},
                    {"1", "工资", "100", "2026-12-12 10:00:00", "公司", "收入"},
                    {"2", "午饭", "30", "2026-12-12 12:00:00", "食堂", "支出"},
                    {"3", "借款", "200", "2026-12-12 09:00:00", "", "债务"}};

} // namespace

class TstFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void beforeAnyBinding();
    void bindingHoldsHeaderRowAndFields();
    void secondBindingReplaces();
    void emptyResultLeavesHeaderRow();
    void failedBindingKeepsContent();
    void copySurvivesTheFile();
    void textMatrixWrites_data();
    void textMatrixWrites();
    void colWidthsInTwips();
    void marksColourTheCurrentCell();
    void rowHeightMin();
    void doubleClick();
    void doubleClickOnHeaderOnlyGrid();
    void someRowsShown();
};

void TstFlexGrid::beforeAnyBinding()
{
    FlexGrid g;
    // An unbound grid still reports a header row plus one empty data row, and the fixed column
    // plus one data column, with row 1 current.
    QCOMPARE(g.Rows(), 2);
    QCOMPARE(g.Cols(), 2);
    QCOMPARE(g.Row(), 1);
    QCOMPARE(g.TextMatrix(1, 1), QString());
    QCOMPARE(g.font().family(), QString("宋体"));
    QCOMPARE(g.font().pointSizeF(), 10.5);
}

void TstFlexGrid::bindingHoldsHeaderRowAndFields()
{
    FlexGrid g;
    QVERIFY(bindTable(g, kSix));
    QCOMPARE(g.Rows(), 4);
    // Four rows are the header plus three data rows; seven columns are the fixed column 0 plus six
    // fields.
    QCOMPARE(g.Cols(), 7);
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(g.TextMatrix(r, 0), QString()); // the fixed column never holds data
        for (int c = 1; c <= 6; ++c)
            QCOMPARE(g.TextMatrix(r, c), QString::fromUtf8(kSix[r][c - 1]));
    }
    // Row 0 is the horizontal header, the fields the view's cells.
    QCOMPARE(g.model()->headerData(1, Qt::Horizontal).toString(), QString("bTitle"));
    // The model omits the header row and the fixed column, so grid cell (r, c) is model index
    // (r-1, c-1): index(1,1) is grid (2,2), 午饭.
    QCOMPARE(g.model()->rowCount(), 3);
    QCOMPARE(g.model()->columnCount(), 6);
    QCOMPARE(g.model()->index(1, 1).data().toString(), QString("午饭"));
    QCOMPARE(g.cellUtf8(3, 6), QByteArrayView("债务"));
    // Sums the byte lengths of every column name and every data cell with no separators; the
    // lambda adds rows 1 to 3 of kSix.
    QCOMPARE(g.textBytes(), std::size_t(QByteArray("IDbTitlebMoneybDatebAddressbLevel").size()
                                        + [] { std::size_t n = 0; for (int i = 1; i < 4; ++i) for (auto &b : kSix[i]) n += b.size(); return n; }()));
}

void TstFlexGrid::secondBindingReplaces()
{
    FlexGrid g;
    QVERIFY(bindTable(g, kSix));
    // Marks (3,6) before rebinding. Row 3 does not exist after the two-field binding, and neither
    // the cursor nor the mark carries over: the cursor goes back to (1,1).
    g.setRow(3);
    g.setCol(6);
    g.setCellForeColor(Qt::red);
    QVERIFY(bindTable(g, {{"a", "b"}, {"x", "y"}}));
    QCOMPARE(g.Rows(), 2);
    // Two fields plus the fixed column.
    QCOMPARE(g.Cols(), 3);
    QCOMPARE(g.TextMatrix(1, 2), QString("y"));
    QCOMPARE(g.TextMatrix(3, 6), QString());
    QCOMPARE(g.Row(), 1);
    QCOMPARE(g.Col(), 1);
    QVERIFY(!g.cellForeColor(1, 2).isValid());
}

void TstFlexGrid::emptyResultLeavesHeaderRow()
{
    FlexGrid g;
    QVERIFY(bindTable(g, kSix));
    // With only the header row bound, Rows() drops to 1 while Row() still reads 1, and that row
    // reads empty.
    QVERIFY(bindTable(g, {kSix[0]}));
    QCOMPARE(g.Rows(), 1);
    QCOMPARE(g.Cols(), 7);
    QCOMPARE(g.TextMatrix(0, 6), QString("bLevel"));
    QCOMPARE(g.TextMatrix(1, 1), QString());
    QCOMPARE(g.Row(), 1);
}

void TstFlexGrid::failedBindingKeepsContent()
{
    FlexGrid g;
    QVERIFY(bindTable(g, kSix));
    // The callback has already sent columns and a row before returning false, yet the grid keeps
    // the earlier binding whole.
    const bool ok = g.bind([](data::RowSink &sink) {
        sink.columns({"only"});
        const QByteArrayView cell("half");
        sink.row(&cell, 1);
        return false; // the query failed part-way
    });
    QVERIFY(!ok);
    QCOMPARE(g.Rows(), 4);
    QCOMPARE(g.TextMatrix(2, 2), QString("午饭"));
}

void TstFlexGrid::copySurvivesTheFile()
{
    TempWorkDir dir;
    dir.createLedger();
    execFile(dir.ledgerPath(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
                               "('午饭',12.5,'2026-12-12 12:00:00','食堂','支出'),('x',NULL,NULL,NULL,NULL)");
    FlexGrid g;
    data::DbError e;
    // After binding, the ledger file is deleted and every cell still reads back, so the grid holds
    // its own copy of the rows.
    QVERIFY(g.bind([&](data::RowSink &s) { e = data::queryRows(QStringLiteral("select * from BK_Books order by ID"), s); return !e.failed(); }));
    QVERIFY(QFile::remove(dir.ledgerPath()));
    // The header plus the two inserted rows; the second row's NULL fields read back empty.
    QCOMPARE(g.Rows(), 3);
    const QStringList first = {"1", "午饭", "12.5", "2026-12-12 12:00:00", "食堂", "支出"};
    for (int c = 1; c <= 6; ++c)
        QCOMPARE(g.TextMatrix(1, c), first[c - 1]);
    QCOMPARE(g.TextMatrix(2, 3), QString()); // null reads as ""
    QCOMPARE(g.TextMatrix(0, 1), QString("ID"));
}

void TstFlexGrid::textMatrixWrites_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::newRow("data cell") << 2 << 3 << "-30" << true;
    QTest::newRow("header") << 0 << 1 << "编号" << true;
    // A binding never fills column 0, but a direct write there is kept.
    QTest::newRow("fixed column") << 1 << 0 << "*" << true;
    QTest::newRow("emptied") << 1 << 2 << "" << true;
    // 300 characters of three UTF-8 bytes each, 900 bytes in all.
    QTest::newRow("long, two-byte length") << 3 << 5 << QString(300, QChar(u'帐')) << true;
    // 3 << 20 is 3,145,728 characters.
    QTest::newRow("larger than a chunk") << 1 << 6 << QString(3 << 20, QChar(u'x')) << true;
    // Row 4 equals Rows() and column 7 equals Cols(), so these and the negative indexes fall
    // outside the grid; the write is dropped and reads back empty.
    QTest::newRow("row past the end") << 4 << 1 << "lost" << false;
    QTest::newRow("negative row") << -1 << 1 << "lost" << false;
    QTest::newRow("column past the end") << 1 << 7 << "lost" << false;
    QTest::newRow("negative column") << 1 << -1 << "lost" << false;
}

void TstFlexGrid::textMatrixWrites()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    FlexGrid g;
    QVERIFY(bindTable(g, kSix));
    g.setTextMatrix(row, col, text);
    QCOMPARE(g.TextMatrix(row, col), kept ? text : QString());
    // Every other cell is untouched, before and after a second write.
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < 4; ++r)
            for (int c = 1; c <= 6; ++c)
                if (r != row || c != col)
                    QCOMPARE(g.TextMatrix(r, c), QString::fromUtf8(kSix[r][c - 1]));
        g.setTextMatrix(row, col, text + "!");
    }
    QCOMPARE(g.Rows(), 4);
    QCOMPARE(g.Cols(), 7);
}

void TstFlexGrid::colWidthsInTwips()
{
    FlexGrid g;
    QVERIFY(bindTable(g, kSix));
    // Widths are in twips, and grid column c is header section c-1.
    const double widths[] = {500, 3000, 1300, 2300, 3000, 700};
    for (int c = 1; c <= 6; ++c)
        g.setColWidth(c, widths[c - 1]);
    for (int c = 1; c <= 6; ++c) {
        QCOMPARE(g.ColWidth(c), widths[c - 1]);
        QCOMPARE(g.horizontalHeader()->sectionSize(c - 1), twipsToPx(widths[c - 1]));
    }
    // Column 0 has no header section; its width becomes the vertical header's minimum width.
    g.setColWidth(0, 600);
    QCOMPARE(g.ColWidth(0), 600.0);
    QCOMPARE(g.verticalHeader()->minimumWidth(), twipsToPx(600));
    // Out-of-range columns read as 0.
    QCOMPARE(g.ColWidth(7), 0.0);
    QCOMPARE(g.ColWidth(-1), 0.0);
    g.setColWidth(9, 100); // ignored
    // A width the user drags reads back in twips.
    g.horizontalHeader()->resizeSection(1, 100);
    QCOMPARE(g.ColWidth(2), pxToTwips(100));
}

void TstFlexGrid::marksColourTheCurrentCell()
{
    FlexGrid g;
    QVERIFY(bindTable(g, kSix));
    // setCellForeColor marks the current (Row, Col) cell, so moving the column between the calls
    // gives two marks on row 2.
    g.setRow(2);
    g.setCol(3);
    g.setCellForeColor(QColor(255, 0, 0));
    g.setCol(6);
    g.setCellForeColor(QColor(255, 0, 0));
    QCOMPARE(g.Row(), 2);
    QCOMPARE(g.Col(), 6);
    QCOMPARE(g.cellForeColor(2, 3), QColor(255, 0, 0));
    QCOMPARE(g.cellForeColor(2, 6), QColor(255, 0, 0));
    // Model index (1,2) is grid (2,3), so the mark reaches the view as the foreground role.
    QCOMPARE(g.model()->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    for (int r = 1; r < 4; ++r)
        for (int c = 1; c <= 6; ++c)
            if (r != 2 || (c != 3 && c != 6))
                QVERIFY2(!g.cellForeColor(r, c).isValid(), qPrintable(QString("%1,%2").arg(r).arg(c)));
    // The mark stays when the cell's text changes.
    g.setTextMatrix(2, 3, "-30");
    QCOMPARE(g.cellForeColor(2, 3), QColor(255, 0, 0));
    // Out-of-range cursor writes are ignored.
    g.setRow(4);
    g.setCol(-1);
    QCOMPARE(g.Row(), 2);
    QCOMPARE(g.Col(), 6);
}

void TstFlexGrid::rowHeightMin()
{
    FlexGrid g;
    QVERIFY(bindTable(g, kSix));
    // Heights are in twips: the default row section is at least the converted minimum, and raising
    // the minimum to 5000 makes every row exactly that tall.
    g.setRowHeightMin(350);
    QCOMPARE(g.RowHeightMin(), 350.0);
    QVERIFY(g.verticalHeader()->defaultSectionSize() >= twipsToPx(350));
    QCOMPARE(g.rowHeight(0), g.rowHeight(2));
    g.setRowHeightMin(5000);
    QCOMPARE(g.rowHeight(1), twipsToPx(5000));
}

void TstFlexGrid::doubleClick()
{
    FlexGrid g;
    g.resize(600, 400);
    QVERIFY(bindTable(g, kSix));
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy spy(&g, &FlexGrid::DblClick);
    // Model index (2,1) is grid row 3, column 2, which the double-click makes current.
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(2, 1)).center());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(g.Row(), 3);
    QCOMPARE(g.Col(), 2);
    // Below the last row no cell is hit: the current row stays.
    g.setRow(2);
    QApplication::processEvents();
    // Three short rows in a 400-pixel-high widget leave this point below the last row: the signal
    // still fires, but the current row is not changed.
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, QPoint(5, g.viewport()->height() - 3));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(g.Row(), 2);
}

void TstFlexGrid::doubleClickOnHeaderOnlyGrid()
{
    FlexGrid g;
    g.resize(400, 300);
    QVERIFY(bindTable(g, {kSix[0]}));
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy spy(&g, &FlexGrid::DblClick);
    // On a grid with only a header row, a double-click still signals, leaving row 1 current with
    // empty text.
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(g.Row(), 1);
    QCOMPARE(g.TextMatrix(g.Row(), 1), QString());
}

void TstFlexGrid::someRowsShown()
{
    FlexGrid g;
    QVERIFY(bindTable(g, kSix));
    g.setRow(2);
    g.setCol(3);
    g.setCellForeColor(QColor(255, 0, 0));
    // The numbers are bound data rows. Afterwards grid row 1 shows bound row 2, so the mark set at
    // (2,3) appears at (1,3), and the current row resets to 1.
    g.showRows({2, 3});
    QVERIFY(g.showsSomeRows());
    // Rows are numbered among those shown; the header row stays row 0.
    QCOMPARE(g.Rows(), 3);
    QCOMPARE(g.model()->rowCount(), 2);
    QCOMPARE(g.TextMatrix(0, 2), QString("bTitle"));
    QCOMPARE(g.TextMatrix(1, 1), QString("2"));
    QCOMPARE(g.TextMatrix(2, 2), QString("借款"));
    QCOMPARE(g.TextMatrix(3, 1), QString());
    QCOMPARE(g.model()->index(0, 1).data().toString(), QString("午饭"));
    QCOMPARE(g.cellForeColor(1, 3), QColor(255, 0, 0));
    QVERIFY(!g.cellForeColor(2, 3).isValid());
    QCOMPARE(g.Row(), 1);
    // A write goes to the bound row shown there.
    g.setTextMatrix(2, 5, "银行");
    g.setRow(2);
    g.setCol(6);
    g.setCellForeColor(QColor(255, 0, 0));
    // Every row again, as bound, with the write and the marks.
    g.showAllRows();
    QVERIFY(!g.showsSomeRows());
    QCOMPARE(g.Rows(), 4);
    QCOMPARE(g.TextMatrix(3, 5), QString("银行"));
    QCOMPARE(g.cellForeColor(3, 6), QColor(255, 0, 0));
    QCOMPARE(g.cellForeColor(2, 3), QColor(255, 0, 0));
    // boundRows counts every bound row, header included, whatever is shown.
    QCOMPARE(g.boundRows().rows(), 4);
    // None shown, and a new binding shows all its rows.
    g.showRows({});
    QCOMPARE(g.Rows(), 1);
    QCOMPARE(g.TextMatrix(1, 1), QString());
    QVERIFY(bindTable(g, kSix));
    QVERIFY(!g.showsSomeRows());
    QCOMPARE(g.Rows(), 4);
}

QTEST_MAIN(TstFlexGrid)
#include "tst_flexgrid.moc"
