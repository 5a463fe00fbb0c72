// What the entry editor writes to a real ledger: inserts, updates and
// deletes of exactly the typed texts, and the numbers and dates it refuses
// or keeps.
#include "editorfixture.h"
#include "entries/frmset.h"
#include "platform/appinfo.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/twips.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {
const QString kAdding = QStringLiteral("增加收支");
// The moment the tests pick in the date field; kPickedText is the same moment in the stored text
// form.
const QDateTime kPicked(QDate(2025, 7, 8), QTime(9, 10, 11));
const QString kPickedText = QStringLiteral("2025-07-08 09:10:11");
// The pinned clock in the stored text form, the date a reset entry carries.
const QString kNowText = QStringLiteral("2026-03-04 05:06:07");
} // namespace

class TstEntryStore : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init and cleanup around each data row, so every row gets its own ledger, data
    // folder and clock.
    void init() { fx_ = new EditorFixture; }
    void cleanup() { delete fx_; }

    void insertStoresTypedTexts_data();
    void insertStoresTypedTexts();
    void updateChangesOnlyThatRowThenAddsAgain();
    void deleteRemovesOnlyThatRow();
    void badNumbersAreRefused_data();
    void badNumbersAreRefused();
    void refusedByTheLedgerKeepsTheEntry_data();
    void refusedByTheLedgerKeepsTheEntry();
    void amountsStored_data();
    void amountsStored();
    void extremeDatesRoundTrip_data();
    void extremeDatesRoundTrip();

private:
    EditorFixture *fx_ = nullptr;
};

void TstEntryStore::insertStoresTypedTexts_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("storedAmount");
    // storedAmount is the real number read back as text: the typed "25" comes back as "25.0".
    QTest::newRow("plain") << "午饭" << "25" << "食堂" << "支出" << "25.0";
    // Apostrophes and text that looks like SQL must come back exactly as typed, in every column.
    QTest::newRow("apostrophes") << "O'Brien's 'tea'" << "12.5" << "it's" << "借'款" << "12.5";
    QTest::newRow("blanks-only title, empty place and kind") << "   " << "3" << "" << "" << "3.0";
    QTest::newRow("negative, other kind") << "退款" << "-8.25" << "银行') ; delete from BK_Books; --" << "收入" << "-8.25";
}

void TstEntryStore::insertStoresTypedTexts()
{
    QFETCH(QString, title);
    QFETCH(QString, amount);
    QFETCH(QString, place);
    QFETCH(QString, kind);
    // A row already in the ledger, which the insert must leave untouched.
    const QString keep = fx_->addEntry("keep", "1", kPickedText, "p", "收入");
    // Opened first so that the test can see the Submit close it.
    fx_->openBrowser();
    fx_->openForAdding();
    fx_->type(fx_->edit("Text1"), title);
    fx_->type(fx_->edit("Text2"), amount);
    fx_->date()->setValue(kPicked);
    fx_->type(fx_->edit("Text3"), place);
    // The kind is typed into the combo's line edit, so any text is taken as a kind, such as "借'款".
    fx_->type(fx_->combo()->lineEdit(), kind);
    fx_->click("Command1");

    QCOMPARE(fx_->boxes.texts(), QStringList{"今日收支已记录。"});
    const auto rows = fx_->rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], (QStringList{keep, "keep", "1.0", kPickedText, "p", "收入"}));
    QFETCH(QString, storedAmount);
    // The first column is the new ID, which the test cannot know, so it is skipped.
    QCOMPARE(rows[1].mid(1), (QStringList{title, storedAmount, kPickedText, place, kind}));
    // The typed kind stays for the next entry.
    fx_->verifyReset(kind);
    QCOMPARE(fx_->frame()->windowTitle(), kAdding);
    QVERIFY(!fx_->button("Command2")->isVisible());
    QVERIFY(!fx_->browserOpen());
}

