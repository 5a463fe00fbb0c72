// The statistics window inside the whole program: opened from the third
// navigation button by mouse and keyboard, one instance brought to the
// front, and read afresh after the entry editor has changed the ledger.
#include "appfixture.h"
#include "platform/widgets/flexgrid.h"
#include "platform/widgets/hyperlink.h"
#include "platform/widgets/twips.h"
#include "shell/mdiform1.h"
#include "stats/frmstats.h"
#include "stats/statstable.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Object name of the focused widget, or an empty string when none has focus.
QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// Clicks 收支图表 and waits for the figures.
void openStats(AppFixture &app)
{
    // Command3 is the third navigation button, 收支图表.
    app.click(kMDIForm1, "Command3");
    auto *w = qobject_cast<FrmStats *>(app.form(kFrmStats));
    QVERIFY(w);
    QTRY_VERIFY(!w->isLoading());
}

QStringList decemberLine(AppFixture &app)
{
    // Row 11 is December in the months grid. Its first four cells read month, income, expense and
    // income less expense, as the expected lists show.
    auto *t = app.control<stats::StatsTable>(kFrmStats, "Grid1");
    QStringList out;
    for (int c = 0; c < 4; ++c)
        out << t->item(11, c)->text();
    return out;
}

} // namespace

class TstStatsWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theThirdNavigationButton();
    void oneInstanceBroughtToTheFront();
    void readAfreshAfterSubmitAndDelete();
    void fromTheKeyboard();

private:
    std::unique_ptr<AppFixture> app_;
    MDIForm1 *main_ = nullptr;
};

