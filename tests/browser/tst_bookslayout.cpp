// The browser's layout: the bar stretched across the top, the grid below
// it, for the creation size, a maximised form and sizes too small to hold
// either.
#include "booksfixture.h"
#include "browser/bookslayout.h"
#include "platform/widgets/twips.h"

#include <QFrame>

using namespace velmora;
using namespace velmora::test;

class TstBooksLayout : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void appliedOnResize_data() { layout_data(); }
    void appliedOnResize();
};

void TstBooksLayout::layout_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<QRectF>("bar");
    QTest::addColumn<QRectF>("grid");
    QTest::newRow("creation size") << 15675.0 << 8775.0 << QRectF(120, 120, 15435, 735) << QRectF(120, 975, 15435, 7675);
    QTest::newRow("maximised") << 28800.0 << 14400.0 << QRectF(120, 120, 28560, 735) << QRectF(120, 975, 28560, 13300);
    QTest::newRow("just wide and high enough") << 240.0 << 1100.0 << QRectF(120, 120, 0, 735) << QRectF(120, 975, 0, 0);
    QTest::newRow("narrow and low") << 150.0 << 600.0 << QRectF(120, 120, 0, 735) << QRectF(120, 975, 0, 0);
    QTest::newRow("minimised") << 0.0 << 0.0 << QRectF(120, 120, 0, 735) << QRectF(120, 975, 0, 0);
}

void TstBooksLayout::layout()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(QRectF, bar);
    QFETCH(QRectF, grid);
    const auto l = browser::booksLayout(w, h);
    QCOMPARE(l.bar, bar);
    QCOMPARE(l.grid, grid);
}

void TstBooksLayout::appliedOnResize()
{
    QFETCH(double, w);
    QFETCH(double, h);
    BooksFixture f;
    QWidget *b = f.open();
    QVERIFY(b);
    auto *bar = forms().control<QFrame>(formName(kFrmBooks), "Picture1");
    // Designed wider than the client area; the first display corrects it.
    QVERIFY(QTest::qWaitForWindowExposed(b));
    QCOMPARE(b->size(), twipsToPx(15675, 8775));
    QCOMPARE(bar->width(), twipsToPx(15675 - 240.0));
    b->resize(twipsToPx(w, h));
    QApplication::processEvents();
    const auto l = browser::booksLayout(pxToTwips(b->width()), pxToTwips(b->height()));
    QCOMPARE(bar->geometry(), twipsToPx(l.bar));
    QCOMPARE(f.grid()->geometry(), twipsToPx(l.grid));
    // The buttons keep their places over the bar.
    QCOMPARE(forms().control<QPushButton>(formName(kFrmBooks), "Command2")->geometry(),
             twipsToPx(QRectF(6480, 360, 735, 375)));
    // A form too small for its controls still works.
    f.click("Command3");
    QVERIFY(f.boxes.boxes.isEmpty());
}

QTEST_MAIN(TstBooksLayout)
#include "tst_bookslayout.moc"