void TstEntryStore::updateChangesOnlyThatRowThenAddsAgain()
{
    const QString a = fx_->addEntry("a", "1", kPickedText, "pa", "收入");
    const QString b = fx_->addEntry("b", "2", kPickedText, "pb", "支出");
    const QString c = fx_->addEntry("c", "3", kPickedText, "pc", "债务");
    // Passed the way the grid shows it, with the sign; the editor shows "2".
    fx_->openForModifying({b, "b", "-2", kPickedText, "pb", "支出"});
    QCOMPARE(fx_->edit("Text2")->text(), QString("2"));
    fx_->type(fx_->edit("Text1"), QStringLiteral("b改'"));
    fx_->type(fx_->edit("Text2"), QStringLiteral("20.5"));
    fx_->type(fx_->edit("Text3"), QStringLiteral("新地点"));
    // Typing a kind through the line edit changes the stored kind, here from one existing value to
    // another.
    fx_->type(fx_->combo()->lineEdit(), QStringLiteral("收入"));
    fx_->click("Command1");

    QCOMPARE(fx_->boxes.texts(), QStringList{"数据修改成功。"});
    QCOMPARE(fx_->rows(), (QList<QStringList>{{a, "a", "1.0", kPickedText, "pa", "收入"},
                                              {b, "b改'", "20.5", kPickedText, "新地点", "收入"},
                                              {c, "c", "3.0", kPickedText, "pc", "债务"}}));
    QCOMPARE(fx_->frame()->windowTitle(), kAdding);
    QVERIFY(!fx_->button("Command2")->isVisible());

    // Back in adding mode: the next Submit adds, it does not change b again.
    fx_->boxes.clear();
    fx_->type(fx_->edit("Text1"), QStringLiteral("d"));
    fx_->type(fx_->edit("Text2"), QStringLiteral("4"));
    fx_->click("Command1");
    QCOMPARE(fx_->boxes.texts(), QStringList{"今日收支已记录。"});
    const auto rows = fx_->rows();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[1][1], QString("b改'"));
    // The new row carries the pinned clock's date because the reset after the update set it, an
    // empty place, and the kind "收入" kept from the update.
    QCOMPARE(rows[3].mid(1), (QStringList{"d", "4.0", kNowText, "", "收入"}));
}

void TstEntryStore::deleteRemovesOnlyThatRow()
{
    const QString a = fx_->addEntry("a", "1", kPickedText, "pa", "收入");
    const QString b = fx_->addEntry("b", "2", kPickedText, "pb", "支出");
    fx_->openBrowser();
    fx_->openForModifying({b, "b", "-2", kPickedText, "pb", "支出"});
    // Command2 deletes the row whose number is in the ID field.
    fx_->click("Command2");
    QCOMPARE(fx_->boxes.texts(), QStringList{"当前帐目已删除。"});
    QCOMPARE(fx_->rows(), (QList<QStringList>{{a, "a", "1.0", kPickedText, "pa", "收入"}}));
    // Delete also resets the fields, keeping the loaded row's kind.
    fx_->verifyReset("支出");
    QCOMPARE(fx_->frame()->windowTitle(), kAdding);
    QVERIFY(!fx_->button("Command2")->isVisible());
    QVERIFY(!fx_->browserOpen());
}

