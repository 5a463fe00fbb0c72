// The editor's layout: the pure placement of the six inputs, the form that
// applies it on every resize, and the date field the resize resets only
// while a new entry is being typed.
#include "editorfixture.h"
#include "entries/entrylayout.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/twips.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

// Lets QFETCH and the data columns carry EntryInputRects.
Q_DECLARE_METATYPE(velmora::EntryInputRects)

namespace {
// The inputs as the form is created: left column at x 1680, right at 6600, rows at y 600, 1440 and
// 2640, all in twips.
const EntryInputRects kCreated{{1680, 600, 975, 375},   {6600, 600, 1815, 300},   {1680, 1440, 3255, 375},
                               {1680, 2640, 3255, 375}, {6600, 1440, 3255, 375}, {6600, 2640, 3255, 375}};
// Where the layout puts them: the left column moves by 120 to 1800, the right by 200 to 6800, the
// lower rows to 1500 and 2700; every size stays as created.
const EntryInputRects kLaidOut{{1800, 600, 975, 375},   {6800, 600, 1815, 300},   {1800, 1500, 3255, 375},
                               {1800, 2700, 3255, 375}, {6800, 1500, 3255, 375}, {6800, 2700, 3255, 375}};
} // namespace

class TstEntryLayout : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void formAppliesLayoutAtAnySize_data();
    void formAppliesLayoutAtAnySize();
    void resizeResetsDateOnlyWhileAdding_data();
    void resizeResetsDateOnlyWhileAdding();
    void switchingWindowsKeepsTheDate();
};

void TstEntryLayout::placement_data()
{
    QTest::addColumn<EntryInputRects>("current");
    QTest::addColumn<EntryInputRects>("expected");
    QTest::newRow("as created") << kCreated << kLaidOut;
    // Laying out twice changes nothing.
    QTest::newRow("already laid out") << kLaidOut << kLaidOut;

    EntryInputRects resized = kCreated;
    // Only positions are fixed: each input keeps its own size, and the date field takes Text1's
    // size, so ID at {-300, -300, 500, 200} ends at {1800, 600, 500, 200}.
    resized.text1 = {50, 70, 2000, 600};
    resized.textDate = {9000, 9000, 10, 10};
    resized.id = {-300, -300, 500, 200};
    EntryInputRects resizedOut = kLaidOut;
    resizedOut.text1 = {1800, 1500, 2000, 600};
    resizedOut.textDate = {1800, 2700, 2000, 600}; // Text1's size, whatever it is
    resizedOut.id = {1800, 600, 500, 200};
    QTest::newRow("Text1 resized, others astray") << resized << resizedOut;
}

void TstEntryLayout::placement()
{
    QFETCH(EntryInputRects, current);
    QFETCH(EntryInputRects, expected);
    // The pure function, with no widget involved.
    QCOMPARE(entryLayout(current), expected);
}

void TstEntryLayout::formAppliesLayoutAtAnySize_data()
{
    QTest::addColumn<QSize>("size");
    // An invalid size stands for the designed size, which the test grows by one pixel so that a
    // resize still happens.
    QTest::newRow("designed") << QSize();
    QTest::newRow("tiny") << QSize(60, 40);
    QTest::newRow("large") << QSize(1300, 850);
}

void TstEntryLayout::formAppliesLayoutAtAnySize()
{
    QFETCH(QSize, size);
    EditorFixture fx;
    fx.openForAdding();
    // A title field of another size: the date field follows it.
    fx.edit("Text1")->resize(twipsToPx(2400, 450));
    if (size.isValid())
        fx.frame()->resize(size);
    else
        fx.frame()->resize(fx.frame()->size() + QSize(1, 1));
    QApplication::processEvents();

    // Label5 and Command1 are no inputs, yet the form places them too; Text1 keeps the 2400 by 450
    // given above and TextDate copies it.
    const QList<QPair<const char *, QRectF>> expected = {
        {"ID", {1800, 600, 975, 375}},       {"Combo1", {6800, 600, 1815, 300}},
        {"Text1", {1800, 1500, 2400, 450}},  {"TextDate", {1800, 2700, 2400, 450}},
        {"Text2", {6800, 1500, 3255, 375}},  {"Text3", {6800, 2700, 3255, 375}},
        {"Label5", {600, 720, 975, 255}},    {"Command1", {6720, 3720, 3135, 495}},
    };
    for (const auto &[name, twips] : expected)
        QCOMPARE(fx.control<QWidget>(name)->geometry(), twipsToPx(twips));
    // Laying out raises no message box at any size.
    QVERIFY(fx.boxes.boxes.isEmpty());
}

