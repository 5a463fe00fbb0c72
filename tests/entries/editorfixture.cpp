#include "editorfixture.h"

#include "entries/frmset.h"
#include "platform/appinfo.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/forms.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QTest>

namespace velmora::test {

// The pinned clock's value; verifyReset expects a reset date field to show exactly this time.
const QDateTime EditorFixture::kNow(QDate(2026, 3, 4), QTime(5, 6, 7));

EditorFixture::EditorFixture() : area_(std::make_unique<QMdiArea>())
{
    // Both the flag and the old value are kept because qgetenv gives an empty array for a variable
    // that is unset and for one set to empty; the destructor needs the flag to choose between
    // restoring and unsetting.
    hadDataHome_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    // Set before the ledger is created and before any form exists, so nothing the editor writes to
    // the per-user folder can reach the real one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    dir.createLedger();
    // Reset here and again in the destructor, so each fixture registers its two forms afresh.
    forms().reset();
    forms().registerForm(formName(kFrmSet), Forms::Kind::MdiChild, [] { return new FrmSet; });
    forms().registerForm(formName(kFrmBooks), Forms::Kind::MdiChild, [] {
        // A field of its own, so a Tab that escaped the editor would land there.
        auto *browser = new QWidget;
        new QLineEdit(browser);
        return browser;
    });
    forms().setMdiArea(area_.get());
    // The area is shown and exposed before any test clicks, because mouse clicks and focus in
    // QTest need a visible window; a failed expose only warns and the test goes on.
    area_->resize(1400, 900);
    area_->show();
    area_->activateWindow();
    if (!QTest::qWaitForWindowExposed(area_.get()))
        qWarning("MDI area not exposed");
}

EditorFixture::~EditorFixture()
{
    // Restoring runs in the destructor body, before the members are destroyed, so the data folder
    // is swapped back while dataHome still exists.
    if (hadDataHome_)
        qputenv("XDG_DATA_HOME", previousDataHome_);
    else
        qunsetenv("XDG_DATA_HOME");
    forms().reset();
    // Detached here because area_ is destroyed only after this body returns.
    forms().setMdiArea(nullptr);
}

QWidget *EditorFixture::form() const { return forms().find(formName(kFrmSet)); }
QWidget *EditorFixture::frame() const { return forms().frameOf(form()); }
// Looked up by object name on each call, like every control accessor.
DatePicker *EditorFixture::date() const { return control<DatePicker>("TextDate"); }

QWidget *EditorFixture::openForAdding()
{
    const QString name = formName(kFrmSet);
    QWidget *f = forms().showAndFocus(name);
    // Adding mode hides Command2, the button that deletes; the tests check it stays hidden after
    // every successful Submit or Delete.
    forms().control<QPushButton>(name, QStringLiteral("Command2"))->hide();
    f->setWindowTitle(QStringLiteral("增加收支"));
    // Lets the show, focus and title change settle before the caller inspects or clicks.
    QApplication::processEvents();
    return f;
}

QWidget *EditorFixture::openForModifying(const EntryRow &row)
{
    const QString name = formName(kFrmSet);
    QWidget *f = forms().showAndFocus(name);
    forms().control<QPushButton>(name, QStringLiteral("Command2"))->show();
    f->setWindowTitle(QStringLiteral("帐目修改"));
    QApplication::processEvents();
    // Mode, title and Command2 are already set, so a row with an empty ID still opens in modifying
    // mode with whatever the fields held.
    if (row.id.isEmpty())
        return f; // a row without an entry number leaves the fields alone
    forms().control<QLineEdit>(name, QStringLiteral("ID"))->setText(row.id);
    forms().control<QLineEdit>(name, QStringLiteral("Text1"))->setText(row.title);
    // The grid shows the amount with its sign, the editor without: "-3.5" fills Text2 with "3.5",
    // while "2" stays "2".
    forms().control<QLineEdit>(name, QStringLiteral("Text2"))
        ->setText(row.amount.startsWith(u'-') ? row.amount.mid(1) : row.amount);
    forms().control<DatePicker>(name, QStringLiteral("TextDate"))->setValueText(row.date);
    forms().control<QLineEdit>(name, QStringLiteral("Text3"))->setText(row.place);
    forms().control<QComboBox>(name, QStringLiteral("Combo1"))->setEditText(row.kind);
    return f;
}

QWidget *EditorFixture::openBrowser()
{
    QWidget *b = forms().show(formName(kFrmBooks));
    QApplication::processEvents();
    return b;
}

bool EditorFixture::browserOpen() const { return forms().find(formName(kFrmBooks)) != nullptr; }

QString EditorFixture::addEntry(const QString &title, const QString &amount, const QString &date,
                                const QString &place, const QString &kind)
{
    // The amount goes in unquoted, so SQLite stores it as a number; the other four values are
    // quoted as text.
    execFile(dir.ledgerPath(), QStringLiteral("insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) "
                                              "values('%1',%2,'%3','%4','%5')")
                                   .arg(title, amount, date, place, kind));
    // The largest ID is taken as the new row's ID, which holds while nothing else inserts between
    // the two statements.
    return queryFile(dir.ledgerPath(), QStringLiteral("select max(ID) from BK_Books")).value(0).value(0);
}

QList<QStringList> EditorFixture::rows() const
{
    // Ordered by ID so that tests can index rows by their insertion order.
    return queryFile(dir.ledgerPath(),
                     QStringLiteral("select ID,bTitle,bMoney,bDate,bAddress,bLevel from BK_Books order by ID"));
}

void EditorFixture::type(QWidget *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    // The click may give the focus to an inner widget rather than to field itself, so keys go to
    // whatever holds the focus.
    QWidget *target = QApplication::focusWidget();
    // Ctrl+A selects the old content so the typed text replaces it; for empty text a Delete clears
    // that selection instead.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(target, Qt::Key_Delete);
        return;
    }
    for (const QChar c : text) {
        // Printable ASCII goes as real key presses; anything else, such as each character of "b改'"
        // but the first and last, goes as Key_unknown events that carry the character as text,
        // which a QLineEdit inserts.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(target, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void EditorFixture::click(const char *buttonName)
{
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
    // Let an unloaded browser go for good.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EditorFixture::pressKey(Qt::Key key, Qt::KeyboardModifiers mods)
{
    QWidget *w = QApplication::focusWidget();
    // On failure QVERIFY2 returns from this helper only, so the calling test goes on after the
    // failure is logged.
    QVERIFY2(w, "nothing has the focus");
    QTest::keyClick(w, key, mods);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString EditorFixture::focusName() const
{
    const QWidget *f = form();
    // Climbs from the focused widget to the form's direct child: with the focus in the combo's
    // inner line edit, the walk stops at the combo and returns "Combo1".
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->parentWidget() == f)
            return w->objectName();
    return QStringLiteral("<outside the editor>");
}

void EditorFixture::verifyReset(const QString &kind) const
{
    QCOMPARE(edit("ID")->text(), QString());
    QCOMPARE(edit("Text1")->text(), QString());
    QCOMPARE(edit("Text2")->text(), QString());
    QCOMPARE(edit("Text3")->text(), QString());
    QCOMPARE(date()->Value(), kNow);
    QCOMPARE(combo()->currentText(), kind);
}

} // namespace velmora::test
