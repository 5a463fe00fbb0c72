// The recycle bin with the real entry editor on a real ledger: what a
// Delete and a Submit leave in it, 恢复 under the rules of undo (and 撤销
// of that), and the questions before 彻底删除 and 清空回收站.
#include "editorfixture.h"
#include "entries/frmrecyclebin.h"
#include "entries/undocommand.h"
#include "platform/appinfo.h"
#include "platform/widgets/confirmation.h"
#include "platform/widgets/forms.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace velmora;
using namespace velmora::test;

namespace {
// Both set-up entries carry kWhen as their own date, which the bin lists in the date column; kAt
// fills the column just before the 删除/修改 kind, the time each entry reached the bin.
const QString kWhen = QStringLiteral("2025-07-08 09:10:11");
const QString kAt = QStringLiteral("2026-03-04 05:06:07"); // the pinned clock

// Installs itself through setConfirmations for its lifetime and removes itself on destruction, so
// it must be a local that outlives the clicks it answers; each question is recorded in `asked` and
// answered with `answer`, which starts false, a refusal.
class AnsweringConfirmations final : public Confirmations {
public:
    AnsweringConfirmations() { setConfirmations(this); }
    ~AnsweringConfirmations() override { setConfirmations(nullptr); }
    bool confirm(QWidget *, const QString &question) override
    {
        asked.append(question);
        return answer;
    }
    QStringList asked;
    bool answer = false;
};
} // namespace

// Every test starts from init's state: 工资 changed, then 午饭 deleted, so the bin already holds two
// items before the test acts.
class TstRecycleBin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { delete fx_; }
    void listsDeletedAndChangedNewestFirst();
    void restoreThenUndo();
    void openBinFollowsTheEditorAndUndo();
    void restoreOfAChangeLeavesARowChangedSince();
    void forgetAndEmptyAskFirst_data();
    void forgetAndEmptyAskFirst();

private:
    // Stores the window in bin_, which list(), shown() and selectAll() all read; call it before
    // any of them.
    QWidget *openBin();
    QTreeWidget *list() const { return bin_->findChild<QTreeWidget *>("binList"); }
    // One string per top-level item, its cells joined by '|', in the list's display order, so a
    // whole row can be compared at once.
    QStringList shown() const;
    void selectAll() { list()->selectAll(); }

    EditorFixture *fx_ = nullptr;
    QWidget *bin_ = nullptr;
    // The IDs addEntry returned for 午饭 and 工资, passed as the first field to openForModifying and
    // spliced into SQL.
    QString a_, b_;
    // The ledger before the change and the delete; a full restore must bring the rows back to
    // exactly this.
    QList<QStringList> original_;
};

void TstRecycleBin::init()
{
    fx_ = new EditorFixture;
    // The bin is registered as an MDI child before any test opens it; showAndFocus finds it under
    // the same name.
    forms().registerForm(formName(kFrmRecycleBin), Forms::Kind::MdiChild, [] { return new FrmRecycleBin; });
    a_ = fx_->addEntry("午饭", "25", kWhen, "食堂", "支出");
    b_ = fx_->addEntry("工资", "8000", kWhen, "公司", "收入");
    original_ = fx_->rows();
    // 工资 changed, then 午饭 deleted, through the editor.
    fx_->openForModifying({b_, "工资", "8000", kWhen, "公司", "收入"});
    // The bin later lists 工资 with 8000, so a change stores the content from before it, not the new
    // amount.
    fx_->type(fx_->edit("Text2"), "9000");
    fx_->click("Command1");
    // The amount passed here is -25, yet the bin lists 25, so a delete keeps the stored row rather
    // than the editor's fields.
    fx_->openForModifying({a_, "午饭", "-25", kWhen, "食堂", "支出"});
    fx_->click("Command2");
    // Drops the set-up's message boxes, so each test compares only the boxes its own steps show.
    fx_->boxes.clear();
}

QWidget *TstRecycleBin::openBin()
{
    bin_ = forms().showAndFocus(formName(kFrmRecycleBin));
    return bin_;
}

