// Undo through the real entry editor on a real ledger: each Submit and
// Delete keeps its safety copy in the journal of the per-user folder, 撤销
// takes the newest action back, and a journal that cannot be written stops
// the statement before it runs.
#include "editorfixture.h"
#include "journaldiskfault.h"
#include "entries/undocommand.h"
#include "journal/actionrecord.h"
#include "journal/journalfile.h"
#include "journal/undo.h"
#include "platform/appinfo.h"
#include "platform/widgets/forms.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <optional>

using namespace velmora;
using namespace velmora::test;

namespace {
const QString kAdding = QStringLiteral("增加收支");
const QString kModifying = QStringLiteral("帐目修改");
const QString kWhen = QStringLiteral("2025-07-08 09:10:11");
const QString kTitle = QStringLiteral("欢迎使用Velmora's Books");
using Rows = QList<QStringList>;
} // namespace

class TstEntryUndo : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fx_ = new EditorFixture;
        a_ = fx_->addEntry("午饭", "25", kWhen, "食堂", "支出");
        b_ = fx_->addEntry("工资", "8000", kWhen, "公司", "收入");
        original_ = fx_->rows();
    }
    void cleanup() { delete fx_; }

    void actionThenUndo_data();
    void actionThenUndo();
    void undoGoesBackOneActionPerPress();
    void undoSurvivesARestart();
    void undoLeavesRowsOthersChanged_data();
    void undoLeavesRowsOthersChanged();
    void deleteUndoneUnderANewNumberWhenTheOldIsTaken();
    void editorOnAnUndoneEntryReturnsToAdding();
    void unwritableJournalRefuses_data();
    void unwritableJournalRefuses();
    void refusedStatementLeavesNothingToUndo_data();
    void refusedStatementLeavesNothingToUndo();
    void crashAfterThePendingRecordIsSettled_data();
    void crashAfterThePendingRecordIsSettled();
    void undoWaitsWhileAnotherCopyHoldsTheJournal();
    void journalRemovedWhileRunningStartsAnew();
    void journalLetGoOnlyOnceTheEditorIsClosed();

private:
    void act(const QString &action);
    void undo();
    QString journalPath() const { return journal::journalPathFor(fx_->dir.ledgerPath()); }

    EditorFixture *fx_ = nullptr;
    QString a_, b_;
    Rows original_;
};

// "add", "change" (entry b) or "delete" (entry b) through the editor.
void TstEntryUndo::act(const QString &action)
{
    if (action == u"add") {
        fx_->openForAdding();
        fx_->type(fx_->edit("Text1"), QStringLiteral("打车"));
        fx_->type(fx_->edit("Text2"), QStringLiteral("36.5"));
        fx_->type(fx_->edit("Text3"), QStringLiteral("机场"));
    } else {
        fx_->openForModifying({b_, "工资", "8000", kWhen, "公司", "收入"});
        if (action == u"change") {
            fx_->type(fx_->edit("Text1"), QStringLiteral("奖金'"));
            fx_->type(fx_->edit("Text2"), QStringLiteral("120"));
        }
    }
    fx_->click(action == u"delete" ? "Command2" : "Command1");
}

void TstEntryUndo::undo()
{
    undoLastAction();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstEntryUndo::actionThenUndo_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("said");
    QTest::newRow("delete") << "delete" << "已撤销删除：帐目「工资」已恢复，编号仍为 2。";
    QTest::newRow("change") << "change" << "已撤销修改：帐目「工资」（编号 2）已恢复为修改前的内容。";
    QTest::newRow("add") << "add" << "已撤销增加：帐目「打车」（编号 3）已删除。";
}

void TstEntryUndo::actionThenUndo()
{
    QFETCH(QString, action);
    QFETCH(QString, said);
    act(action);
    QVERIFY(fx_->rows() != original_);
    QCOMPARE(fx_->boxes.boxes.size(), 1);
    fx_->openBrowser();
    fx_->boxes.clear();

    undo();
    QCOMPARE(fx_->rows(), original_);
    QCOMPARE(fx_->boxes.boxes.size(), 1);
    QCOMPARE(fx_->boxes.boxes[0].text, said);
    QCOMPARE(fx_->boxes.boxes[0].title, kTitle);
    QVERIFY(!fx_->browserOpen());

    // Undo is no action of its own: nothing older is left.
    fx_->boxes.clear();
    undo();
    QCOMPARE(fx_->boxes.texts(), QStringList{"没有可以撤销的操作。"});
    QCOMPARE(fx_->rows(), original_);
}

void TstEntryUndo::undoGoesBackOneActionPerPress()
{
    act("change");
    const Rows changed = fx_->rows();
    act("add");
    act("delete");
    undo(); // the delete
    undo(); // the add
    QCOMPARE(fx_->rows(), changed);
    undo(); // the change
    QCOMPARE(fx_->rows(), original_);
}

