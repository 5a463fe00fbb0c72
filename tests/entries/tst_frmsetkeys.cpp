// The editor from the keyboard: the Enter chain title, amount, place, submit
// button, and the Tab order in both modes.
#include "editorfixture.h"
#include "platform/widgets/datepicker.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

class TstFrmSetKeys : public QObject {
    Q_OBJECT
private slots:
    void init() { fx_ = new EditorFixture; }
    void cleanup() { delete fx_; }

    void enterMovesOnWithoutSubmitting();
    void enterOnSubmitButtonSubmits();
    void tabOrder_data();
    void tabOrder();

private:
    EditorFixture *fx_ = nullptr;
};

void TstFrmSetKeys::enterMovesOnWithoutSubmitting()
{
    fx_->openBrowser();
    fx_->openForAdding();
    QTest::mouseClick(fx_->edit("Text1"), Qt::LeftButton);
    QCOMPARE(fx_->focusName(), QString("Text1"));

    // Empty fields are no obstacle: nothing is checked on the way.
    QSignalSpy reached1(fx_->edit("Text1"), &QLineEdit::returnPressed);
    fx_->pressKey(Qt::Key_Return);
    QCOMPARE(fx_->focusName(), QString("Text2"));
    QCOMPARE(reached1.count(), 1); // the key still reached the field

    QTest::keyClicks(fx_->edit("Text2"), "12x");
    QSignalSpy reached2(fx_->edit("Text2"), &QLineEdit::returnPressed);
    fx_->pressKey(Qt::Key_Enter); // the keypad's Enter
    QCOMPARE(fx_->focusName(), QString("Text3"));
    QCOMPARE(reached2.count(), 1);
    QCOMPARE(fx_->edit("Text2")->text(), QString("12x"));

    QSignalSpy reached3(fx_->edit("Text3"), &QLineEdit::returnPressed);
    fx_->pressKey(Qt::Key_Return);
    QCOMPARE(fx_->focusName(), QString("Command1"));
    QCOMPARE(reached3.count(), 1);

    // Moving to the submit button submitted nothing.
    QVERIFY(fx_->boxes.boxes.isEmpty());
    QVERIFY(fx_->rows().isEmpty());
    QVERIFY(fx_->browserOpen());
    QCOMPARE(fx_->edit("Text2")->text(), QString("12x"));
}

void TstFrmSetKeys::enterOnSubmitButtonSubmits()
{
    fx_->openForAdding();
    fx_->type(fx_->edit("Text1"), QStringLiteral("早餐"));
    fx_->pressKey(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "6.5");
    fx_->pressKey(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "home");
    fx_->pressKey(Qt::Key_Return);
    QCOMPARE(fx_->focusName(), QString("Command1"));
    QVERIFY(fx_->rows().isEmpty());

    fx_->pressKey(Qt::Key_Return);
    QCOMPARE(fx_->boxes.texts(), QStringList{"今日收支已记录。"});
    const auto rows = fx_->rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].mid(1), (QStringList{"早餐", "6.5", "2026-03-04 05:06:07", "home", "支出"}));
}

void TstFrmSetKeys::tabOrder_data()
{
    QTest::addColumn<bool>("modifying");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("adding") << false
                            << QStringList{"Text2", "Text3", "Command1", "TextDate", "Combo1", "Command3", "Text1"};
    QTest::newRow("modifying") << true
                               << QStringList{"Text2", "Text3", "Command1", "TextDate", "Combo1", "Command2",
                                              "Command3", "Text1"};
}

void TstFrmSetKeys::tabOrder()
{
    QFETCH(bool, modifying);
    QFETCH(QStringList, order);
    fx_->openBrowser(); // another window in the area, which Tab must not reach
    if (modifying)
        fx_->openForModifying({"1", "a", "1", "2025-01-01 00:00:00", "p", "收入"});
    else
        fx_->openForAdding();
    QTest::mouseClick(fx_->edit("Text1"), Qt::LeftButton);

    QStringList forward;
    for (qsizetype i = 0; i < order.size(); ++i) {
        fx_->pressKey(Qt::Key_Tab);
        forward << fx_->focusName();
    }
    QCOMPARE(forward, order);

    // Shift+Tab walks the same stops backwards, through the date field too.
    QStringList backward;
    for (qsizetype i = 0; i < order.size(); ++i) {
        fx_->pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        backward << fx_->focusName();
    }
    QStringList expected{order.rbegin() + 1, order.rend()};
    expected << order.last();
    QCOMPARE(backward, expected);

    // The entry number is never a Tab stop, but a click may still select it.
    QVERIFY(!forward.contains("ID"));
    QVERIFY(fx_->rows().isEmpty());
}

QTEST_MAIN(TstFrmSetKeys)
#include "tst_frmsetkeys.moc"
