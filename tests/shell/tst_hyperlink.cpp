// The link label: activation by mouse and keyboard opens the target through
// the opener, and the colour tells new, visited, failed and disabled apart.
#include "platform/widgets/hyperlink.h"

#include <QApplication>
#include <QTest>

using namespace velmora;

namespace {
// One colour per state, set in init and expected back from currentColour() and the palette.
const QColor kNew(192, 0, 0), kVisited(128, 0, 128), kError(255, 0, 0), kDisabled(128, 128, 128);
}

class TstHyperLink : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clickOpensTargetAndMarksVisited();
    void keysActivateWhenFocused_data();
    void keysActivateWhenFocused();
    void failedOpenShowsErrorColour();
    void disabledLinkDoesNothing();
    void pressOutsideIsNoClick();

private:
    HyperLink *link_ = nullptr;
    QList<QUrl> opened_;
    bool openResult_ = true;
};

// The opener is replaced by a lambda that records each URL it is given and returns openResult_, so
// tests see what was opened and can make opening fail.
void TstHyperLink::init()
{
    opened_.clear();
    openResult_ = true;
    HyperLink::setOpener([this](const QUrl &u) {
        opened_ << u;
        return openResult_;
    });
    link_ = new HyperLink;
    link_->setText(QStringLiteral("https://velmora-books.example.org"));
    link_->setTarget(QUrl(QStringLiteral("https://velmora-books.example.org")));
    link_->setNewLinkColour(kNew);
    link_->setVisitedLinkColour(kVisited);
    link_->setErrorLinkColour(kError);
    link_->setDisabledLinkColour(kDisabled);
    link_->setUnderline(true);
    link_->resize(200, 20);
    link_->show();
    QVERIFY(QTest::qWaitForWindowExposed(link_));
}

// The opener is cleared after the link is deleted, so the shared opener keeps no lambda that
// captures this test object.
void TstHyperLink::cleanup()
{
    delete link_;
    HyperLink::setOpener({});
}

// A left click opens the target once and turns the link visited. A right click opens nothing, so
// the count stays at 1.
void TstHyperLink::clickOpensTargetAndMarksVisited()
{
    QVERIFY(link_->font().underline());
    QCOMPARE(link_->currentColour(), kNew);
    QCOMPARE(link_->palette().color(QPalette::WindowText), kNew);
    QTest::mouseClick(link_, Qt::LeftButton);
    QCOMPARE(opened_, QList<QUrl>{QUrl("https://velmora-books.example.org")});
    QCOMPARE(link_->status(), HyperLink::Status::Visited);
    QCOMPARE(link_->palette().color(QPalette::WindowText), kVisited);
    QTest::mouseClick(link_, Qt::RightButton);
    QCOMPARE(opened_.size(), 1);
}

void TstHyperLink::keysActivateWhenFocused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("letter") << int(Qt::Key_A) << false;
}

void TstHyperLink::keysActivateWhenFocused()
{
    QFETCH(int, key);
    QFETCH(bool, opens);
    // The window is activated first so that setFocus gives the link focus and the key event
    // reaches it.
    link_->activateWindow();
    link_->setFocus();
    QTest::keyClick(link_, Qt::Key(key));
    QCOMPARE(opened_.size(), opens ? 1 : 0);
}

// A failed open sets Error and the error colour. Error is not final, because the next successful
// follow shows the visited colour.
void TstHyperLink::failedOpenShowsErrorColour()
{
    openResult_ = false;
    QVERIFY(!link_->follow());
    QCOMPARE(link_->status(), HyperLink::Status::Error);
    QCOMPARE(link_->palette().color(QPalette::WindowText), kError);
    // A later success turns it visited.
    openResult_ = true;
    QVERIFY(link_->follow());
    QCOMPARE(link_->palette().color(QPalette::WindowText), kVisited);
}

// A disabled link shows its colour in the Disabled palette group, and both click and follow() open
// nothing. Once enabled again it is New, having never been opened.
void TstHyperLink::disabledLinkDoesNothing()
{
    link_->setEnabled(false);
    QCOMPARE(link_->currentColour(), kDisabled);
    QCOMPARE(link_->palette().color(QPalette::Disabled, QPalette::WindowText), kDisabled);
    QTest::mouseClick(link_, Qt::LeftButton);
    QVERIFY(!link_->follow());
    QVERIFY(opened_.isEmpty());
    link_->setEnabled(true);
    QCOMPARE(link_->palette().color(QPalette::WindowText), kNew);
}

// The press is inside the link, but the release at x = 500 is past its width of 200. That is no
// click, so nothing opens and the status stays New.
void TstHyperLink::pressOutsideIsNoClick()
{
    QTest::mousePress(link_, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(link_, Qt::LeftButton, {}, QPoint(500, 5));
    QVERIFY(opened_.isEmpty());
    QCOMPARE(link_->status(), HyperLink::Status::New);
}

QTEST_MAIN(TstHyperLink)
#include "tst_hyperlink.moc"