void TstEntryUndo::undoSurvivesARestart()
{
    act("delete");
    // The program ends: every window goes, nothing is kept in memory.
    forms().reset();
    forms().registerForm(formName(kFrmSet), Forms::Kind::MdiChild, [] { return new QWidget; });
    fx_->boxes.clear();
    undo();
    QCOMPARE(fx_->rows(), original_);
    QCOMPARE(fx_->boxes.boxes.size(), 1);
}

void TstEntryUndo::undoLeavesRowsOthersChanged_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("meanwhile"); // another program, on the ledger
    QTest::addColumn<QString>("said");
    QTest::newRow("changed after a change") << "change" << "update BK_Books set bMoney=7 where ID=2"
                                            << "没有撤销：帐目「奖金'」（编号 2）在这次操作之后已被改动或删除，保持原样。";
    QTest::newRow("gone after a change") << "change" << "delete from BK_Books where ID=2"
                                         << "没有撤销：帐目「奖金'」（编号 2）在这次操作之后已被改动或删除，保持原样。";
    QTest::newRow("number reused after an add")
        << "add"
        << "delete from BK_Books where ID=3; insert into BK_Books(ID,bTitle,bMoney,bDate,bAddress,bLevel)"
           " values(3,'别人的',1,'2025-01-01 00:00:00','x','收入')"
        << "没有撤销：帐目「打车」（编号 3）在这次操作之后已被改动或删除，保持原样。";
}

void TstEntryUndo::undoLeavesRowsOthersChanged()
{
    QFETCH(QString, action);
    QFETCH(QString, meanwhile);
    QFETCH(QString, said);
    act(action);
    for (const QString &statement : meanwhile.split(u';'))
        execFile(fx_->dir.ledgerPath(), statement);
    const Rows now = fx_->rows();
    fx_->boxes.clear();
    undo();
    QCOMPARE(fx_->boxes.texts(), QStringList{said});
    QCOMPARE(fx_->rows(), now);
    // Set aside: the next press goes on to nothing older.
    fx_->boxes.clear();
    undo();
    QCOMPARE(fx_->boxes.texts(), QStringList{"没有可以撤销的操作。"});
}

void TstEntryUndo::deleteUndoneUnderANewNumberWhenTheOldIsTaken()
{
    act("delete");
    execFile(fx_->dir.ledgerPath(), "insert into BK_Books(ID,bTitle,bMoney,bDate,bAddress,bLevel)"
                                    " values(2,'别人的',1,'2025-01-01 00:00:00','x','收入')");
    fx_->boxes.clear();
    undo();
    QCOMPARE(fx_->boxes.texts(),
             QStringList{"已撤销删除：帐目「工资」已恢复。原编号 2 已被另一条帐目占用，它现在的编号为 3。"});
    const Rows rows = fx_->rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1][1], QString("别人的"));
    QCOMPARE(rows[2].mid(1), original_[1].mid(1));
}

void TstEntryUndo::editorOnAnUndoneEntryReturnsToAdding()
{
    act("change");
    fx_->openForModifying({b_, "奖金'", "120", kWhen, "公司", "收入"});
    fx_->openForModifying({b_, "奖金'", "120", kWhen, "公司", "收入"});
    undo();
    QCOMPARE(fx_->frame()->windowTitle(), kAdding);
    QVERIFY(!fx_->button("Command2")->isVisible());
    QCOMPARE(fx_->edit("ID")->text(), QString());
    QCOMPARE(fx_->edit("Text1")->text(), QString());

    // An editor on another entry keeps it.
    act("change");
    fx_->openForModifying({a_, "午饭", "25", kWhen, "食堂", "支出"});
    undo();
    QCOMPARE(fx_->frame()->windowTitle(), kModifying);
    QCOMPARE(fx_->edit("ID")->text(), a_);
}

void TstEntryUndo::unwritableJournalRefuses_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("why"); // a part of the reason given
    for (const char *button : {"Command1", "Command2"}) {
        const QString b = QString::fromLatin1(button);
        QTest::newRow(qPrintable("damaged, " + b)) << "damaged" << b << "已损坏";
        QTest::newRow(qPrintable("damaged after use, " + b)) << "damaged after use" << b << "已损坏";
        QTest::newRow(qPrintable("a folder in its place, " + b)) << "folder" << b << "无法打开或建立文件";
        QTest::newRow(qPrintable("no folder for it, " + b)) << "blocked" << b << "无法建立文件夹";
        QTest::newRow(qPrintable("held by another copy, " + b)) << "locked" << b << "另一个程序";
        QTest::newRow(qPrintable("made read-only, " + b)) << "read-only" << b << "只读";
        QTest::newRow(qPrintable("disk full, " + b)) << "full" << b << "磁盘已满";
    }
}

