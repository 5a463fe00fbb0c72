// The navigation bar's layout for the sizes the main window goes through:
// created, resized again, width only, minimised, tiny and maximised.
#include "shell/mainlayout.h"

#include <QDebug>
#include <QTest>

using namespace velmora;

namespace velmora {
QDebug operator<<(QDebug d, const TwipsRect &r)
{
    return d << "TwipsRect(" << r.left << r.top << r.width << r.height << ")";
}
} // namespace velmora

namespace {

// A move as made, or an impossible rect for a skipped one.
TwipsRect made(const std::optional<TwipsRect> &move) { return move.value_or(TwipsRect{-9, -9, -9, -9}); }

NavRects design() { return designNavRects(); }

// Where the controls stand after one layout at the creation height.
NavRects laidOut()
{
    NavRects r = design();
    applyMoves(r, layOutNavigation(7920, r));
    return r;
}

} // namespace

class TstMainLayout : public QObject {
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void skippedFrameKeepsDesignTopForLaterLayout();
    void command2FollowsCommand1();
};

void TstMainLayout::sizes_data()
{
    QTest::addColumn<bool>("fromDesign");
    QTest::addColumn<float>("height");
    QTest::addColumn<bool>("frameMoved");
    QTest::addColumn<float>("frameHeight");

    QTest::newRow("first layout 7920") << true << 7920.f << true << 7920.f - 360;
    QTest::newRow("second layout 7920") << false << 7920.f << true << 7920.f - 240;
    QTest::newRow("maximised 20000") << false << 20000.f << true << 20000.f - 240;
    QTest::newRow("exactly fits 240") << false << 240.f << true << 0.f;
    QTest::newRow("minimised 0") << false << 0.f << false << 0.f;
    QTest::newRow("tiny 100") << false << 100.f << false << 0.f;
    QTest::newRow("first layout minimised") << true << 0.f << false << 0.f;
}

void TstMainLayout::sizes()
{
    QFETCH(bool, fromDesign);
    QFETCH(float, height);
    QFETCH(bool, frameMoved);
    QFETCH(float, frameHeight);

    const NavRects before = fromDesign ? design() : laidOut();
    const NavMoves m = layOutNavigation(height, before);

    QCOMPARE(m[NavFrame1].has_value(), frameMoved);
    if (frameMoved)
        QCOMPARE(*m[NavFrame1], (TwipsRect{120, 120, 1695, frameHeight}));
    // The rest move whatever the height, to negative tops if need be.
    QCOMPARE(made(m[NavCommand1]), (TwipsRect{360, 400, 1215, 375}));
    QCOMPARE(made(m[NavCommand2]), (TwipsRect{360, 880, 1215, 375}));
    QCOMPARE(made(m[NavLabel1]), (TwipsRect{180, height - 1000, 615, 255}));
    QCOMPARE(made(m[NavLabel2]), (TwipsRect{640, height - 1000, 855, 255}));
    QCOMPARE(made(m[NavHyperLink1]), (TwipsRect{180, height - 800, 1080, 180}));

    NavRects after = before;
    applyMoves(after, m);
    if (!frameMoved)
        QCOMPARE(after[NavFrame1], before[NavFrame1]);
    // A second layout at the same height (a width-only resize) changes
    // nothing any more.
    NavRects again = after;
    applyMoves(again, layOutNavigation(height, after));
    for (int c = NavCommand1; c < NavCount; ++c)
        QCOMPARE(again[c], after[c]);
    // Only the very first layout of a frame still at its design top differs.
    if (!(fromDesign && frameMoved))
        QCOMPARE(again[NavFrame1], after[NavFrame1]);
}

void TstMainLayout::skippedFrameKeepsDesignTopForLaterLayout()
{
    // Minimised before the first real layout: the frame keeps its design
    // top, so restoring still gives the first-layout height.
    NavRects r = design();
    applyMoves(r, layOutNavigation(0, r));
    QCOMPARE(r[NavFrame1], design()[NavFrame1]);
    applyMoves(r, layOutNavigation(7920, r));
    QCOMPARE(r[NavFrame1], (TwipsRect{120, 120, 1695, 7920 - 360}));
    applyMoves(r, layOutNavigation(7920, r));
    QCOMPARE(r[NavFrame1], (TwipsRect{120, 120, 1695, 7920 - 240}));
}

void TstMainLayout::command2FollowsCommand1()
{
    NavRects r = design();
    r[NavCommand1] = {10, 3000, 900, 500};
    r[NavCommand2] = {50, 50, 10, 10};
    const NavMoves m = layOutNavigation(7920, r);
    QCOMPARE(made(m[NavCommand1]), (TwipsRect{360, 400, 900, 500}));
    // Width and height come from Command1.
    QCOMPARE(made(m[NavCommand2]), (TwipsRect{360, 880, 900, 500}));
}

QTEST_APPLESS_MAIN(TstMainLayout)
#include "tst_mainlayout.moc"