QStringList TstRecycleBin::shown() const
{
    QStringList rows;
    for (int i = 0; i < list()->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list()->columnCount(); ++c)
            cells << list()->topLevelItem(i)->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

void TstRecycleBin::listsDeletedAndChangedNewestFirst()
{
    QVERIFY(openBin());
    QCOMPARE(fx_->frame()->windowTitle(), QString("增加收支")); // the editor is untouched
    QCOMPARE(forms().frameOf(bin_)->windowTitle(), QString("回收站"));
    // 午饭 was deleted after 工资 was changed, so it comes first.
    QCOMPARE(shown(), (QStringList{"午饭|25|" + kWhen + "|食堂|支出|" + kAt + "|删除",
                                   "工资|8000|" + kWhen + "|公司|收入|" + kAt + "|修改"}));
    // One instance, like the other windows.
    QCOMPARE(forms().showAndFocus(formName(kFrmRecycleBin)), bin_);
    // Every list and button has an accessible name, on both tabs.
    QList<QWidget *> named;
    for (QTreeWidget *w : bin_->findChildren<QTreeWidget *>())
        named << w;
    for (QPushButton *w : bin_->findChildren<QPushButton *>())
        named << w;
    // Two lists and four buttons across both tabs; a widget added to the bin changes this count.
    QCOMPARE(named.size(), 6);
    for (QWidget *w : named)
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
}

void TstRecycleBin::restoreThenUndo()
{
    // The ledger after init's change and delete, which undoing the restore must return to.
    const auto changedAndDeleted = fx_->rows();
    openBin();
    selectAll();
    QTest::mouseClick(bin_->findChild<QPushButton *>("cmdRestore"), Qt::LeftButton);
    // Restoring the change puts 8000 back and the delete brings 午饭 back under ID 1, so the ledger
    // equals its state before init's edits.
    QCOMPARE(fx_->rows(), original_);
    QCOMPARE(fx_->boxes.texts(), QStringList{"帐目「午饭」已恢复，编号仍为 1。\r\n帐目「工资」（编号 2）已恢复为修改前的内容。"});
    QCOMPARE(shown(), QStringList());

    // The restore is an action of its own: 撤销 takes it back, and the
    // entries are in the bin again.
    fx_->boxes.clear();
    undoLastAction();
    QCOMPARE(fx_->rows(), changedAndDeleted);
    QCOMPARE(fx_->boxes.texts(), QStringList{"已撤销从回收站的恢复：2 条帐目回到了回收站。"});
    QCOMPARE(shown().size(), 2);
}

void TstRecycleBin::openBinFollowsTheEditorAndUndo()
{
    openBin();
    QCOMPARE(shown().size(), 2);
    // A delete made in the editor while the bin is open shows up in the bin without reopening it,
    // and undoing that delete removes it from the bin again.
    fx_->openForModifying({b_, "工资", "9000", kWhen, "公司", "收入"});
    fx_->click("Command2");
    QCOMPARE(shown().size(), 3);
    QVERIFY(shown()[0].endsWith("|删除"));
    undoLastAction();
    QCOMPARE(shown().size(), 2);
}

void TstRecycleBin::restoreOfAChangeLeavesARowChangedSince()
{
    // The changed row is altered behind the program's back, so it no longer matches what the
    // change left.
    execFile(fx_->dir.ledgerPath(), "update BK_Books set bMoney=1 where ID=" + b_); // another program
    const auto now = fx_->rows();
    openBin();
    // Row 1 is 工资, because newest-first ordering puts the deleted 午饭 at row 0.
    list()->topLevelItem(1)->setSelected(true); // 工资, changed
    QTest::mouseClick(bin_->findChild<QPushButton *>("cmdRestore"), Qt::LeftButton);
    QCOMPARE(fx_->boxes.texts(), QStringList{"帐目「工资」（编号 2）在修改之后又被改动或删除，保持原样。"});
    QCOMPARE(fx_->rows(), now);
    QCOMPARE(shown().size(), 2);
}

void TstRecycleBin::forgetAndEmptyAskFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    // Forget counts only the selection (1); empty counts everything in the bin (2), whatever is
    // selected.
    QTest::newRow("彻底删除") << "cmdForget" << "彻底删除选中的 1 条帐目后，它们将无法再恢复，要继续吗？";
    QTest::newRow("清空回收站") << "cmdEmpty" << "清空回收站后，其中的 2 条帐目将无法再恢复，要继续吗？";
}

void TstRecycleBin::forgetAndEmptyAskFirst()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    AnsweringConfirmations answers;
    openBin();
    // Only the first row is selected; for cmdEmpty the selection does not limit what goes.
    list()->topLevelItem(0)->setSelected(true);
    QPushButton *b = bin_->findChild<QPushButton *>(button);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(answers.asked, QStringList{question});
    QCOMPARE(shown().size(), 2); // 取消: nothing gone

    answers.answer = true;
    QTest::mouseClick(b, Qt::LeftButton);
    // Forget removes just the selected item; empty removes both.
    QCOMPARE(shown().size(), button == u"cmdEmpty" ? 0 : 1);
    // What went from the bin can no longer be undone.
    if (button == u"cmdEmpty") {
        // Init's change and delete were undoable actions, yet once the bin is emptied the undo
        // list reports none left.
        undoLastAction();
        QCOMPARE(fx_->boxes.texts(), QStringList{"没有可以撤销的操作。"});
    }
}

QTEST_MAIN(TstRecycleBin)
#include "tst_recyclebin.moc"
