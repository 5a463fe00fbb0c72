// The grid's store rewriting cells: a cell that fits the row's room is
// rewritten in place (no memory grows), any other change moves the row,
// and either way every cell of every row reads back exactly.
#include "platform/widgets/flexgridstore.h"

#include <QList>
#include <QTest>

using namespace velmora;

namespace {

using Row = QList<QByteArray>;

const Row kRow = {"", "7", "午饭", "12.5", "2026-12-12 12:00:00", "食堂", "支出"};
const Row kNeighbour = {"", "8", "工资", "100", "2026-12-13 09:00:00", "公司", "收入"};

void append(FlexGridStore &s, const Row &row)
{
    QList<QByteArrayView> views;
    for (const QByteArray &b : row)
        views << QByteArrayView(b);
    s.appendRow(views.constData(), int(views.size()));
}

std::size_t textOf(const QList<Row> &rows)
{
    std::size_t n = 0;
    for (const Row &r : rows)
        for (const QByteArray &b : r)
            n += std::size_t(b.size());
    return n;
}

// True when `s` holds exactly `rows`; the first difference is logged.
bool holds(const FlexGridStore &s, const QList<Row> &rows)
{
    if (s.rows() != int(rows.size())) {
        qWarning("%d rows, expected %d", s.rows(), int(rows.size()));
        return false;
    }
    for (int r = 0; r < s.rows(); ++r) {
        for (int c = 0; c < s.cols(); ++c) {
            if (s.cell(r, c) != QByteArrayView(rows[r][c])) {
                qWarning("cell %d,%d reads \"%s\", expected \"%s\"", r, c, s.cell(r, c).toByteArray().constData(),
                         rows[r][c].constData());
                return false;
            }
        }
    }
    if (s.textBytes() != textOf(rows)) {
        qWarning("%zu bytes of text, expected %zu", s.textBytes(), textOf(rows));
        return false;
    }
    return true;
}

} // namespace

class TstFlexGridStore : public QObject {
    Q_OBJECT
private slots:
    void rewrites_data();
    void rewrites();
    void roomIsKeptAcrossWrites();
    void negatingAViewTakesNoMemory();
};

void TstFlexGridStore::rewrites_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("amount negated") << 3 << QByteArray("-12.5") << true;
    QTest::newRow("same length") << 3 << QByteArray("99.9") << true;
    QTest::newRow("shorter") << 5 << QByteArray("家") << true;
    QTest::newRow("emptied") << 2 << QByteArray() << true;
    QTest::newRow("first cell") << 0 << QByteArray("*") << true;
    QTest::newRow("last cell") << 6 << QByteArray("收入") << true;
    QTest::newRow("two bytes longer") << 3 << QByteArray("-12.55") << false;
    QTest::newRow("much longer") << 5 << QByteArray("北京市朝阳区") << false;
    QTest::newRow("length needs a second byte") << 2 << QByteArray(200, 'x') << false;
}

void TstFlexGridStore::rewrites()
{
    QFETCH(int, col);
    QFETCH(QByteArray, text);
    QFETCH(bool, inPlace);
    FlexGridStore s;
    s.reset(7);
    QList<Row> rows = {kNeighbour, kRow, kNeighbour};
    for (const Row &r : rows)
        append(s, r);
    s.shrinkToFit();
    const std::size_t before = s.byteCount();

    s.setCell(1, col, text);
    rows[1][col] = text;
    QVERIFY(holds(s, rows));
    QCOMPARE(s.byteCount() == before, inPlace);

    // A second write to the same cell and one to its neighbour, on the
    // rewritten row.
    s.setCell(1, col, "0");
    rows[1][col] = "0";
    const int next = col == 6 ? 5 : col + 1;
    s.setCell(1, next, "-" + rows[1][next]);
    rows[1][next] = "-" + rows[1][next];
    QVERIFY(holds(s, rows));
}

void TstFlexGridStore::roomIsKeptAcrossWrites()
{
    FlexGridStore s;
    s.reset(7);
    QList<Row> rows = {kRow, kRow};
    append(s, rows[0]);
    append(s, rows[1]);

    // A cell copied from further along its own row, whose bytes the write
    // moves: growing and shrinking.
    s.setCell(0, 5, "-12.5");
    s.setCell(0, 3, s.cell(0, 5));
    rows[0][5] = "-12.5";
    rows[0][3] = "-12.5";
    QVERIFY(holds(s, rows));
    s.setCell(0, 2, s.cell(0, 4).first(2));
    rows[0][2] = rows[0][4].first(2);
    QVERIFY(holds(s, rows));

    // Shrinking frees room that a later write may take back, up to what the
    // row had; a long text shrunk to nothing keeps the row intact.
    s.setCell(1, 4, "2026");
    s.setCell(1, 4, "2026-12-12 12:00:00!");
    rows[1][4] = "2026-12-12 12:00:00!";
    QVERIFY(holds(s, rows));
    s.setCell(1, 2, QByteArray(100, 'y'));
    s.setCell(1, 2, QByteArray(127, 'y'));
    s.setCell(1, 2, QByteArray());
    s.setCell(1, 2, QByteArray(127, 'z'));
    rows[1][2] = QByteArray(127, 'z');
    QVERIFY(holds(s, rows));
}

void TstFlexGridStore::negatingAViewTakesNoMemory()
{
    // Every other row of a large view gets its amount negated, as the
    // expense marking does: the store does not grow.
    constexpr int kRows = 50000;
    FlexGridStore s;
    s.reset(7);
    QList<Row> rows;
    for (int r = 0; r < kRows; ++r) {
        Row row = kRow;
        row[1] = QByteArray::number(r);
        row[3] = QByteArray::number(r % 997) + ".25";
        rows << row;
        append(s, row);
    }
    s.shrinkToFit();
    const std::size_t before = s.byteCount();
    for (int r = 0; r < kRows; r += 2) {
        const QByteArray negated = "-" + s.cell(r, 3).toByteArray();
        s.setCell(r, 3, negated);
        rows[r][3] = negated;
    }
    QCOMPARE(s.byteCount(), before);
    QVERIFY(s.byteCount() <= 2 * s.textBytes());
    QVERIFY(holds(s, rows));
}

QTEST_GUILESS_MAIN(TstFlexGridStore)
#include "tst_flexgridstore.moc"