void TstStatsWindow::init()
{
    app_ = std::make_unique<AppFixture>();
    // Only December 2026 has expense. The 2025 row gives the year chooser a second year.
    execFile(app_->dir.ledgerPath(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
                                     "('工资',8000,'2026-11-05 09:00:00','公司','收入'),"
                                     "('房租',2200,'2026-12-01 09:00:00','家','支出'),"
                                     "('工资',7000,'2025-11-05 09:00:00','公司','收入')");
    app_->signIn("admin", "123");
    main_ = qobject_cast<MDIForm1 *>(app_->form(kMDIForm1));
    QVERIFY(main_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
    // The main window is made active so that key clicks reach it.
    QApplication::setActiveWindow(main_);
}

void TstStatsWindow::cleanup()
{
    main_ = nullptr;
    app_.reset();
    // The test waits until no loader runs, then flushes deferred deletes before the next init.
    QTRY_COMPARE(FrmStats::loadersRunning(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstStatsWindow::theThirdNavigationButton()
{
    QPushButton *b = main_->Command3;
    QCOMPARE(b->objectName(), QString("Command3"));
    QCOMPARE(b->text(), QString("收支图表"));
    QCOMPARE(b->parentWidget(), main_->Picture1);
    QCOMPARE(b->font(), main_->Command2->font());
    // One button pitch below 增加收支, as 增加收支 stands below 我的帐本.
    const TwipsRect c2 = main_->navRects()[NavCommand2];
    QCOMPARE(b->geometry(), twipsToPx(QRectF(360, c2.top + 480, 1215, 375)));
    QCOMPARE(b->geometry().top() - main_->Command2->geometry().top(),
             main_->Command2->geometry().top() - main_->Command1->geometry().top());
    // The design rectangle of Command3 puts its top at 1440 twips.
    QCOMPARE(designCommand3Rect(), (TwipsRect{360, 1440, 1215, 375}));
}

void TstStatsWindow::oneInstanceBroughtToTheFront()
{
    openStats(*app_);
    QWidget *stats = app_->form(kFrmStats);
    QVERIFY(stats);
    // frameOf returns the MDI subwindow that holds the form.
    auto *sub = qobject_cast<QMdiSubWindow *>(forms().frameOf(stats));
    QVERIFY2(sub, "a child window of the main window");
    QCOMPARE(sub->mdiArea(), main_->mdiArea);
    QCOMPARE(stats->windowTitle(), QString("收支图表"));
    // Focus lands on the year chooser.
    QTRY_COMPARE(focusName(), QString("Combo1"));

    // The user picks 2025, opens the ledger over it, then the button again.
    auto *years = app_->control<QComboBox>(kFrmStats, "Combo1");
    QTest::keyClick(years, Qt::Key_Down);
    QCOMPARE(years->currentText(), QString("2025"));
    app_->click(kMDIForm1, "Command1");
    QCOMPARE(main_->mdiArea->activeSubWindow(), forms().frameOf(app_->form(kFrmBooks)));
    // Clicking again brings the existing window to the front: the same widget and subwindow, 2025
    // still chosen, and only two subwindows, statistics and ledger.
    app_->click(kMDIForm1, "Command3");
    QCOMPARE(app_->form(kFrmStats), stats);
    QCOMPARE(main_->mdiArea->activeSubWindow(), sub);
    QCOMPARE(years->currentText(), QString("2025")); // not loaded again
    QCOMPARE(main_->mdiArea->subWindowList().size(), 2);
}

void TstStatsWindow::readAfreshAfterSubmitAndDelete()
{
    openStats(*app_);
    QCOMPARE(decemberLine(*app_), (QStringList{"12月", "0", "2200", "-2200"}));

    // An income recorded through the editor (the clock stands in December).
    app_->click(kMDIForm1, "Command2");
    app_->control<QLineEdit>(kFrmSet, "Text1")->setText("奖金");
    app_->control<QLineEdit>(kFrmSet, "Text2")->setText("3000");
    app_->control<QComboBox>(kFrmSet, "Combo1")->setCurrentText("收入");
    app_->click(kFrmSet, "Command1");
    QCOMPARE(app_->boxes.texts(), QStringList{"今日收支已记录。"});
    // Submitting closes the statistics window, so the next open makes a new one that reads the
    // ledger again. Flushing deferred deletes first lets the old one go.
    QVERIFY(!app_->form(kFrmStats));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    openStats(*app_);
    // December now shows 3000 income and 2200 expense, which leaves 800.
    QCOMPARE(decemberLine(*app_), (QStringList{"12月", "3000", "2200", "800"}));

    // The rent deleted from the ledger's grid.
    app_->click(kMDIForm1, "Command1");
    // Row 2, column 2 of the ledger's grid holds 房租.
    QCOMPARE(app_->grid()->TextMatrix(2, 2), QString("房租"));
    // A double-click opens the entry in the editor, where Command2 deletes it.
    app_->doubleClickRow(2);
    // The boxes are cleared so that only the delete's message is compared.
    app_->boxes.clear();
    app_->click(kFrmSet, "Command2");
    QCOMPARE(app_->boxes.texts(), QStringList{"当前帐目已删除。"});
    QVERIFY(!app_->form(kFrmStats));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    openStats(*app_);
    // With the rent gone, December has 3000 income and no expense.
    QCOMPARE(decemberLine(*app_), (QStringList{"12月", "3000", "0", "3000"}));
}

void TstStatsWindow::fromTheKeyboard()
{
    main_->Command2->setFocus();
    // Tab runs from 增加收支 to 收支图表, then to the hyperlink, and Shift+Tab goes back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), main_->Command3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(main_->HyperLink1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), main_->Command3);
    QVERIFY(!app_->form(kFrmStats));
    // Space presses the focused button, and processEvents delivers the click so that the form
    // exists.
    QTest::keyClick(main_->Command3, Qt::Key_Space);
    QCoreApplication::processEvents();
    QVERIFY(app_->form(kFrmStats));
    QTRY_COMPARE(focusName(), QString("Combo1"));
    // The window opens on the clock's year, 2026.
    QTRY_COMPARE(app_->control<QComboBox>(kFrmStats, "Combo1")->currentText(), QString("2026"));
}

QTEST_MAIN(TstStatsWindow)
#include "tst_statswindow.moc"