// Amounts that are no plain number or too large to store, and entry
// numbers that are empty, never reach the ledger: the statement routine's
// own box says why, and the editor keeps what was typed, its mode and the
// open browser, so that the entry can be mended and sent again.
void TstEntryStore::badNumbersAreRefused_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("modifying");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("mentions");
    QTest::addColumn<QString>("why");
    const QString nan = QStringLiteral("不是有效的数字"), big = QStringLiteral("太大");
    // mentions is the part of the message that names the field and quotes the text, as in 金额“abc”.
    QTest::newRow("blanks") << "Command1" << false << "" << "   " << "金额“   ”" << nan;
    QTest::newRow("letters") << "Command1" << false << "" << "abc" << "金额“abc”" << nan;
    QTest::newRow("injection") << "Command1" << false << "" << "1;delete from BK_Books" << "1;delete from BK_Books" << nan;
    QTest::newRow("NaN") << "Command1" << false << "" << "NaN" << "“NaN”" << nan;
    QTest::newRow("hex") << "Command1" << false << "" << "0x10" << "“0x10”" << nan;
    QTest::newRow("subnormal") << "Command1" << false << "" << "1e-320" << "“1e-320”" << nan;
    // Together with amountsStored, these rows bound what may be stored: 999999999999999.9 and
    // -999999999999999 are taken, while 1e15 in either sign and 1e308 are refused as too large.
    QTest::newRow("1e308") << "Command1" << false << "" << "1e308" << "金额“1e308”" << big;
    QTest::newRow("-1e15") << "Command1" << false << "" << "-1e15" << "金额“-1e15”" << big;
    QTest::newRow("1e15, modifying") << "Command1" << true << "1" << "1000000000000000" << "“1000000000000000”" << big;
    QTest::newRow("letters, modifying") << "Command1" << true << "1" << "x1" << "金额“x1”" << nan;
    // An empty entry number is refused for Submit and Delete alike, with the ID field named
    // instead of the amount.
    QTest::newRow("submit, empty ID") << "Command1" << true << "" << "5" << "编号“”" << nan;
    QTest::newRow("delete, empty ID") << "Command2" << true << "" << "5" << "编号“”" << nan;
}

void TstEntryStore::badNumbersAreRefused()
{
    QFETCH(QString, button);
    QFETCH(bool, modifying);
    QFETCH(QString, id);
    QFETCH(QString, amount);
    fx_->addEntry("a", "1", kPickedText, "pa", "收入");
    // The whole file is kept, so that the check below can prove not a byte was written.
    const QByteArray before = fileBytes(fx_->dir.ledgerPath());
    fx_->openBrowser();
    if (modifying) {
        fx_->openForModifying({id, "a", "1", kPickedText, "pa", "收入"});
        // With an empty ID openForModifying leaves the fields alone, so Text3 stays empty in those
        // rows.
        fx_->edit("ID")->setText(id); // also empty, as after a row without a number
    } else {
        fx_->openForAdding();
    }
    fx_->type(fx_->edit("Text1"), "t");
    fx_->type(fx_->edit("Text2"), amount);
    // Caption, kind and date are read before the click and compared after it.
    const QString caption = fx_->frame()->windowTitle();
    const QString kind = fx_->combo()->currentText();
    const QDateTime when = fx_->date()->Value();
    fx_->click(qPrintable(button));

    // One box only: the statement routine's own, with no second message from the editor.
    QCOMPARE(fx_->boxes.boxes.size(), 1);
    const ShownBox box = fx_->boxes.boxes[0];
    // An empty title in the recorded box, with no icon.
    QCOMPARE(box.title, QString()); // the application title
    QCOMPARE(box.icon, MsgIcon::None);
    QFETCH(QString, mentions);
    QFETCH(QString, why);
    QVERIFY2(box.text.contains(mentions), qPrintable(box.text));
    QVERIFY2(box.text.contains(why), qPrintable(box.text));
    QCOMPARE(fileBytes(fx_->dir.ledgerPath()), before);
    // Nothing the user typed is lost.
    QCOMPARE(fx_->edit("ID")->text(), id);
    QCOMPARE(fx_->edit("Text1")->text(), QString("t"));
    QCOMPARE(fx_->edit("Text2")->text(), amount);
    QCOMPARE(fx_->edit("Text3")->text(), QString(modifying && !id.isEmpty() ? "pa" : ""));
    QCOMPARE(fx_->combo()->currentText(), kind);
    QCOMPARE(fx_->date()->Value(), when);
    QCOMPARE(fx_->frame()->windowTitle(), caption);
    QCOMPARE(fx_->button("Command2")->isVisible(), modifying);
    QVERIFY(fx_->browserOpen());
}

