// Opening an entry from the grid in the entry editor, retitling an open
// browser, and a browser whose query fails.
#include "booksfixture.h"
#include "data/statements.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/datepicker.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

using namespace velmora;
using namespace velmora::test;

namespace {

const QList<Entry> kRows = {
    {"工资", "100", "2026-12-10 09:15:00", "公司", "收入"},
    {"午饭", "12.5", "2026-12-11 12:30:05", "食堂", "支出"},
    {"借款", "200", "2026-12-09 08:00:00", "", "债务"},
};

QString field(const char *name)
{
    return forms().control<QLineEdit>(formName(kFrmSet), name)->text();
}

void doubleClickRow(int row)
{
    FlexGrid *g = BooksFixture::grid();
    const QRect cell = g->visualRect(g->model()->index(row - 1, 1));
    QVERIFY(cell.isValid());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TstBooksOpen : public QObject {
    Q_OBJECT
private slots:
    void doubleClickCopiesRow_data();
    void doubleClickCopiesRow();
    void secondDoubleClickOverwrites();
    void doubleClickWithoutEntryKeepsFields();
    void retitlingDoesNotReload();
    void failingQueryIsReported();
    void failingLoadIsReported();
    void sumWithoutValueIsReported();
};

void TstBooksOpen::doubleClickCopiesRow_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");      // a cell to overwrite first (0: none)
    QTest::addColumn<QString>("cell"); // its text
    QTest::addColumn<QStringList>("fields"); // ID, Text1, Text2, Text3, Combo1, TextDate
    QTest::newRow("income") << "Command3" << 1 << 0 << "" << QStringList{"1", "工资", "100", "公司", "收入", "2026-12-10 09:15:00"};
    QTest::newRow("expense loses its minus") << "Command3" << 2 << 0 << "" << QStringList{"2", "午饭", "12.5", "食堂", "支出", "2026-12-11 12:30:05"};
    QTest::newRow("debt") << "Command2" << 1 << 0 << "" << QStringList{"3", "借款", "200", "", "债务", "2026-12-09 08:00:00"};
    QTest::newRow("only one minus removed") << "Command3" << 1 << 3 << "--3" << QStringList{"1", "工资", "-3", "公司", "收入", "2026-12-10 09:15:00"};
    QTest::newRow("empty amount") << "Command3" << 1 << 3 << "" << QStringList{"1", "工资", "", "公司", "收入", "2026-12-10 09:15:00"};
    QTest::newRow("date that is no date") << "Command3" << 1 << 4 << "昨天" << QStringList{"1", "工资", "100", "公司", "收入", "2026-12-12 10:00:00"};
}

void TstBooksOpen::doubleClickCopiesRow()
{
    QFETCH(QString, view);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, cell);
    QFETCH(QStringList, fields);
    BooksFixture f;
    f.add(kRows);
    QWidget *b = f.open();
    QVERIFY(QTest::qWaitForWindowExposed(b));
    f.click(qPrintable(view));
    if (col)
        f.grid()->setTextMatrix(row, col, cell);
    doubleClickRow(row);

    QWidget *editor = forms().find(formName(kFrmSet));
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->windowTitle(), QString("帐目修改"));
    QVERIFY(forms().control<QPushButton>(formName(kFrmSet), "Command2")->isVisible());
    QCOMPARE(field("ID"), fields[0]);
    QCOMPARE(field("Text1"), fields[1]);
    QCOMPARE(field("Text2"), fields[2]);
    QCOMPARE(field("Text3"), fields[3]);
    QCOMPARE(forms().control<QComboBox>(formName(kFrmSet), "Combo1")->currentText(), fields[4]);
    QCOMPARE(data::canonicalDateTime(forms().control<DatePicker>(formName(kFrmSet), "TextDate")->Value()), fields[5]);
    QVERIFY(f.boxes.boxes.isEmpty());
    QVERIFY(forms().find(formName(kFrmBooks))); // the browser stays open
}

void TstBooksOpen::secondDoubleClickOverwrites()
{
    BooksFixture f;
    f.add(kRows);
    QVERIFY(QTest::qWaitForWindowExposed(f.open()));
    doubleClickRow(2);
    QCOMPARE(field("Text1"), QString("午饭"));
    QVERIFY(QTest::qWaitForWindowExposed(f.books()));
    doubleClickRow(1);
    QCOMPARE(field("ID"), QString("1"));
    QCOMPARE(field("Text1"), QString("工资"));
    QCOMPARE(field("Text2"), QString("100"));
}

