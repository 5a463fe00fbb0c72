// The entry editor as built and as its buttons leave it: controls, the
// state table of its modes, and the form's own validation.
#include "editorfixture.h"
#include "entries/frmset.h"
#include "platform/appinfo.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/twips.h"

#include <QLabel>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {
const QString kAdding = QStringLiteral("增加收支");
const QString kModifying = QStringLiteral("帐目修改");
const QString kOutcomeTitle = QStringLiteral("欢迎使用Velmora's Books");
// kPicked and kPickedText are the same moment, once as the QDateTime set on the date picker and
// once as the text that addEntry and openForModifying take.
const QDateTime kPicked(QDate(2025, 7, 8), QTime(9, 10, 11));
const QString kPickedText = QStringLiteral("2025-07-08 09:10:11");
} // namespace

// Each test gets a fresh EditorFixture from init and loses it in cleanup, so entries, the ledger
// file and open forms never carry over from one data row to the next.
class TstFrmSet : public QObject {
    Q_OBJECT
private slots:
    void init() { fx_ = new EditorFixture; }
    void cleanup() { delete fx_; }

    void createdForm();
    void firstDisplayAndOpening();
    void stateTable_data();
    void stateTable();
    void newAbandonsChangeAndKeepsBrowser();
    void incompleteIsRefusedByTheForm_data();
    void incompleteIsRefusedByTheForm();

private:
    EditorFixture *fx_ = nullptr;
};

// FrmSet is built directly rather than through forms(), so what is checked is its state as
// constructed, before any first display has laid it out again.
void TstFrmSet::createdForm()
{
    // As built, before anything has shown or moved it.
    FrmSet f;
    QCOMPARE(f.objectName(), QString("frmSet"));
    QCOMPARE(f.windowTitle(), QString());
    // Size and every geometry are given in twips and converted with twipsToPx, so the checks
    // follow whatever scale that conversion uses instead of fixed pixel values.
    QCOMPARE(f.size(), twipsToPx(13215, 7605));
    struct Ctl { const char *name; QString text; QRectF twips; };
    const QList<Ctl> table = {
        {"Label5", "编号：", {600, 720, 975, 255}},     {"ID", "", {1680, 600, 975, 375}},
        {"Command3", "新增", {3000, 600, 855, 375}},     {"Label6", "费用类型", {5520, 600, 975, 255}},
        {"Combo1", "支出", {6600, 600, 1815, 300}},      {"Label1", "名称：", {600, 1560, 975, 255}},
        {"Text1", "", {1680, 1440, 3255, 375}},          {"Label3", "金额：", {5640, 1560, 855, 255}},
        {"Text2", "", {6600, 1440, 3255, 375}},          {"Label2", "日期：", {600, 2760, 975, 255}},
        {"TextDate", "", {1680, 2640, 3255, 375}},       {"Label4", "地点：", {5640, 2760, 735, 255}},
        {"Text3", "", {6600, 2640, 3255, 375}},          {"Command1", "提 交", {6720, 3720, 3135, 495}},
        {"Command2", "删 除", {11400, 3720, 1095, 495}},
    };
    // Text is checked by widget kind through the cast chain; a control matching none of the four
    // casts has only its geometry checked.
    for (const Ctl &c : table) {
        QWidget *w = f.findChild<QWidget *>(c.name);
        QVERIFY2(w, c.name);
        QCOMPARE(w->geometry(), twipsToPx(c.twips));
        if (auto *l = qobject_cast<QLabel *>(w))
            QCOMPARE(l->text(), c.text);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            QCOMPARE(b->text(), c.text);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            QCOMPARE(e->text(), c.text);
        else if (auto *cb = qobject_cast<QComboBox *>(w))
            QCOMPARE(cb->currentText(), c.text);
    }
    auto *combo = f.findChild<QComboBox *>("Combo1");
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->count(), 3);
    QCOMPARE((QStringList{combo->itemText(0), combo->itemText(1), combo->itemText(2)}),
             (QStringList{"支出", "收入", "债务"}));
    auto *id = f.findChild<QLineEdit *>("ID");
    QVERIFY(id->isReadOnly());
    // ID cannot be typed into or reached with Tab, and its active Base colour equals the inactive
    // Dark colour, so it reads as a grayed display field.
    QVERIFY(!(id->focusPolicy() & Qt::TabFocus));
    QCOMPARE(id->palette().color(QPalette::Active, QPalette::Base),
             id->palette().color(QPalette::Inactive, QPalette::Dark));
    // isHidden rather than isVisible, because the form was never shown and isVisible is false for
    // any unshown widget.
    QVERIFY(!f.findChild<QPushButton *>("Command2")->isHidden());
    for (const char *name : {"ID", "Text1", "Text2", "Text3", "Command1", "Command2"}) {
        const QFont font = f.findChild<QWidget *>(name)->font();
        QCOMPARE(font.family(), QString("宋体"));
        QCOMPARE(font.pointSizeF(), 10.5);
    }
    const QList<QPair<const char *, QString>> names = {{"ID", "编号："},     {"Combo1", "费用类型"}, {"Text1", "名称："},
                                                       {"Text2", "金额："},  {"TextDate", "日期："}, {"Text3", "地点："}};
    for (const auto &[name, label] : names)
        QCOMPARE(f.findChild<QWidget *>(name)->accessibleName(), label);
    // A long text is kept whole.
    const QString longTitle(40000, u'长');
    f.findChild<QLineEdit *>("Text1")->setText(longTitle);
    QCOMPARE(f.findChild<QLineEdit *>("Text1")->text(), longTitle);
}