// Statements the ledger itself refuses, or that find their entry gone:
// the routine's box is the only message, nothing is written, and the
// editor keeps the entry as typed, its mode and the open browser.
void TstEntryStore::refusedByTheLedgerKeepsTheEntry_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("modifying");
    QTest::addColumn<QString>("message"); // a part of it; "%1" stands for the entry's number
    QTest::newRow("own CHECK, adding") << "check" << "Command1" << false << "no_forbidden_title";
    QTest::newRow("own CHECK, modifying") << "check" << "Command1" << true << "no_forbidden_title";
    QTest::newRow("deleted meanwhile, Submit")
        << "deleted" << "Command1" << true << "没有找到编号为 %1 的帐目，它可能已被删除，修改没有保存。";
    QTest::newRow("deleted meanwhile, Delete")
        << "deleted" << "Command2" << true << "没有找到编号为 %1 的帐目，它可能已被删除。";
    QTest::newRow("folder not writable, adding") << "folder" << "Command1" << false << "请让这个文件夹可以写入";
    QTest::newRow("folder not writable, Delete") << "folder" << "Command2" << true << "请让这个文件夹可以写入";
}

void TstEntryStore::refusedByTheLedgerKeepsTheEntry()
{
    QFETCH(QString, cause);
    QFETCH(QString, button);
    QFETCH(bool, modifying);
    QFETCH(QString, message);
    const QString path = fx_->dir.ledgerPath();
    // The table is rebuilt with a named CHECK that refuses the title '禁止', so the refusal comes
    // from the ledger and its message carries the constraint's name.
    if (cause == u"check")
        execFile(path, "drop table BK_Books; create table BK_Books(ID integer primary key autoincrement,"
                       " bTitle text constraint no_forbidden_title check (bTitle <> '禁止'), bMoney real,"
                       " bDate text, bAddress text, bLevel text)");
    // Added after the rebuild, so the row exists in the table the statement will meet.
    const QString id = fx_->addEntry("a", "1", kPickedText, "pa", "收入");
    fx_->openBrowser();
    if (modifying)
        fx_->openForModifying({id, "a", "1", kPickedText, "pa", "收入"});
    else
        fx_->openForAdding();
    // Typed in every case; only the CHECK case refuses this title.
    fx_->type(fx_->edit("Text1"), "禁止");
    fx_->type(fx_->edit("Text2"), "5");
    const QString caption = fx_->frame()->windowTitle();
    const QString kind = fx_->combo()->currentText();
    const QDateTime when = fx_->date()->Value();
    // Removed after the editor has loaded the row, so the statement finds its entry gone.
    if (cause == u"deleted")
        execFile(path, "delete from BK_Books where ID=" + id); // by another copy of the program
    // Taken after that deletion, so only the editor's own writes are compared.
    const QByteArray before = fileBytes(path);

    // A folder that cannot take a new file: its permissions stop every user
    // but root, so a root test runs the Submit as nobody.
    const QString folder = fx_->dir.path();
    // Only root needs the switch: for any other user the permissions already stop the write.
    const bool asNobody = cause == u"folder" && ::geteuid() == 0;
    if (cause == u"folder") {
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        // The ledger file itself stays writable to all, so the only thing denied is a new file in
        // its folder.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
        // The undo journal's folder stays writable for that user: this case
        // is about the ledger's folder alone.
        if (asNobody) {
            QVERIFY(::chmod(QFile::encodeName(fx_->dataHome.path()).constData(), 0777) == 0);
            QVERIFY(::seteuid(65534) == 0);
        }
    }
    fx_->click(qPrintable(button));
    // Back to root and to a writable folder straight after the click, before any check could end
    // the test early and leave the process or the temporary folder in that state.
    if (asNobody)
        QVERIFY(::seteuid(0) == 0);
    if (cause == u"folder")
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);

    QCOMPARE(fx_->boxes.boxes.size(), 1);
    const ShownBox box = fx_->boxes.boxes[0];
    QCOMPARE(box.title, QString());
    // %1 becomes the entry's number, so an id of "1" yields the text 编号为 1 的帐目.
    QVERIFY2(box.text.contains(message.arg(id)), qPrintable(box.text));
    if (cause == u"folder") {
        // Names the folder, and says it must be writable.
        QVERIFY2(box.text.contains(folder) && box.text.contains("不能写入"), qPrintable(box.text));
    }
    // Nothing written, not even when the statement runs against a row that no longer exists.
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(fx_->edit("ID")->text(), modifying ? id : QString());
    QCOMPARE(fx_->edit("Text1")->text(), QString("禁止"));
    QCOMPARE(fx_->edit("Text2")->text(), QString("5"));
    QCOMPARE(fx_->edit("Text3")->text(), QString(modifying ? "pa" : ""));
    QCOMPARE(fx_->combo()->currentText(), kind);
    QCOMPARE(fx_->date()->Value(), when);
    QCOMPARE(fx_->frame()->windowTitle(), caption);
    QCOMPARE(fx_->button("Command2")->isVisible(), modifying);
    QVERIFY(fx_->browserOpen());
}