void TstBooksOpen::doubleClickWithoutEntryKeepsFields()
{
    BooksFixture f;
    f.add(kRows);
    QWidget *b = f.open();
    QVERIFY(QTest::qWaitForWindowExposed(b));
    QWidget *editor = forms().show(formName(kFrmSet));
    forms().control<QLineEdit>(formName(kFrmSet), "Text1")->setText("keep");
    editor->setWindowTitle("增加收支");
    forms().show(formName(kFrmBooks));
    execFile(f.dir.ledgerPath(), "delete from BK_Books where blevel='债务'");
    f.click("Command2"); // no debts: the grid holds its header row alone
    QCOMPARE(f.grid()->Rows(), 1);
    QTest::mouseDClick(f.grid()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(editor->windowTitle(), QString("帐目修改"));
    QVERIFY(forms().control<QPushButton>(formName(kFrmSet), "Command2")->isVisible());
    QCOMPARE(field("Text1"), QString("keep"));
    QCOMPARE(field("ID"), QString());
}

void TstBooksOpen::retitlingDoesNotReload()
{
    BooksFixture f;
    f.add(kRows);
    QWidget *b = f.open();
    f.click("Command2");
    QCOMPARE(f.grid()->Rows(), 2);
    f.add({{"新", "1", "2026-12-12 11:00:00", "", "债务"}});
    // What the main window does for an open browser.
    QCOMPARE(forms().show(formName(kFrmBooks)), b);
    b->setWindowTitle("我的帐本");
    QCOMPARE(f.grid()->Rows(), 2);
    QCOMPARE(f.grid()->TextMatrix(1, 6), QString("债务"));
    // Any caption but the three views lists all entries at the next click
    // of a button, which writes its own caption first.
    f.click("Command2");
    QCOMPARE(f.grid()->Rows(), 3);
}

void TstBooksOpen::failingQueryIsReported()
{
    BooksFixture f;
    f.add(kRows);
    f.open();
    QVERIFY(QFile::remove(f.dir.ledgerPath()));
    f.click("Command2");
    QCOMPARE(f.boxes.boxes.size(), 1);
    QVERIFY(f.boxes.boxes[0].text.startsWith("运行时错误"));
    QVERIFY(f.boxes.boxes[0].text.contains("ace_ini.ycd"));
    QCOMPARE(f.boxes.boxes[0].title, applicationTitle());
    QCOMPARE(f.boxes.boxes[0].icon, MsgIcon::Critical);
    // The caption was written before the failure; the grid keeps its rows.
    QCOMPARE(f.books()->windowTitle(), QString("债务"));
    QCOMPARE(f.ids(), (QStringList{"1", "2"}));
    QCOMPARE(f.grid()->TextMatrix(2, 3), QString("-12.5"));
    QCOMPARE(f.label("Label2"), QString("87.5"));
    // The program goes on: with the file back, the next click works.
    f.dir.createLedger();
    f.add(kRows);
    f.click("Command2");
    QCOMPARE(f.boxes.boxes.size(), 1);
    QCOMPARE(f.ids(), (QStringList{"3"}));
    QCOMPARE(f.label("Label2"), QString("200"));
}

void TstBooksOpen::failingLoadIsReported()
{
    BooksFixture f;
    QVERIFY(QFile::remove(f.dir.ledgerPath()));
    guarded([&] { f.open(); });
    QCOMPARE(f.boxes.boxes.size(), 1);
    QVERIFY(f.boxes.boxes[0].text.startsWith("运行时错误"));
    QVERIFY(!forms().find(formName(kFrmBooks))); // discarded; the next showing loads afresh
    f.dir.createLedger();
    f.add(kRows);
    QVERIFY(f.open());
    QCOMPARE(f.label("Label4"), QString("87.5"));
}

void TstBooksOpen::sumWithoutValueIsReported()
{
    // Every expense without an amount: the expense sum has no value, which
    // GetFirstValue reports; the browser still opens, the balance it could
    // not read shown as such.
    BooksFixture f;
    f.add({{"a", "NULL", "2026-12-12 10:00:00", "", "支出"}});
    guarded([&] { f.open(); });
    QCOMPARE(f.boxes.boxes.size(), 1);
    QCOMPARE(f.boxes.boxes[0].title, QString("提示"));
    QVERIFY(forms().find(formName(kFrmBooks)));
    QCOMPARE(f.ids(), QStringList{"1"});
    QCOMPARE(f.label("Label4"), QString("无法计算"));
}

QTEST_MAIN(TstBooksOpen)
#include "tst_booksopen.moc"