void TstFrmSet::firstDisplayAndOpening()
{
    // First display: no caption, delete button shown, initial fields.
    QWidget *f = forms().show(formName(kFrmSet));
    // Lets the first show and its layout run before any caption or position is read.
    QApplication::processEvents();
    QCOMPARE(f->windowTitle(), QString());
    QCOMPARE(fx_->frame()->windowTitle(), QString());
    QVERIFY(fx_->button("Command2")->isVisible());
    fx_->verifyReset(QStringLiteral("支出"));
    // Laid out on first display, before any resize by the user.
    QCOMPARE(fx_->edit("ID")->pos(), twipsToPx(QRectF(1800, 600, 1, 1)).topLeft());
    QCOMPARE(fx_->date()->pos(), twipsToPx(QRectF(1800, 2700, 1, 1)).topLeft());

    // Opening from the main window keeps whatever the fields hold.
    fx_->type(fx_->edit("Text1"), QStringLiteral("半成品"));
    fx_->type(fx_->edit("Text2"), QStringLiteral("7"));
    // Opening for adding changes the caption to kAdding and hides Delete, but leaves the
    // half-typed fields alone and shows no box.
    fx_->openForAdding();
    QCOMPARE(fx_->frame()->windowTitle(), kAdding);
    QVERIFY(!fx_->button("Command2")->isVisible());
    QCOMPARE(fx_->edit("Text1")->text(), QString("半成品"));
    QCOMPARE(fx_->edit("Text2")->text(), QString("7"));
    QVERIFY(fx_->boxes.boxes.isEmpty());
}


// Every row of the editor's state table: start mode, what is in the fields,
// the button; the caption, delete button, fields and browser afterwards.
void TstFrmSet::stateTable_data()
{
    // The first four columns set up the run: start mode, text typed into Text1 and Text2, and the
    // button clicked. The other five hold what is expected afterwards.
    QTest::addColumn<bool>("modifying");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("deleteShown");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("browserOpen");
    QTest::addColumn<QStringList>("messages");

    const QStringList incomplete{"对不起，请填写完整"};
    // An empty title or amount keeps the mode and the typed text, with the browser left open. Any
    // completed Submit or Delete ends in adding mode with reset fields and the browser closed.
    // Command3 resets to adding, keeps the browser open and shows no box.
    QTest::newRow("adding, empty title") << false << "" << "5" << "Command1" << kAdding << false << false << true << incomplete;
    QTest::newRow("modifying, empty amount") << true << "t" << "" << "Command1" << kModifying << true << false << true << incomplete;
    QTest::newRow("submit adding") << false << "t" << "5" << "Command1" << kAdding << false << true << false
                                   << QStringList{"今日收支已记录。"};
    QTest::newRow("submit modifying") << true << "t" << "5" << "Command1" << kAdding << false << true << false
                                      << QStringList{"数据修改成功。"};
    QTest::newRow("delete") << true << "t" << "5" << "Command2" << kAdding << false << true << false
                            << QStringList{"当前帐目已删除。"};
    QTest::newRow("new, adding") << false << "t" << "5" << "Command3" << kAdding << false << true << true << QStringList{};
    QTest::newRow("new, modifying") << true << "t" << "5" << "Command3" << kAdding << false << true << true << QStringList{};
}