void TstEntryStore::amountsStored_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("value");
    // Amount text as typed, and the number the ledger must hold for it.
    QTest::newRow("largest") << "999999999999999.9" << 999999999999999.9;
    QTest::newRow("most negative") << "-999999999999999" << -999999999999999.0;
    // Signed zero, leading or trailing point and surrounding blanks are all accepted as numbers.
    QTest::newRow("-0") << "-0" << 0.0;
    QTest::newRow(".5") << ".5" << 0.5;
    QTest::newRow("5.") << "5." << 5.0;
    QTest::newRow("padded") << " 7 " << 7.0;
}

void TstEntryStore::amountsStored()
{
    QFETCH(QString, amount);
    QFETCH(double, value);
    fx_->openForAdding();
    fx_->type(fx_->edit("Text1"), "t");
    fx_->type(fx_->edit("Text2"), amount);
    fx_->click("Command1");
    QCOMPARE(fx_->boxes.texts(), QStringList{"今日收支已记录。"});
    // A fresh ledger for each row, so the entry just submitted is the only row.
    const auto stored = queryFile(fx_->dir.ledgerPath(), "select typeof(bMoney), bMoney from BK_Books");
    QCOMPARE(stored.size(), 1);
    // Stored as a real in every row, never as text or an integer, even for "-0" or " 7 ".
    QCOMPARE(stored[0][0], QString("real"));
    QCOMPARE(stored[0][1].toDouble(), value);
}

void TstEntryStore::extremeDatesRoundTrip_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    // The two ends of the dates the test feeds, each with its expected stored text.
    QTest::newRow("first") << QDateTime(QDate(1601, 1, 1), QTime(0, 0)) << "1601-01-01 00:00:00";
    QTest::newRow("last") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)) << "9999-12-31 23:59:59";
}

void TstEntryStore::extremeDatesRoundTrip()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    fx_->openForAdding();
    fx_->type(fx_->edit("Text1"), "t");
    fx_->type(fx_->edit("Text2"), "1");
    fx_->date()->setValue(when);
    // The picker must keep the value unchanged before anything is stored.
    QCOMPARE(fx_->date()->Value(), when);
    fx_->click("Command1");
    QCOMPARE(fx_->boxes.texts(), QStringList{"今日收支已记录。"});
    const auto rows = fx_->rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][3], text);

    // Opened again from the stored text and submitted unchanged, the date
    // survives the round trip.
    fx_->boxes.clear();
    // Reopened with the stored text, as the grid would pass it, so the date is parsed back from
    // that text.
    fx_->openForModifying({rows[0][0], "t", "1", text, "", "支出"});
    QCOMPARE(fx_->date()->Value(), when);
    fx_->click("Command1");
    QCOMPARE(fx_->boxes.texts(), QStringList{"数据修改成功。"});
    // The update writes back the very same text.
    QCOMPARE(fx_->rows()[0][3], text);
}

QTEST_MAIN(TstEntryStore)
#include "tst_entrystore.moc"
