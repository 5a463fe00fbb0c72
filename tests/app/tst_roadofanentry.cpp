// One entry's whole life through the program, as a new user meets it:
// sign in, add, list, change, list again, delete.
#include "appfixture.h"
#include "platform/widgets/flexgrid.h"

#include <QTest>

using namespace velmora;
using namespace velmora::test;

// Each slot builds its own AppFixture on the stack, so a failed check, which returns from the
// slot, still tears that fixture down.
class TstRoadOfAnEntry : public QObject {
    Q_OBJECT
private slots:
    void addListChangeDelete();
    void wrongPasswordKeepsTheDialog();
};

void TstRoadOfAnEntry::addListChangeDelete()
{
    AppFixture app;
    // The title every message box is expected to carry; the first box after the save is compared
    // with it.
    const QString books = QStringLiteral("欢迎使用Velmora's Books");
    app.signIn("admin", "123");
    QVERIFY(app.form(kMDIForm1));
    QVERIFY(!app.form(kFrmLogin));
    // Label2 of the main form is expected to show the signed-in name.
    QCOMPARE(app.control<QLabel>(kMDIForm1, "Label2")->text(), QString("admin"));

    // 增加收支: 午饭 / 25 / 食堂, kind left at 支出.
    app.click(kMDIForm1, "Command2");
    QCOMPARE(app.caption(kFrmSet), QString("增加收支"));
    // The kind box starts at 支出, which is why the amount comes back negated in the list.
    QCOMPARE(app.control<QComboBox>(kFrmSet, "Combo1")->currentText(), QString("支出"));
    app.control<QLineEdit>(kFrmSet, "Text1")->setText("午饭");
    app.control<QLineEdit>(kFrmSet, "Text2")->setText("25");
    app.control<QLineEdit>(kFrmSet, "Text3")->setText("食堂");
    app.click(kFrmSet, "Command1");
    // The save must raise exactly one box, the confirmation, and nothing else.
    QCOMPARE(app.boxes.boxes.size(), 1);
    QCOMPARE(app.boxes.boxes[0].text, QString("今日收支已记录。"));
    QCOMPARE(app.boxes.boxes[0].title, books);

    // 我的帐本 lists it negated and red, with both figures.
    app.click(kMDIForm1, "Command1");
    QCOMPARE(app.caption(kFrmBooks), QString("我的帐本"));
    // Two rows: the header as row 0 and the new entry as row 1, which every TextMatrix call below
    // reads.
    QCOMPARE(app.grid()->Rows(), 2);
    QCOMPARE(app.grid()->TextMatrix(1, 2), QString("午饭"));
    QCOMPARE(app.grid()->TextMatrix(1, 3), QString("-25"));
    QCOMPARE(app.grid()->TextMatrix(1, 4), QString("2026-12-12 12:30:00"));
    // The colour is read through the model, whose row 0 is the entry that TextMatrix calls row 1.
    QCOMPARE(app.grid()->model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(app.control<QLabel>(kFrmBooks, "Label2")->text(), QString("-25"));
    QCOMPARE(app.control<QLabel>(kFrmBooks, "Label4")->text(), QString("-25"));

    // Double-click, change the amount to 30, submit.
    app.doubleClickRow(1);
    QCOMPARE(app.caption(kFrmSet), QString("帐目修改"));
    QCOMPARE(app.control<QLineEdit>(kFrmSet, "Text2")->text(), QString("25"));
    app.control<QLineEdit>(kFrmSet, "Text2")->setText("30");
    // Clearing the boxes leaves only this submit's message for texts() to compare.
    app.boxes.clear();
    app.click(kFrmSet, "Command1");
    QCOMPARE(app.boxes.texts(), QStringList{"数据修改成功。"});
    // The edit closes 我的帐本, so the next click builds the list again from the ledger instead of
    // showing the old rows.
    QVERIFY(!app.form(kFrmBooks)); // closed, so it loads afresh

    app.click(kMDIForm1, "Command1");
    QCOMPARE(app.grid()->TextMatrix(1, 3), QString("-30"));
    QCOMPARE(app.grid()->TextMatrix(1, 4), QString("2026-12-12 12:30:00")); // the date survived the change
    QCOMPARE(app.control<QLabel>(kFrmBooks, "Label4")->text(), QString("-30"));

    // Double-click, 删 除.
    app.doubleClickRow(1);
    app.boxes.clear();
    // Command2 of the editor deletes the entry it was opened on.
    app.click(kFrmSet, "Command2");
    QCOMPARE(app.boxes.texts(), QStringList{"当前帐目已删除。"});
    app.click(kMDIForm1, "Command1");
    QCOMPARE(app.grid()->Rows(), 1);
    QCOMPARE(app.control<QLabel>(kFrmBooks, "Label2")->text(), QString("0"));
    QCOMPARE(app.control<QLabel>(kFrmBooks, "Label4")->text(), QString("0"));
    // The ledger file itself is queried, so the delete is proved on disk and not only in the list.
    QCOMPARE(queryFile(app.dir.ledgerPath(), "select count(*) from BK_Books").value(0).value(0), QString("0"));
}

void TstRoadOfAnEntry::wrongPasswordKeepsTheDialog()
{
    AppFixture app;
    // One character short of the right password "123".
    app.signIn("admin", "12");
    QCOMPARE(app.boxes.texts(), QStringList{"对不起，密码错误。"});
    QCOMPARE(app.boxes.boxes[0].title, QString("欢迎使用Velmora's Books"));
    // After the refusal the sign-in form is still open and the main form never appeared.
    QVERIFY(app.form(kFrmLogin));
    QVERIFY(!app.form(kMDIForm1));
}

QTEST_MAIN(TstRoadOfAnEntry)
#include "tst_roadofanentry.moc"