void TstFrmSet::stateTable()
{
    QFETCH(bool, modifying);
    QFETCH(QString, title);
    QFETCH(QString, amount);
    QFETCH(QString, button);
    // The entry's number from addEntry is what modifying mode opens, and it is what ID must still
    // hold when a submit is refused.
    const QString id = fx_->addEntry("old", "1", kPickedText, "p", "收入");
    fx_->openBrowser();
    if (modifying)
        fx_->openForModifying({id, "old", "1", kPickedText, "p", "收入"});
    else
        fx_->openForAdding();
    fx_->type(fx_->edit("Text1"), title);
    fx_->type(fx_->edit("Text2"), amount);
    fx_->click(qPrintable(button));

    // QTEST compares the value with the current row's column of the given name.
    QTEST(fx_->frame()->windowTitle(), "caption");
    QTEST(fx_->button("Command2")->isVisible(), "deleteShown");
    QTEST(fx_->browserOpen(), "browserOpen");
    QTEST(fx_->boxes.texts(), "messages");
    for (const ShownBox &b : fx_->boxes.boxes) {
        QCOMPARE(b.icon, MsgIcon::None);
        // The incomplete-fields box carries a title spelled differently from kOutcomeTitle, and
        // the comparison keeps each spelling exactly.
        QCOMPARE(b.title, b.text == "对不起，请填写完整" ? QString("欢迎使用Velmora'sBOoks") : kOutcomeTitle);
    }
    QFETCH(bool, reset);
    if (reset) {
        // The value passed to verifyReset is 收入 when modifying, which is the opened entry's type,
        // and the initial 支出 when adding.
        fx_->verifyReset(modifying ? "收入" : "支出");
    } else {
        QCOMPARE(fx_->edit("Text1")->text(), title);
        QCOMPARE(fx_->edit("Text2")->text(), amount);
        // After a refusal ID still holds the entry's number in modifying mode and stays empty in
        // adding mode.
        QCOMPARE(fx_->edit("ID")->text(), modifying ? id : QString());
    }
}

void TstFrmSet::newAbandonsChangeAndKeepsBrowser()
{
    const QString a = fx_->addEntry("a", "1", kPickedText, "pa", "债务");
    // The ledger's bytes are taken before the editor opens, so any write by Command3 would show up
    // as a difference.
    const QByteArray before = fileBytes(fx_->dir.ledgerPath());
    fx_->openBrowser();
    fx_->openForModifying({a, "a", "1", kPickedText, "pa", "债务"});
    fx_->type(fx_->edit("Text1"), QStringLiteral("changed"));
    fx_->click("Command3");
    QVERIFY(fx_->boxes.boxes.isEmpty());
    QCOMPARE(fileBytes(fx_->dir.ledgerPath()), before);
    // The reset keeps 债务, the type of the entry whose change was abandoned, rather than going back
    // to 支出.
    fx_->verifyReset("债务");
    QCOMPARE(fx_->frame()->windowTitle(), kAdding);
    QVERIFY(!fx_->button("Command2")->isVisible());
    QVERIFY(fx_->browserOpen());
}

void TstFrmSet::incompleteIsRefusedByTheForm_data()
{
    QTest::addColumn<bool>("modifying");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("amount");
    QTest::newRow("adding, no title") << false << "" << "5";
    QTest::newRow("adding, no amount") << false << "t" << "";
    QTest::newRow("adding, neither") << false << "" << "";
    QTest::newRow("modifying, no title") << true << "" << "5";
    QTest::newRow("modifying, no amount") << true << "t" << "";
}

void TstFrmSet::incompleteIsRefusedByTheForm()
{
    QFETCH(bool, modifying);
    QFETCH(QString, title);
    QFETCH(QString, amount);
    const QString id = fx_->addEntry("a", "1", kPickedText, "pa", "收入");
    const QByteArray before = fileBytes(fx_->dir.ledgerPath());
    fx_->openBrowser();
    if (modifying)
        fx_->openForModifying({id, "a", "1", kPickedText, "pa", "收入"});
    else
        fx_->openForAdding();
    // The date and place are filled in so that only the title or the amount is missing. After the
    // refusal all four values must come back exactly as entered.
    fx_->date()->setValue(kPicked);
    fx_->type(fx_->edit("Text1"), title);
    fx_->type(fx_->edit("Text2"), amount);
    fx_->type(fx_->edit("Text3"), "place");
    fx_->click("Command1");

    QCOMPARE(fx_->boxes.boxes.size(), 1);
    QCOMPARE(fx_->boxes.boxes[0].text, QString("对不起，请填写完整"));
    QCOMPARE(fx_->boxes.boxes[0].title, QString("欢迎使用Velmora'sBOoks"));
    QCOMPARE(fx_->boxes.boxes[0].icon, MsgIcon::None);
    // Identical ledger bytes show that the form turned the entry down before any statement reached
    // the file.
    QCOMPARE(fileBytes(fx_->dir.ledgerPath()), before);
    QCOMPARE(fx_->edit("Text1")->text(), title);
    QCOMPARE(fx_->edit("Text2")->text(), amount);
    QCOMPARE(fx_->edit("Text3")->text(), QString("place"));
    QCOMPARE(fx_->date()->Value(), kPicked);
    QCOMPARE(fx_->frame()->windowTitle(), modifying ? kModifying : kAdding);
    // Delete stays visible exactly when the editor was opened for modifying, because the refusal
    // changes no mode.
    QCOMPARE(fx_->button("Command2")->isVisible(), modifying);
    QVERIFY(fx_->browserOpen());
}


QTEST_MAIN(TstFrmSet)
#include "tst_frmset.moc"
