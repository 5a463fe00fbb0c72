// The browser's find bar, driven as a user does: Ctrl+F on the main window,
// keys typed into the bar, Esc; which rows each search leaves on show in
// each view, the figures beside them, and the designed layout while the
// bar is closed.
#include "booksfixture.h"
#include "browser/bookslayout.h"
#include "browser/findjob.h"
#include "data/entrymatch.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/twips.h"
#include "shell/mdiform1.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSemaphore>
#include <QThread>
#include <atomic>

using namespace velmora;
using namespace velmora::test;

namespace {

// Values are SQL expressions, so a row can hold quotes, a backslash or a NUL.
struct Row {
    // Each field is pasted unquoted into the insert, so it must be a complete SQL expression
    // carrying its own quotes: `'quote ''it'''` stores quote 'it', and the C string `'x\\y'`
    // stores x\y.
    const char *title, *money, *date, *place, *kind;
};

// The trailing numbers are the ids the tests expect in grid column 1, given in insertion order
// into the fresh ledger the base fixture creates, so reordering or adding rows shifts every
// expected id list below.
const Row kLedger[] = {
    {"'京东购物'", "1299", "'2026-12-12 09:00:00'", "'京东'", "'支出'"},          // 1
    {"'ＡＢＣ１２超市'", "50", "'2026-12-12 11:00:00'", "'市场'", "'支出'"},      // 2
    {"'abc12 礼物'", "20", "'2026-12-11 08:00:00'", "'家'", "'收入'"},            // 3
    {"'打折 50%'", "30", "'2026-12-12 12:00:00'", "'商场'", "'支出'"},            // 4
    {"'a_b'", "40", "'2026-12-11 09:00:00'", "'x\\y'", "'收入'"},                 // 5
    {"'quote ''it'''", "60", "'2026-12-10 10:00:00'", "'O''Neil'", "'收入'"},     // 6
    {"'借款'", "200", "'2026-12-12 09:30:00'", "'银行'", "'债务'"},               // 7
    {"'工资'", "1000", "'2026-11-01 10:00:00'", "'公司'", "'收入'"},              // 8
    {"'Apple Store'", "1299.5", "'2026-12-10 15:00:00'", "'apple'", "'支出'"},    // 9
    {"'nul' || char(0) || 'byte'", "5", "'2026-12-09 10:00:00'", "'家'", "'收入'"}, // 10
    {"'还款'", "80", "'2026-12-01 10:00:00'", "'ＡＢＣ银行'", "'债务'"},          // 11
};

// Income 1125 less expense 2678.5.
const QString kBalance = "-1553.5";
// Every id but 7 and 11, the two 债务 rows, which only the debts view (Command2) shows; those two
// also stay out of kBalance, since 1125 and 2678.5 count only the 收入 and 支出 rows.
const QStringList kAllView = {"1", "2", "3", "4", "5", "6", "8", "9", "10"};

// Adds the whole kLedger to the ledger the BooksFixture constructor has just created, and reaches
// the find bar's widgets by name on the open browser.
class FindFixture : public BooksFixture {
public:
    FindFixture()
    {
        // Unlike BooksFixture::add, the placeholders have no quotes around them, because each Row
        // value carries its own.
        for (const Row &r : kLedger)
            execFile(dir.ledgerPath(), QString("insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values(%1,%2,%3,%4,%5)")
                                           .arg(r.title, r.money, r.date, r.place, r.kind));
    }

    static QLineEdit *edit(const char *name) { return forms().control<QLineEdit>(formName(kFrmBooks), name); }
    // Its items are stepped with Key_Down from index 0, in the order 全部, 收入, 支出, 债务 that
    // find_data's kind column counts.
    static QComboBox *kindBox() { return forms().control<QComboBox>(formName(kFrmBooks), "cboFindKind"); }
    static QFrame *bar() { return forms().control<QFrame>(formName(kFrmBooks), "findBar"); }
    static FrmBooks *frm() { return qobject_cast<FrmBooks *>(books()); }
    // Waits up to 10 s for the browser to report no search in flight; false on timeout, so callers
    // wrap it in QVERIFY. The browser must already be open, since frm() is dereferenced inside the
    // wait.
    static bool settled()
    {
        return QTest::qWaitFor([] { return !frm()->findPending(); }, 10000);
    }

