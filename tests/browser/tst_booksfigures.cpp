// The bar's two figures, the net total and the balance, are never shown
// cut: with totals of 1 to 15 significant digits each figure is whole, and
// clear of the heading after it; a bar too narrow for them shortens them
// visibly, with the whole text in the tooltip and accessible name. The
// designed places stay while the figures fit. Run by CTest on a 96-DPI and
// a 192-DPI screen.
#include "booksfixture.h"
#include "platform/widgets/twips.h"

#include <QApplication>
#include <QFrame>

using namespace velmora;
using namespace velmora::test;

namespace {

QLabel *labelOf(const char *name) { return forms().control<QLabel>(formName(kFrmBooks), name); }

int textWidth(const QLabel *l) { return l->fontMetrics().horizontalAdvance(l->text()); }

// The whole text a figure stands for, shortened or not.
QString wholeText(const QLabel *l) { return l->toolTip().isEmpty() ? l->text() : l->toolTip(); }

void resizeBooks(int widthTwips)
{
    QWidget *books = BooksFixture::books();
    books->resize(twipsToPx(widthTwips), books->height());
    QApplication::processEvents();
}

// No figure runs into what follows it or past the bar, and each shows its
// whole text or a visibly shortened one with the whole in its tooltip.
void verifyFiguresReadable(const QString &total, const QString &balance)
{
    QLabel *figure1 = labelOf("Label2"), *heading2 = labelOf("Label3"), *figure2 = labelOf("Label4");
    const auto *bar = BooksFixture::books()->findChild<QFrame *>(QStringLiteral("Picture1"));
    QCOMPARE(wholeText(figure1), total);
    QCOMPARE(wholeText(figure2), balance);
    for (QLabel *f : {figure1, figure2}) {
        QCOMPARE(f->accessibleName(), wholeText(f));
        if (f->toolTip().isEmpty())
            QCOMPARE(f->text(), wholeText(f));
        else
            QVERIFY2(f->text().endsWith(QChar(0x2026)), qPrintable(f->text()));
        QVERIFY2(textWidth(f) <= f->width(), qPrintable(f->text()));
    }
    QVERIFY2(figure1->x() + textWidth(figure1) < heading2->x(), qPrintable(figure1->text()));
    QVERIFY(heading2->x() + textWidth(heading2) <= figure2->x());
    // A shortened balance ends inside the bar, unless the bar ends before
    // the balance's designed place (then it is out of sight, as designed).
    if (!figure2->toolTip().isEmpty() && figure2->x() < bar->contentsRect().right())
        QVERIFY(figure2->geometry().right() <= bar->contentsRect().right());
}

} // namespace

class TstBooksFigures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void columnWidthsExact();
    void figuresAreWhole_data();
    void figuresAreWhole();
    void designedPlacesWhileTheyFit();
    void narrowBarShortensVisibly();
};

void TstBooksFigures::initTestCase()
{
    // Device pixels per 96-DPI pixel: the screen CTest asked for.
    const double expected = qEnvironmentVariable("VELMORA_EXPECT_SCALE", QStringLiteral("1")).toDouble();
    QCOMPARE(logicalDpi() / 96.0 * qApp->devicePixelRatio(), expected);
}

// Every column takes exactly the width it is given, however the header's
// font would size it.
void TstBooksFigures::columnWidthsExact()
{
    BooksFixture f;
    f.add({{"一笔", "7", "2026-12-12 09:00:00", "家", "支出"}});
    QVERIFY(f.open());
    QApplication::processEvents();
    const double widths[] = {500, 3000, 1300, 2300, 3000, 700};
    for (int c = 1; c <= 6; ++c) {
        QCOMPARE(f.grid()->ColWidth(c), widths[c - 1]);
        QCOMPARE(f.grid()->columnWidth(c - 1), twipsToPx(widths[c - 1]));
    }
}

void TstBooksFigures::figuresAreWhole_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("whole"); // whole in a bar of the designed width
    QTest::newRow("1 digit") << "7" << "支出" << "-7" << true;
    QTest::newRow("10 digits") << "123456789.5" << "支出" << "-123456789.5" << true;
    QTest::newRow("15 digits") << "12345678901234.5" << "支出" << "-12345678901234.5" << true;
    QTest::newRow("15 digits, income") << "98765432109876.5" << "收入" << "98765432109876.5" << true;
    // Twice 21 characters: more than the bar holds beside the buttons.
    QTest::newRow("15 digits, small") << "0.000123456789012345" << "支出" << "-0.000123456789012345" << false;
}

void TstBooksFigures::figuresAreWhole()
{
    QFETCH(QString, money);
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    QFETCH(bool, whole);
    BooksFixture f;
    f.add({{"一笔", money, "2026-12-12 09:00:00", "家", kind}});
    QVERIFY(f.open());
    QApplication::processEvents();
    verifyFiguresReadable(shown, shown);
    if (whole) {
        QCOMPARE(labelOf("Label2")->text(), shown);
        QCOMPARE(labelOf("Label4")->text(), shown);
    }

    // And again when a view writes the total anew.
    f.click("Command3"); // all entries
    QApplication::processEvents();
    verifyFiguresReadable(shown, shown);
}

void TstBooksFigures::designedPlacesWhileTheyFit()
{
    BooksFixture f;
    f.add({{"一笔", "7", "2026-12-12 09:00:00", "家", "支出"}});
    QVERIFY(f.open());
    QApplication::processEvents();
    QCOMPARE(labelOf("Label1")->geometry(), twipsToPx(QRectF(7680, 240, 1215, 375)));
    QCOMPARE(labelOf("Label2")->geometry(), twipsToPx(QRectF(8880, 240, 1215, 375)));
    QCOMPARE(labelOf("Label3")->geometry(), twipsToPx(QRectF(9960, 240, 1095, 375)));
    QCOMPARE(labelOf("Label4")->geometry(), twipsToPx(QRectF(10680, 240, 855, 375)));
}

void TstBooksFigures::narrowBarShortensVisibly()
{
    const QString whole = QStringLiteral("-12345678901234.5");
    BooksFixture f;
    f.add({{"一笔", "12345678901234.5", "2026-12-12 09:00:00", "家", "支出"}});
    QVERIFY(f.open());
    QApplication::processEvents();
    const QRect wide = labelOf("Label4")->geometry();

    // A bar that ends shortly after the balance's heading.
    resizeBooks(11500);
    verifyFiguresReadable(whole, whole);
    QLabel *balance = labelOf("Label4");
    QCOMPARE(balance->toolTip(), whole);
    QVERIFY(balance->text() != whole);

    // Both shortened when even the total has no room for itself.
    resizeBooks(9600);
    verifyFiguresReadable(whole, whole);
    QCOMPARE(labelOf("Label2")->toolTip(), whole);

    // Wide again: whole, with no tooltip, where it stood before.
    resizeBooks(15675);
    verifyFiguresReadable(whole, whole);
    QCOMPARE(balance->text(), whole);
    QVERIFY(balance->toolTip().isEmpty());
    QCOMPARE(balance->geometry(), wide);
}

QTEST_MAIN(TstBooksFigures)
#include "tst_booksfigures.moc"