void TstEntryLayout::resizeResetsDateOnlyWhileAdding_data()
{
    QTest::addColumn<bool>("modifying");
    QTest::addColumn<QString>("how");
    QTest::newRow("adding, resize") << false << "resize";
    QTest::newRow("adding, maximise") << false << "maximise";
    QTest::newRow("modifying, resize") << true << "resize";
    QTest::newRow("modifying, maximise and restore") << true << "maximise";
    QTest::newRow("adding, minimise and restore") << false << "minimise";
    QTest::newRow("modifying, minimise and restore") << true << "minimise";
}

void TstEntryLayout::resizeResetsDateOnlyWhileAdding()
{
    QFETCH(bool, modifying);
    QFETCH(QString, how);
    EditorFixture fx;
    const QDateTime stored(QDate(2024, 2, 29), QTime(23, 59, 58));
    if (modifying) {
        // The row's date text is the same moment as stored, and its amount "-3.5" shows as "3.5".
        fx.openForModifying({"7", "标题", "-3.5", "2024-02-29 23:59:58", "地点", "收入"});
    } else {
        fx.openForAdding();
        fx.date()->setValue(stored); // picked by the user
        // Even with a title typed the new entry's date is reset, while the title itself stays.
        fx.type(fx.edit("Text1"), QStringLiteral("标题"));
    }
    QCOMPARE(fx.date()->Value(), stored);

    const QDateTime later(QDate(2026, 3, 5), QTime(8, 0, 1));
    // A later clock, so a reset date is told apart from the stored one.
    fx.clock.time = later;
    auto *sub = qobject_cast<QMdiSubWindow *>(fx.frame());
    QVERIFY(sub);
    if (how == "resize") {
        sub->resize(sub->size() + QSize(40, 30));
    } else if (how == "minimise") {
        // Each step counts: the date set on minimising is replaced again
        // on restoring.
        sub->showMinimized();
        QApplication::processEvents();
        QVERIFY(sub->isMinimized());
        QCOMPARE(fx.date()->Value(), modifying ? stored : later);
        fx.clock.time = later.addSecs(61);
        sub->showNormal();
        QApplication::processEvents();
        QVERIFY(!sub->isMinimized());
        QCOMPARE(fx.date()->Value(), modifying ? stored : fx.clock.time);
    } else {
        sub->showMaximized();
        QApplication::processEvents();
        // Restoring right after maximising; the date is checked only after both steps.
        sub->showNormal();
    }
    QApplication::processEvents();

    QCOMPARE(fx.date()->Value(), modifying ? stored : fx.clock.time);
    QCOMPARE(fx.edit("Text1")->text(), QString("标题"));
    QCOMPARE(fx.edit("ID")->text(), modifying ? QString("7") : QString());
    QCOMPARE(fx.edit("Text2")->text(), modifying ? QString("3.5") : QString());
    // Adding keeps the kind the form starts with, modifying the row's kind.
    QCOMPARE(fx.combo()->currentText(), modifying ? QString("收入") : QString("支出"));
    // The layout is still applied after the window state changes.
    QCOMPARE(fx.control<QWidget>("Text3")->geometry(), twipsToPx(QRectF(6800, 2700, 3255, 375)));
}

// Going to another child window and back is no resize: a date picked by
// hand stays.
void TstEntryLayout::switchingWindowsKeepsTheDate()
{
    EditorFixture fx;
    fx.openForAdding();
    const QDateTime picked(QDate(2024, 2, 29), QTime(23, 59, 58));
    fx.date()->setValue(picked);
    fx.clock.time = QDateTime(QDate(2026, 3, 5), QTime(8, 0, 1));
    auto *editor = qobject_cast<QMdiSubWindow *>(fx.frame());
    QVERIFY(editor);
    QWidget *browser = fx.openBrowser();
    QVERIFY(browser);
    QApplication::processEvents();
    editor->mdiArea()->setActiveSubWindow(editor);
    QApplication::processEvents();
    // Checked so that the date comparison below follows a real reactivation.
    QVERIFY(editor->windowState() & Qt::WindowActive);
    QCOMPARE(fx.date()->Value(), picked);
}

QTEST_MAIN(TstEntryLayout)
#include "tst_entrylayout.moc"