    // Opens the browser and its bar with Ctrl+F, as the user does.
    void openWithCtrlF()
    {
        // Kept as a member so the main window outlives this call; being a member of the derived
        // class, it is destroyed before the base destructor resets the forms.
        main = std::make_unique<MDIForm1>();
        main->show();
        main->activateWindow();
        // A shortcut only reaches the active window, so Ctrl+F is sent only after activation is
        // confirmed.
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        // The one key press both opens the browser and shows its bar; frm() then confirms the
        // browser exists.
        QTest::keyClick(main.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(frm());
        QVERIFY(settled());
    }

    // Types `text` into a field: Latin and signs as keys, anything else as
    // key events carrying their text, as an input method sends them.
    static void type(QWidget *w, const QString &text)
    {
        // Walks UTF-16 code units, so a character outside the BMP would go as two separate events;
        // the texts used here stay inside it.
        for (QChar c : text) {
            // Printable ASCII goes through keyClicks; everything else, such as the full-width
            // ＡＢＣ１２ or 苹果, goes as Key_unknown events carrying only the text.
            if (c.unicode() < 0x80 && c.isPrint())
                QTest::keyClicks(w, QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Null until openWithCtrlF or a test builds the main window.
    std::unique_ptr<MDIForm1> main;
};

} // namespace

// Each slot with a _data partner runs once per row of that table, a fresh FindFixture per run.
class TstBooksFind : public QObject {
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void oddTexts_data();
    void oddTexts();
    void escapeRestoresRowsWithoutReading_data();
    void escapeRestoresRowsWithoutReading();
    void layoutWhileClosed();
    void ctrlFAndMenu();
    void typingCancelsTheSearch();
    void openFoundEntryThenSubmit();
    void filteredFromElsewhere_data();
    void filteredFromElsewhere();
    void matcher_data();
    void matcher();
    void entryMatch_data();
    void entryMatch();
};

// label2 is the net total of the rows left on show; the balance is checked against kBalance in
// every row, as it never narrows.
void TstBooksFind::find_data()
{
    QTest::addColumn<QString>("button");  // the view chosen first, "" keeps all
    QTest::addColumn<QDate>("first");     // the pickers for 查看
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");        // 0 全部, 1 收入, 2 支出, 3 债务
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("found");
    const QDate day(2026, 12, 12), none;
    QTest::newRow("nothing asked") << "" << none << none << "" << 0 << "" << kAllView << "-1553.5" << "找到 9 条";
    // Matches row 2 by its full-width title and row 3 by its half-width one; the total is income
    // 20 less expense 50, so -30.
    QTest::newRow("half-width finds full-width") << "" << none << none << "abc12" << 0 << "" << QStringList{"2", "3"} << "-30" << "找到 2 条";
    QTest::newRow("full-width finds half-width") << "" << none << none << "ＡＢＣ１２" << 0 << "" << QStringList{"2", "3"} << "-30" << "找到 2 条";
    // Case is folded: row 9 holds apple in both title and place, yet counts once.
    QTest::newRow("capitals") << "" << none << none << "APPLE" << 0 << "" << QStringList{"9"} << "-1299.5" << "找到 1 条";
    QTest::newRow("Chinese in a title") << "" << none << none << "京东" << 0 << "" << QStringList{"1"} << "-1299" << "找到 1 条";
    QTest::newRow("place only") << "" << none << none << "公司" << 0 << "" << QStringList{"8"} << "1000" << "找到 1 条";
    // Only row 4 holds a percent sign in its text, so the % must count as itself.
    QTest::newRow("percent is a percent") << "" << none << none << "50%" << 0 << "" << QStringList{"4"} << "-30" << "找到 1 条";
    QTest::newRow("lone percent") << "" << none << none << "%" << 0 << "" << QStringList{"4"} << "-30" << "找到 1 条";
    QTest::newRow("underscore is an underscore") << "" << none << none << "_" << 0 << "" << QStringList{"5"} << "40" << "找到 1 条";
    QTest::newRow("backslash") << "" << none << none << "\\" << 0 << "" << QStringList{"5"} << "40" << "找到 1 条";
    QTest::newRow("quotes") << "" << none << none << "'it'" << 0 << "" << QStringList{"6"} << "60" << "找到 1 条";
    QTest::newRow("double quote finds nothing") << "" << none << none << "\"" << 0 << "" << QStringList{} << "0" << "找到 0 条";
    QTest::newRow("nothing found") << "" << none << none << "zzz" << 0 << "" << QStringList{} << "0" << "找到 0 条";
    // Kind 2 is 支出; the four expense rows sum to the whole expense, hence -2678.5.
    QTest::newRow("kind alone") << "" << none << none << "" << 2 << "" << QStringList{"1", "2", "4", "9"} << "-2678.5" << "找到 4 条";
    QTest::newRow("kind and text") << "" << none << none << "abc" << 1 << "" << QStringList{"3"} << "20" << "找到 1 条";
    // The grouping comma is dropped and the match is exact: 1299 finds row 1 but not row 9's
    // 1299.5.
    QTest::newRow("amount with grouping") << "" << none << none << "" << 0 << "1,299" << QStringList{"1"} << "-1299" << "找到 1 条";
    QTest::newRow("amount with zeros") << "" << none << none << "" << 0 << "1299.00" << QStringList{"1"} << "-1299" << "找到 1 条";
    // The minus the grid puts on an expense is accepted and ignored, so the stored 1299 still
    // matches.
    QTest::newRow("amount as the grid shows it") << "" << none << none << "" << 0 << "-1299" << QStringList{"1"} << "-1299" << "找到 1 条";
    QTest::newRow("amount with a fraction") << "" << none << none << "" << 0 << "1299.5" << QStringList{"9"} << "-1299.5" << "找到 1 条";
    // Inclusive range over the all view: 1000 (row 8), 1299 (row 1) and 1299.5 (row 9); 1000 −
    // 1299 − 1299.5 = -1598.5.
    QTest::newRow("amount range") << "" << none << none << "" << 0 << "1000-1300" << QStringList{"1", "8", "9"} << "-1598.5" << "找到 3 条";
    // The bounds are swapped to 20..60: rows 2, 3, 4, 5, 6; income 20 + 40 + 60 less expense 50 +
    // 30 gives 40.
    QTest::newRow("amount range, tilde, reversed") << "" << none << none << "" << 0 << "60~20" << QStringList{"2", "3", "4", "5", "6"} << "40" << "找到 5 条";
    QTest::newRow("amount and text") << "" << none << none << "abc" << 0 << "50" << QStringList{"2"} << "-50" << "找到 1 条";
    // An unfinished amount is dropped from the search rather than matching nothing: text abc alone
    // still leaves rows 2 and 3, and the count gives way to the error text.
    QTest::newRow("amount unfinished") << "" << none << none << "abc" << 0 << "1-" << QStringList{"2", "3"} << "-30" << "金额写法不对";
    QTest::newRow("amount a dash") << "" << none << none << "" << 0 << "-" << kAllView << "-1553.5" << "金额写法不对";
    QTest::newRow("amount letters") << "" << none << none << "" << 0 << "abc" << kAllView << "-1553.5" << "金额写法不对";
    // The clock is pinned to 2026-12-12, so the today view holds rows 1, 2 and 4, and abc leaves
    // row 2.
    QTest::newRow("today") << "Command4" << none << none << "abc" << 0 << "" << QStringList{"2"} << "-50" << "找到 1 条";
    // Expense on today: −(1299 + 50 + 30) = -1379.
    QTest::newRow("today, kind") << "Command4" << none << none << "" << 2 << "" << QStringList{"1", "2", "4"} << "-1379" << "找到 3 条";
    // Within 12-10..12-11, the letter a is in rows 3, 5 and 9 but not in row 6; 20 + 40 − 1299.5 =
    // -1239.5.
    QTest::newRow("range after 查看") << "Command1" << QDate(2026, 12, 10) << QDate(2026, 12, 11) << "a" << 0 << ""
                                   << QStringList{"3", "5", "9"} << "-1239.5" << "找到 3 条";
    QTest::newRow("range reversed") << "Command1" << day << QDate(2026, 12, 10) << "a" << 0 << "" << QStringList{} << "0" << "找到 0 条";
    // The debts view sums its rows as positive amounts: 200 + 80 = 280.
    QTest::newRow("debts") << "Command2" << none << none << "" << 0 << "" << QStringList{"7", "11"} << "280" << "找到 2 条";
    // Row 11 matches through its full-width place ＡＢＣ银行, not its title.
    QTest::newRow("debts, full-width place") << "Command2" << none << none << "abc" << 0 << "" << QStringList{"11"} << "80" << "找到 1 条";
    QTest::newRow("debts, kind income") << "Command2" << none << none << "" << 1 << "" << QStringList{} << "0" << "找到 0 条";
    // 借 is only in row 7, a debt the all view never shows.
    QTest::newRow("all again") << "Command3" << none << none << "借" << 0 << "" << QStringList{} << "0" << "找到 0 条";
}

// The pickers are set before the view button so 查看 confirms them; DTPicker1 is then moved again to
// show that an unconfirmed picker leaves the search alone.
void TstBooksFind::find()
{
    QFETCH(QString, button);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, amount);
    QFETCH(QStringList, ids);
    QFETCH(QString, label2);
    QFETCH(QString, found);

    FindFixture f;
    f.openWithCtrlF();
    if (first.isValid()) {
        forms().control<DatePicker>(formName(kFrmBooks), "DTPicker1")->setValue(first.startOfDay());
        forms().control<DatePicker>(formName(kFrmBooks), "DTPicker2")->setValue(last.startOfDay());
    }
    if (!button.isEmpty())
        f.click(button.toLatin1().constData());
    QVERIFY(f.settled());
    // Picker values not confirmed with 查看 change nothing.
    forms().control<DatePicker>(formName(kFrmBooks), "DTPicker1")->setValue(QDate(2000, 1, 1).startOfDay());

    FindFixture::type(f.edit("txtFind"), text);
    FindFixture::type(f.edit("txtFindAmount"), amount);
    if (kind > 0) {
        QComboBox *k = f.kindBox();
        k->setFocus();
        // Each Down moves one item from 全部, so the loop assumes the box starts at index 0.
        for (int i = 0; i < kind; ++i)
            QTest::keyClick(k, Qt::Key_Down);
    }
    QVERIFY(f.settled());
    QCOMPARE(f.ids(), ids);
    QCOMPARE(f.label("Label2"), label2);
    QCOMPARE(f.label("Label4"), kBalance);
    QCOMPARE(f.label("lblFound"), found);
    // The amount field is marked by an invalid property exactly when the bar shows the amount
    // error.
    QCOMPARE(f.edit("txtFindAmount")->property("invalid").toBool(), found == "金额写法不对");
    // No message box appears, even for a bad amount; the error shows only in the bar.
    QVERIFY(f.boxes.boxes.isEmpty());

    // The next view button narrows its rows by the same search.
    f.click("Command3");
    QVERIFY(f.settled());
    QCOMPARE(f.books()->windowTitle(), QString("全部数据"));
    for (const QString &id : f.ids())
        QVERIFY2(kAllView.contains(id), qPrintable(id));
    if (text.isEmpty() && amount.isEmpty() && kind == 0)
        QCOMPARE(f.ids(), kAllView);
}

void TstBooksFind::oddTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    // l, NUL, b lies inside row 10's title, nul NUL byte.
    QTest::newRow("a NUL, pasted") << QString("l") + QChar(0) + QString("b") << QStringList{"10"};
    QTest::newRow("10,000 characters, pasted") << QString(10000, QChar('a')) << QStringList{};
    QTest::newRow("SQL, pasted") << "' or 1=1 --" << QStringList{};
}

// Pasting with Ctrl+V puts the text into the field as it is; the check after it confirms that even
// the NUL arrived.
void TstBooksFind::oddTexts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    FindFixture f;
    f.openWithCtrlF();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(f.edit("txtFind"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.edit("txtFind")->text(), text);
    QVERIFY(f.settled());
    QCOMPARE(f.ids(), ids);
    QCOMPARE(f.label("lblFound"), QString("找到 %1 条").arg(ids.size()));
    QVERIFY(f.boxes.boxes.isEmpty());
}

void TstBooksFind::escapeRestoresRowsWithoutReading_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Esc") << false;
    QTest::newRow("close button") << true;
}

// The snapshot is taken in the today view before any search, so the closing checks can compare
// against the rows the view loaded.
void TstBooksFind::escapeRestoresRowsWithoutReading()
{
    QFETCH(bool, byButton);
    FindFixture f;
    f.openWithCtrlF();
    f.click("Command4");
    const QStringList today = f.ids();
    const QString figure = f.label("Label2");
    QCOMPARE(today, (QStringList{"1", "2", "4"}));
    QTest::keyClicks(f.edit("txtFind"), "abc");
    QVERIFY(f.settled());
    QCOMPARE(f.ids(), QStringList{"2"});
    QCOMPARE(f.label("Label2"), QString("-50"));

    // The file changes underneath: closing the bar shows the rows as the
    // view loaded them, not as the file now holds them.
    execFile(f.dir.ledgerPath(), "delete from BK_Books");
    if (byButton)
        QTest::mouseClick(forms().control<QPushButton>(formName(kFrmBooks), "cmdCloseFind"), Qt::LeftButton);
    else
        QTest::keyClick(f.edit("txtFind"), Qt::Key_Escape);
    QVERIFY(f.bar()->isHidden());
    QCOMPARE(f.ids(), today);
    QCOMPARE(f.label("Label2"), figure);
    QCOMPARE(f.label("Label4"), kBalance);
    QCOMPARE(f.books()->windowTitle(), QString("当天数据"));

    // Opened again, the bar keeps its text and narrows at once.
    QTest::keyClick(f.main.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(f.settled());
    QCOMPARE(f.ids(), QStringList{"2"});
    QCOMPARE(f.edit("txtFind")->selectedText(), QString("abc"));
}

// designed() recomputes the expected layout in twips from the browser's current size and the bar's
// height, so each check follows any resize.
void TstBooksFind::layoutWhileClosed()
{
    FindFixture f;
    f.openWithCtrlF();
    QWidget *b = f.books();
    auto *bar = forms().control<QFrame>(formName(kFrmBooks), "Picture1");
    const auto designed = [&] {
        return browser::booksLayout(pxToTwips(b->width()), pxToTwips(b->height()), pxToTwips(bar->height()));
    };
    // Open: the find bar takes room at the bottom, the grid gives it up.
    QVERIFY(f.bar()->isVisible());
    QCOMPARE(f.grid()->geometry().top(), twipsToPx(designed().grid).top());
    QVERIFY(f.grid()->height() < twipsToPx(designed().grid).height());
    QVERIFY(f.grid()->geometry().bottom() < f.bar()->geometry().top());
    // A QRect's bottom is inclusive, so height − 1 is the last pixel row of the browser.
    QCOMPARE(f.bar()->geometry().bottom(), b->height() - 1);

    QTest::keyClick(f.edit("txtFind"), Qt::Key_Escape);
    // The current size, a large one, and last the designed 15675 by 8775 size, which the final
    // check pins to fixed twips.
    for (const QSize size : {b->size(), twipsToPx(28800, 14400), twipsToPx(15675, 8775)}) {
        b->resize(size);
        QApplication::processEvents();
        QCOMPARE(bar->geometry(), twipsToPx(designed().bar));
        QCOMPARE(f.grid()->geometry(), twipsToPx(designed().grid));
    }
    // At the designed size the grid sits 120 twips in from each side and starts at 975.
    QCOMPARE(f.grid()->geometry(), twipsToPx(QRectF(120, 975, 15675 - 240, 8775 - 1100)));
}

void TstBooksFind::ctrlFAndMenu()
{
    FindFixture f;
    f.main = std::make_unique<MDIForm1>();
    f.main->show();
    f.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
    // The menu opens the browser as "我的帐本" does, then the bar.
    f.main->findChild<QAction *>("mnuFind")->trigger();
    QVERIFY(f.frm());
    QCOMPARE(f.books()->windowTitle(), QString("我的帐本"));
    QVERIFY(f.bar()->isVisible());
    // The bar opens with the text field focused, so typing can begin at once.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.edit("txtFind")));
    QVERIFY(f.settled());
    QCOMPARE(f.label("lblFound"), QString("找到 9 条"));
    QCOMPARE(f.edit("txtFind")->accessibleName(), QString("查找"));
    QCOMPARE(f.edit("txtFindAmount")->accessibleName(), QString("金额"));
    QCOMPARE(f.kindBox()->accessibleName(), QString("状态"));
    // Tab runs through the bar's fields in their order.
    QTest::keyClick(f.edit("txtFind"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.kindBox()));
    QTest::keyClick(f.kindBox(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.edit("txtFindAmount")));
    f.edit("txtFind")->setFocus();

    // An open browser keeps its view; Ctrl+F from anywhere in the window
    // comes back to the bar.
    QTest::keyClick(f.edit("txtFind"), Qt::Key_Escape);
    f.click("Command2");
    // The main window is activated again so the Ctrl+F sent to the grid reaches its shortcut.
    f.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
    f.grid()->setFocus();
    QTest::keyClick(f.grid(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(f.bar()->isVisible());
    // Ctrl+F reopens the bar over the current debts view rather than switching view.
    QCOMPARE(f.books()->windowTitle(), QString("债务"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.edit("txtFind")));
    QVERIFY(f.settled());
    QCOMPARE(f.ids(), (QStringList{"7", "11"}));
}

void TstBooksFind::typingCancelsTheSearch()
{
    FindFixture f;
    f.openWithCtrlF();
    // The first search stops at its first look at the cancel flag until the
    // flag is set; later ones pass.
    QSemaphore entered;
    std::atomic<int> calls{0}, cancelled{0};
    // The hook runs on the search's thread: the first call signals the test through the semaphore,
    // then polls the flag every millisecond for up to about 10 s; later calls return at once.
    browser::FindJob::setCheckpointForTests([&](const std::atomic<bool> &flag) {
        if (calls++ != 0)
            return;
        entered.release();
        for (int i = 0; i < 10000 && !flag.load(); ++i)
            QThread::msleep(1);
        if (flag.load())
            ++cancelled;
    });
    QTest::keyClicks(f.edit("txtFind"), "a");
    QVERIFY(QTest::qWaitFor([&] { return entered.tryAcquire(); }, 5000));
    QVERIFY(f.frm()->findPending());
    // The next keystroke ends the running search; only the newest result
    // is shown.
    QTest::keyClicks(f.edit("txtFind"), "b");
    // Read with no wait, so the test requires the old search to have seen the flag and counted it
    // by the time the keystroke is handled.
    QCOMPARE(cancelled.load(), 1);
    QVERIFY(f.settled());
    // Cleared before the locals it captures by reference go out of scope, so no later search calls
    // into them.
    browser::FindJob::setCheckpointForTests(nullptr);
    // One cancelled search for a, then one for ab; ab is in rows 2 and 3 but not in a_b.
    QCOMPARE(calls.load(), 2);
    QCOMPARE(f.ids(), (QStringList{"2", "3"}));
    QCOMPARE(f.label("lblFound"), QString("找到 2 条"));
}

void TstBooksFind::openFoundEntryThenSubmit()
{
    FindFixture f;
    f.openWithCtrlF();
    FindFixture::type(f.edit("txtFind"), QString::fromUtf16(u"苹果"));
    QVERIFY(f.settled());
    QCOMPARE(f.ids(), QStringList{});
    f.edit("txtFind")->clear();
    FindFixture::type(f.edit("txtFind"), "apple");
    QVERIFY(f.settled());
    QCOMPARE(f.ids(), QStringList{"9"});
    // The double-click reads the row shown, not the view's first row.
    FlexGrid *g = f.grid();
    // Row 0 of the model is the first row shown, entry 9 after the search, while the view's own
    // first row would be entry 1.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    const auto field = [](const char *name) { return forms().control<QLineEdit>(formName(kFrmSet), name)->text(); };
    QCOMPARE(forms().find(formName(kFrmSet))->windowTitle(), QString("帐目修改"));
    QCOMPARE(field("ID"), QString("9"));
    QCOMPARE(field("Text1"), QString("Apple Store"));
    QCOMPARE(field("Text2"), QString("1299.5"));
    // A Submit unloads the browser, and the bar with it.
    QTest::mouseClick(forms().control<QPushButton>(formName(kFrmSet), "Command1"), Qt::LeftButton);
    QVERIFY(!forms().find(formName(kFrmBooks)));
    QCOMPARE(f.boxes.texts(), QStringList{"数据修改成功。"});
}

void TstBooksFind::filteredFromElsewhere_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("groupBy");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("scope");
    const QStringList both = {"收入", "支出"};
    // to is exclusive, so 12-13 00:00 ends the span after the whole of 12-12: rows 1, 2 and 4.
    QTest::newRow("one day, half-open") << "2026-12-12 00:00:00" << "2026-12-13 00:00:00" << 0 << "" << both << "查看数据"
                                        << QStringList{"1", "2", "4"} << "期间：2026-12-12 至 2026-12-13（不含），状态：收入、支出";
    // The group loses its ideographic space and tab and compares without case, matching row 9's
    // place apple; the scope line shows it trimmed.
    QTest::newRow("place group, blanks and case") << "2026-12-01 00:00:00" << "2027-01-01 00:00:00" << 1 << QString::fromUtf16(u"\u3000APPLE\t")
                                                  << both << "查看数据" << QStringList{"9"} << QString::fromUtf16(u"期间：2026-12-01 至 2027-01-01（不含），状态：收入、支出，地点：APPLE");
    // With no from, to or kinds, the caption is 全部数据 and the scope names only the title.
    QTest::newRow("title group") << "" << "" << 2 << " 工资 " << QStringList{} << "全部数据" << QStringList{"8"} << "名称：工资";
    QTest::newRow("debts") << "" << "" << 0 << "" << QStringList{"债务"} << "债务" << QStringList{"7", "11"} << "";
}

void TstBooksFind::filteredFromElsewhere()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, groupBy);
    QFETCH(QString, group);
    QFETCH(QStringList, kinds);
    QFETCH(QString, caption);
    QFETCH(QStringList, ids);
    QFETCH(QString, scope);
    FindFixture f;
    QWidget *b = f.open();
    data::EntryFilter filter;
    filter.from = from;
    filter.to = to;
    filter.groupBy = data::EntryGroupBy(groupBy);
    filter.group = group;
    filter.kinds = kinds;
    // As the statistics window calls it, knowing the form by its name only.
    QVERIFY(QMetaObject::invokeMethod(b, "showFiltered", Q_ARG(velmora::data::EntryFilter, filter)));
    QVERIFY(f.settled());
    QCOMPARE(b->windowTitle(), caption);
    QVERIFY(f.bar()->isVisible());
    QCOMPARE(f.ids(), ids);
    QCOMPARE(f.label("lblFindScope"), scope);
    // Closing the bar leaves the view with all its rows.
    QTest::keyClick(f.edit("txtFind"), Qt::Key_Escape);
    QCOMPARE(f.label("lblFindScope"), QString());
    // At least as many, because the view keeps every row it loaded once the search is gone.
    QVERIFY(f.ids().size() >= ids.size());
}

void TstBooksFind::matcher_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // An unset bound compares as -1 through value_or, so -1 in both columns means the query sets
    // neither; blank input is valid and sets no bound.
    QTest::newRow("empty") << "  " << true << -1.0 << -1.0;
    QTest::newRow("full-width digits") << QString::fromUtf16(u"１２９９") << true << 1299.0 << 1299.0;
    // A leading sign is dropped before splitting, giving 100..200.
    QTest::newRow("signed range") << "-100-200" << true << 100.0 << 200.0;
    QTest::newRow("exponent") << "1e-3" << true << 0.001 << 0.001;
    QTest::newRow("blanks around the joint") << " 100 ~ 200 " << true << 100.0 << 200.0;
    QTest::newRow("three parts") << "1-2-3" << false << -1.0 << -1.0;
    QTest::newRow("double sign") << "--5" << false << -1.0 << -1.0;
    // 1e999 overflows a double to infinity and is refused.
    QTest::newRow("infinite") << "1e999" << false << -1.0 << -1.0;
}