void TstEntryUndo::unwritableJournalRefuses()
{
    QFETCH(QString, fault);
    QFETCH(QString, button);
    QFETCH(QString, why);
    QDir().mkpath(journal::journalsDirectory());
    data::SqliteDb holder;
    std::optional<test::JournalDiskFault> diskFault;
    if (fault.startsWith(u"damaged")) {
        if (fault == u"damaged after use") {
            act("add"); // the program has the journal open from here on
            fx_->boxes.clear();
        }
        QFile f(journalPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    } else if (fault == u"folder") {
        QVERIFY(QDir().mkpath(journalPath()));
    } else if (fault == u"blocked") {
        QVERIFY(QDir(journal::journalsDirectory()).removeRecursively());
        QFile f(journal::journalsDirectory());
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (fault == u"read-only" || fault == u"full") {
        act("add"); // a journal that works; the editor is closed and the program lets it go
        fx_->boxes.clear();
        forms().unload(formName(kFrmSet));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        journal::releaseIdleJournal(std::chrono::milliseconds(0));
        diskFault.emplace(fault == u"full" ? test::JournalDiskFault::Kind::Full
                                           : test::JournalDiskFault::Kind::ReadOnly);
    } else if (fault == u"locked") {
        act("add"); // a journal that works, until another copy holds it
        fx_->boxes.clear();
        QCOMPARE(holder.open(QFile::encodeName(journalPath()), SQLITE_OPEN_READWRITE), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const QByteArray before = fileBytes(fx_->dir.ledgerPath());
    fx_->openForModifying({b_, "工资", "8000", kWhen, "公司", "收入"});
    fx_->type(fx_->edit("Text1"), QStringLiteral("奖金"));
    fx_->openBrowser();
    fx_->click(qPrintable(button));

    QCOMPARE(fx_->boxes.boxes.size(), 1);
    const QString text = fx_->boxes.boxes[0].text;
    QVERIFY2(text.startsWith("没有执行：无法先把这条帐目的安全副本写入撤销记录") && text.contains(why), qPrintable(text));
    QCOMPARE(fileBytes(fx_->dir.ledgerPath()), before);
    QCOMPARE(fx_->frame()->windowTitle(), kModifying);
    QCOMPARE(fx_->edit("ID")->text(), b_);
    QCOMPARE(fx_->edit("Text1")->text(), QString("奖金"));
    QVERIFY(fx_->button("Command2")->isVisible());
    QVERIFY(fx_->browserOpen());
}

void TstEntryUndo::refusedStatementLeavesNothingToUndo_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("add") << "add";
    QTest::newRow("change") << "change";
}

// A statement the ledger refuses leaves no action behind: its pending record
// goes, and 撤销 finds nothing to repeat.
void TstEntryUndo::refusedStatementLeavesNothingToUndo()
{
    QFETCH(QString, action);
    execFile(fx_->dir.ledgerPath(), "drop table BK_Books");
    execFile(fx_->dir.ledgerPath(), "create table BK_Books(ID integer primary key autoincrement, bTitle text,"
                                    " bMoney real check (bMoney <> 120 and bMoney <> 36.5),"
                                    " bDate text, bAddress text, bLevel text)");
    fx_->addEntry("午饭", "25", kWhen, "食堂", "支出");
    fx_->addEntry("工资", "8000", kWhen, "公司", "收入");
    const Rows before = fx_->rows();
    act(action);
    QCOMPARE(fx_->boxes.boxes.size(), 1);
    QVERIFY2(fx_->boxes.texts()[0].contains("CHECK"), qPrintable(fx_->boxes.texts()[0]));
    QCOMPARE(fx_->rows(), before);
    QCOMPARE(queryFile(journalPath(), "select count(*) from Actions"), (Rows{{"0"}}));
    fx_->boxes.clear();
    undo();
    QCOMPARE(fx_->boxes.texts(), QStringList{"没有可以撤销的操作。"});
}

void TstEntryUndo::crashAfterThePendingRecordIsSettled_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("statementRan"); // before the crash
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("undoable");
    const QString del = "delete from BK_Books where id=2";
    const QString upd = "update BK_Books set bTitle='奖金',bMoney=120 where id=2";
    const QString ins = "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel)"
                        " values('打车',36.5,'2025-07-08 09:10:11','机场','支出')";
    QTest::newRow("delete, crash before it") << "delete" << false << del << false;
    QTest::newRow("delete, crash after it") << "delete" << true << del << true;
    QTest::newRow("change, crash before it") << "update" << false << upd << false;
    QTest::newRow("change, crash after it") << "update" << true << upd << true;
    QTest::newRow("add, crash before it") << "insert" << false << ins << false;
    QTest::newRow("add, crash after it") << "insert" << true << ins << true;
}

void TstEntryUndo::crashAfterThePendingRecordIsSettled()
{
    QFETCH(QString, kind);
    QFETCH(bool, statementRan);
    QFETCH(QString, statement);
    QFETCH(bool, undoable);
    {
        journal::ActionRecord record(fx_->dir.ledgerPath());
        data::DbError e = kind == u"delete" ? record.beforeDelete(2)
                        : kind == u"update" ? record.beforeChange(2)
                                            : record.beforeInsert("打车", kWhen, "机场", "支出");
        QVERIFY2(!e.failed(), qPrintable(e.description));
        QVERIFY(record.recording());
        if (statementRan)
            execFile(fx_->dir.ledgerPath(), statement);
        // The program dies here: finish() never runs.
    }
    const Rows afterCrash = fx_->rows();
    // The next start: the entry is in the ledger, or in the journal so that
    // undo brings the ledger back to where it was.
    const auto out = journal::undoNewest(fx_->dir.ledgerPath());
    if (undoable) {
        QCOMPARE(int(out.result), int(journal::UndoOutcome::Result::Done));
        QCOMPARE(fx_->rows(), original_);
    } else {
        QCOMPARE(out.message, QString("没有可以撤销的操作。"));
        QCOMPARE(fx_->rows(), afterCrash);
        QCOMPARE(afterCrash, original_);
    }
}

// Undo changes the ledger and the journal in one transaction, which SQLite
// only makes whole with the journal in rollback-journal mode; while another
// copy keeps it a write-ahead log, undo waits, and Submit and Delete go on.
void TstEntryUndo::undoWaitsWhileAnotherCopyHoldsTheJournal()
{
    act("delete");
    const Rows deleted = fx_->rows();
    {
        data::SqliteDb other;
        QCOMPARE(other.open(QFile::encodeName(journalPath()), SQLITE_OPEN_READWRITE), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other.get(), "select count(*) from Actions", nullptr, nullptr, nullptr), SQLITE_OK);
        fx_->boxes.clear();
        undo();
        QCOMPARE(fx_->boxes.boxes.size(), 1);
        QVERIFY2(fx_->boxes.boxes[0].text.contains("正被另一个程序"),
                 qPrintable(fx_->boxes.boxes[0].text));
        QCOMPARE(fx_->rows(), deleted);

        fx_->boxes.clear();
        act("add");
        QCOMPARE(fx_->rows().size(), deleted.size() + 1);
    }
    undo(); // the add
    undo(); // the delete
    QCOMPARE(fx_->rows(), original_);
}

// The journal's folder removed while the program runs: the next action
// starts a new journal on the disk instead of writing to the removed one.
void TstEntryUndo::journalRemovedWhileRunningStartsAnew()
{
    act("change");
    const Rows changed = fx_->rows();
    QVERIFY(QDir(journal::journalsDirectory()).removeRecursively());
    act("delete");
    QVERIFY(QFile::exists(journalPath()));
    fx_->boxes.clear();
    undo();
    QCOMPARE(fx_->boxes.texts(), QStringList{"已撤销删除：帐目「奖金'」已恢复，编号仍为 2。"});
    QCOMPARE(fx_->rows(), changed);
}

// Another copy of the program (the import tool) needs the journal back in
// rollback-journal mode, which SQLite grants only when no other connection
// has it open: the program keeps it while the entry editor is open, and lets
// it go when the editor is closed and the program idles.
void TstEntryUndo::journalLetGoOnlyOnceTheEditorIsClosed()
{
    const auto anotherCopyGetsIt = [this] {
        data::SqliteDb other;
        if (other.open(QFile::encodeName(journalPath()), SQLITE_OPEN_READWRITE) != SQLITE_OK)
            return false;
        data::SqliteStmt st;
        if (st.prepare(other.get(), "PRAGMA journal_mode=DELETE") != SQLITE_OK || st.step() != SQLITE_ROW)
            return false;
        return qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)), "delete") == 0;
    };
    act("change");
    journal::releaseIdleJournal(std::chrono::milliseconds(0));
    QVERIFY(!anotherCopyGetsIt());
    forms().unload(formName(kFrmSet));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    journal::releaseIdleJournal(std::chrono::milliseconds(0));
    QVERIFY(anotherCopyGetsIt());
    // And the program takes it up again for the next Submit.
    act("delete");
    fx_->boxes.clear();
    undo();
    QCOMPARE(fx_->boxes.texts(), QStringList{"已撤销删除：帐目「奖金'」已恢复，编号仍为 2。"});
}

QTEST_MAIN(TstEntryUndo)
#include "tst_entryundo.moc"
