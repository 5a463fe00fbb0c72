// A binding large enough to span many arena chunks: every cell reads back
// exactly, before and after rows are rewritten, and the memory stays within
// twice the rows' text.
#include "platform/widgets/flexgrid.h"

#include <QTest>

using namespace velmora;

namespace {

constexpr int kRows = 200000;

// Builds the text of cell (r, c), with c counted from 0, so one call both feeds the binding and
// gives the expected read-back. Column 1 repeats a multi-byte title r % 17 times: r = 20 gives
// three copies and then "20". Column 4 is empty on every fifth row, for example r = 5, so empty
// cells are covered too.
QByteArray cellText(int r, int c)
{
    switch (c) {
    case 0: return QByteArray::number(r);
    case 1: return QByteArray("标题").repeated(r % 17) + QByteArray::number(r);
    case 2: return QByteArray::number(r * 0.25, 'g', 15);
    case 3: return QByteArray("2026-12-12 10:00:00");
    case 4: return r % 5 == 0 ? QByteArray() : QByteArray("地点") + QByteArray::number(r % 97);
    default: return r % 3 ? QByteArray("收入") : QByteArray("支出");
    }
}

} // namespace

class TstFlexGridLarge : public QObject {
    Q_OBJECT
private slots:
    void largeBinding();
};

void TstFlexGridLarge::largeBinding()
{
    FlexGrid g;
    // Counts every byte handed to the sink, header names included, so it must equal textBytes()
    // and sets the bound for byteCount().
    std::size_t text = 0;
    QVERIFY(g.bind([&](RowSink &sink) {
        sink.columns({"ID", "bTitle", "bMoney", "bDate", "bAddress", "bLevel"});
        for (const char *n : {"ID", "bTitle", "bMoney", "bDate", "bAddress", "bLevel"})
            text += std::strlen(n);
        // The views only point into cells, so cells is declared outside the row loop and each
        // entry stays alive until sink.row(views, 6) has been called for that row.
        QByteArray cells[6];
        QByteArrayView views[6];
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 0; c < 6; ++c) {
                cells[c] = cellText(r, c);
                views[c] = cells[c];
                text += std::size_t(cells[c].size());
            }
            sink.row(views, 6);
        }
        return true;
    }));
    QCOMPARE(g.Rows(), kRows + 1);
    QCOMPARE(g.textBytes(), text);
    QVERIFY2(g.byteCount() <= 2 * text, qPrintable(QString("%1 bytes for %2 of text").arg(g.byteCount()).arg(text)));

    // Grid rows and columns start at 1 here: row 0 is the header, and grid columns 1 to 6 map to
    // cellText columns 0 to 5.
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= 6; ++c)
            if (g.cellUtf8(r, c) != QByteArrayView(cellText(r, c - 1)))
                QFAIL(qPrintable(QString("cell %1,%2 reads %3").arg(r).arg(c).arg(g.TextMatrix(r, c))));

    // Rewrite the amounts of a third of the rows, as the expense marking does.
    for (int r = 3; r <= kRows; r += 3)
        g.setCellUtf8(r, 3, QByteArray("-") + cellText(r, 2));
    // Every cell is checked again, not only the rewritten ones, so a write that disturbed a
    // neighbouring cell or row also fails.
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= 6; ++c) {
            // Grid column 3 is the amount, cellText column 2. For r = 6 the expected text is "-"
            // followed by "1.5".
            const QByteArray want = (c == 3 && r % 3 == 0) ? QByteArray("-") + cellText(r, 2) : cellText(r, c - 1);
            if (g.cellUtf8(r, c) != QByteArrayView(want))
                QFAIL(qPrintable(QString("after writes, cell %1,%2 reads %3").arg(r).arg(c).arg(g.TextMatrix(r, c))));
        }
    }
    // The model has no header row and counts from 0, so model row kRows - 1, column 5 is grid cell
    // (kRows, 6).
    QCOMPARE(g.model()->rowCount(), kRows);
    QCOMPARE(g.model()->index(kRows - 1, 5).data().toString(), QString::fromUtf8(cellText(kRows, 5)));
}

QTEST_MAIN(TstFlexGridLarge)
#include "tst_flexgridlarge.moc"