void TstBooksFind::matcher()
{
    QFETCH(QString, amount);
    QFETCH(bool, valid);
    QFETCH(double, min);
    QFETCH(double, max);
    const data::AmountQuery q = data::parseAmountQuery(amount);
    QCOMPARE(q.valid, valid);
    QCOMPARE(q.min.value_or(-1), min);
    QCOMPARE(q.max.value_or(-1), max);
}

void TstBooksFind::entryMatch_data()
{
    // The entryMatch rows below check EntryMatcher on its own, one field of the filter at a time.
    QTest::addColumn<QString>("field"); // what the filter sets: text, from, to, place, title, amount
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cell");  // the title, place, date or amount the entry holds
    QTest::addColumn<bool>("match");
    QTest::newRow("text, full-width capitals") << "text" << "xyz" << QString::fromUtf16(u"ＸＹＺ") << true;
    QTest::newRow("text, full-width punctuation stays") << "text" << "%" << QString::fromUtf16(u"％") << false;
    QTest::newRow("text, NUL in the cell") << "text" << "ab" << QString("a") + QChar(0) + "b" << false;
    QTest::newRow("from, the instant itself") << "from" << "2026-12-13 00:00:00" << "2026-12-13 00:00:00" << true;
    // from includes its instant and to excludes it, so a span ends one second before to.
    QTest::newRow("to, the instant itself") << "to" << "2026-12-13 00:00:00" << "2026-12-13 00:00:00" << false;
    QTest::newRow("to, a second before") << "to" << "2026-12-13 00:00:00" << "2026-12-12 23:59:59" << true;
    QTest::newRow("place, ideographic blank and case") << "place" << "Apple" << QString::fromUtf16(u"\u3000apple\t") << true;
    // A group must equal the place once trimmed and case-folded; a longer place holding it does
    // not match.
    QTest::newRow("place, a part is not the group") << "place" << "Apple" << "Apple Store" << false;
    // Titles in a group fold case but not width, unlike text, which folds ＸＹＺ to xyz.
    QTest::newRow("title, full-width stays apart") << "title" << "abc" << QString::fromUtf16(u"ＡＢＣ") << false;
    // The stored amount's sign is ignored, so -5 meets min = max = 5.
    QTest::newRow("amount, negative stored") << "amount" << "5" << "-5" << true;
    // An empty amount is no number and fails even a bound of 0.
    QTest::newRow("amount, no number") << "amount" << "0" << "" << false;
}

void TstBooksFind::entryMatch()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, cell);
    QFETCH(bool, match);
    data::EntryFilter f;
    if (field == "text")
        f.text = value;
    else if (field == "from")
        f.from = value;
    else if (field == "to")
        f.to = value;
    else if (field == "amount")
        f.amountMin = f.amountMax = value.toDouble();
    else {
        f.groupBy = field == "place" ? data::EntryGroupBy::Place : data::EntryGroupBy::Title;
        f.group = value;
    }
    const QByteArray c = cell.toUtf8();
    data::EntryMatcher m(f);
    // The same bytes fill every text slot; the second slot gets the cell only for amount rows and
    // "1" otherwise, and the last slot is always 收入.
    QCOMPARE(m.matches({c, field == "amount" ? QByteArrayView(c) : QByteArrayView("1"), c, c, "收入"}), match);
}

QTEST_MAIN(TstBooksFind)
#include "tst_booksfind.moc"
