// The 编辑 menu and the main window's Ctrl+Z, with the real entry editor on
// a real ledger: 撤销 from the menu and from a button takes the newest
// action back; in a text field or the date picker Ctrl+Z stays the field's.
#include "browser/frmbooks.h"
#include "entries/frmrecyclebin.h"
#include "entries/frmset.h"
#include "journal/actionrecord.h"
#include "platform/appinfo.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/forms.h"
#include "shell/mdiform1.h"
#include "shellforms.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {
// Timestamp shared by both seeded entries.
const QString kWhen = QStringLiteral("2025-07-08 09:10:11");
}

class TstEditMenu : public QObject {
    Q_OBJECT
private slots:
    // Each test starts from its own data home and a new ledger holding two entries, 午饭 and 工资,
    // inserted in that order. The tests delete them as IDs 1 and 2.
    void init();
    void cleanup();
    void undoFromTheMenuAndFromAButton();
    void undoKeyFromTheGridAndTheBinsList_data();
    void undoKeyFromTheGridAndTheBinsList();
    void inputControlsKeepTheirOwnUndo_data();
    void inputControlsKeepTheirOwnUndo();

private:
    // Deletes entry `id` as the editor's Delete does: safety copy first.
    void deleteEntry(const QString &id);
    QList<QStringList> rows() const
    {
        return queryFile(dir_->ledgerPath(), "select ID,bTitle,bMoney from BK_Books order by ID");
    }

    TempWorkDir *dir_ = nullptr;
    QTemporaryDir *dataHome_ = nullptr;
    RecordingBoxes *boxes_ = nullptr;
    MDIForm1 *main_ = nullptr;
};

void TstEditMenu::init()
{
    dataHome_ = new QTemporaryDir;
    // Set before any form is shown, so anything that reads XDG_DATA_HOME during the test sees the
    // temporary directory.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_->path()));
    dir_ = new TempWorkDir;
    dir_->createLedger();
    for (const char *title : {"午饭", "工资"})
        execFile(dir_->ledgerPath(), QStringLiteral("insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel)"
                                                    " values('%1',5,'%2','p','支出')").arg(QString::fromUtf8(title), kWhen));
    // The tests compare against its texts() and boxes, so message boxes are checked rather than
    // waited on.
    boxes_ = new RecordingBoxes;
    registerShellForms();
    // Registered by name as an MDI child, so showAndFocus(formName(kFrmSet)) can create the entry
    // editor later.
    forms().registerForm(formName(kFrmSet), Forms::Kind::MdiChild, [] { return new FrmSet; });
    // If the shown form is not an MDIForm1, the cast gives null and the QVERIFY below fails init.
    main_ = qobject_cast<MDIForm1 *>(forms().show(formName(kMDIForm1)));
    QVERIFY(main_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

// Forms are reset and pending deletes flushed before the ledger directory and data home are
// removed. The variable is then unset, so the next init starts clean.
void TstEditMenu::cleanup()
{
    forms().reset();
    flushDeletes();
    delete boxes_;
    delete dir_;
    delete dataHome_;
    qunsetenv("XDG_DATA_HOME");
}

// The order matters: beforeDelete records the entry while it still exists, the row is deleted, and
// finish(true) closes the record that undo later restores from.
void TstEditMenu::deleteEntry(const QString &id)
{
    journal::ActionRecord record(dir_->ledgerPath());
    QVERIFY(!record.beforeDelete(id.toLongLong()).failed());
    execFile(dir_->ledgerPath(), "delete from BK_Books where id=" + id);
    record.finish(true);
}

// Two deletes are made, and undo takes the newest back first. The menu restores 2 (工资); Ctrl+Z on
// a button restores 1 (午饭). After both, the rows match the originals.
void TstEditMenu::undoFromTheMenuAndFromAButton()
{
    const auto original = rows();
    deleteEntry("1");
    deleteEntry("2");
    QVERIFY(rows().isEmpty());

    main_->findChild<QAction *>("mnuUndo")->trigger();
    QCOMPARE(boxes_->texts(), QStringList{"已撤销删除：帐目「工资」已恢复，编号仍为 2。"});
    QCOMPARE(boxes_->boxes[0].title, QString("欢迎使用Velmora's Books"));

    boxes_->clear();
    main_->Command1->setFocus();
    // The button has focus, so Ctrl+Z is not taken by any text field and reaches the main window's
    // undo.
    QTest::keyClick(main_->Command1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(boxes_->texts(), QStringList{"已撤销删除：帐目「午饭」已恢复，编号仍为 1。"});
    QCOMPARE(rows(), original);
}

void TstEditMenu::undoKeyFromTheGridAndTheBinsList_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::newRow("the browser's grid") << QString::fromUtf16(kFrmBooks) << "MSHFlexGrid1";
    QTest::newRow("the recycle bin's list") << QString::fromUtf16(kFrmRecycleBin) << "binList";
}

// The browser and the recycle bin are registered here because init registers only the shell forms
// and FrmSet. Ctrl+Z from their grid or list must restore entry 2.
void TstEditMenu::undoKeyFromTheGridAndTheBinsList()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    forms().registerForm(formName(kFrmBooks), Forms::Kind::MdiChild, [] { return new FrmBooks; });
    forms().registerForm(formName(kFrmRecycleBin), Forms::Kind::MdiChild, [] { return new FrmRecycleBin; });
    const auto original = rows();
    deleteEntry("2");
    QWidget *window = forms().showAndFocus(form);
    QVERIFY(window);
    auto *target = window->findChild<QWidget *>(control);
    QVERIFY(target);
    QVERIFY(target->isVisible());
    target->setFocus();
    // Focus is compared only after the main window is active, since focusWidget() relates to the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(main_));
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(boxes_->texts(), QStringList{"已撤销删除：帐目「工资」已恢复，编号仍为 2。"});
    QCOMPARE(rows(), original);
}

void TstEditMenu::inputControlsKeepTheirOwnUndo_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("text field") << "Text1";
    QTest::newRow("combo box's edit") << "Combo1";
    QTest::newRow("date picker") << "TextDate";
}

// Entry 2 is deleted first so the ledger has an action to undo. Ctrl+Z after End and Backspace
// must undo only the field's edit: no message box appears and the rows stay as they were.
void TstEditMenu::inputControlsKeepTheirOwnUndo()
{
    QFETCH(QString, control);
    deleteEntry("2");
    const auto before = rows();
    QWidget *editor = forms().showAndFocus(formName(kFrmSet));
    QVERIFY(editor);
    QWidget *target = editor->findChild<QWidget *>(control);
    // For a combo box or a date picker, the keys go to the inner line edit the user types into.
    if (auto *combo = qobject_cast<QComboBox *>(target))
        target = combo->lineEdit();
    else if (auto *picker = qobject_cast<DatePicker *>(target))
        target = picker->findChild<QLineEdit *>();
    QVERIFY(target);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_End);
    QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(boxes_->texts(), QStringList());
    QCOMPARE(rows(), before);
}

QTEST_MAIN(TstEditMenu)
#include "tst_editmenu.moc"
