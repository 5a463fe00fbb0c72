// The start-up environment every window shares: Qt's own texts in Chinese
// (the real message box, a text box's menu, the calendar) whatever the
// system's locale, the picker's own text the same in every locale, and a
// set-up that stops loudly when the fonts or the translation are missing.
#include "platform/startup.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/qtmessageboxes.h"
#include "testsupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace velmora;
using namespace velmora::test;

class TstAppEnvironment : public QObject {
    Q_OBJECT
private slots:
    void messageBoxButtonIsChinese();
    void textBoxMenuIsChinese();
    void calendarIsChineseInEveryLocale_data();
    void calendarIsChineseInEveryLocale();
    void missingTranslationIsReported();
    void missingFontsStopTheSetUp();
    void nothing() {} // what the child process of missingFontsStopTheSetUp runs
};

void TstAppEnvironment::messageBoxButtonIsChinese()
{
    // The program's own boxes, shown for real; read while open, then closed.
    QtMessageBoxes real;
    QString caption;
    QTimer::singleShot(0, this, [&caption] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            caption = ok->text();
        box->done(0);
    });
    real.show(QStringLiteral("今日收支已记录。"), QStringLiteral("欢迎使用Velmora's Books"), MsgIcon::None);
    QCOMPARE(caption, QString("确定"));
}

void TstAppEnvironment::textBoxMenuIsChinese()
{
    QLineEdit e(QStringLiteral("午饭"));
    e.selectAll();
    std::unique_ptr<QMenu> menu(e.createStandardContextMenu());
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text().section(u'\t', 0, 0); // without the shortcut
    QVERIFY2(texts.contains(QStringLiteral("复制(&C)")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("撤消(&U)")) || texts.contains(QStringLiteral("撤销(&U)")),
             qPrintable(texts.join(u'|')));
}

void TstAppEnvironment::calendarIsChineseInEveryLocale_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Arabic (own digits)") << QLocale(QLocale::Arabic, QLocale::Egypt);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::China);
}

void TstAppEnvironment::calendarIsChineseInEveryLocale()
{
    QFETCH(QLocale, system);
    const QLocale before;
    QLocale::setDefault(system);
    DatePicker picker;
    picker.setValue(QDateTime(QDate(2026, 12, 12), QTime(10, 5, 0)));
    QLocale::setDefault(before);

    QCalendarWidget *calendar = picker.calendarWidget();
    QVERIFY(calendar);
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QString("十二月"));
    auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    // Row 0 holds the day names (column 0 is the week numbers' column).
    QStringList names;
    for (int c = 1; c <= 7; ++c)
        names << days->model()->data(days->model()->index(0, c)).toString();
    QVERIFY2(names.contains(QStringLiteral("周一")) && names.contains(QStringLiteral("周日")),
             qPrintable(names.join(u' ')));
    // The field itself is the ledger's fixed text, in no locale's digits.
    QCOMPARE(picker.text(), QString("2026-12-12 10:05:00"));
}

void TstAppEnvironment::missingTranslationIsReported()
{
    QTemporaryDir empty;
    QVERIFY(!installQtTranslation(empty.path()));
    // The translation installed at start-up is still in place.
    QCOMPARE(QMessageBox(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok).button(QMessageBox::Ok)->text(),
             QString("确定"));
}

void TstAppEnvironment::missingFontsStopTheSetUp()
{
    // This test program again, on a system whose font configuration knows
    // no fonts: its set-up must stop it, naming what is missing.
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("fonts.conf"));
    QFile f(conf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>" +
            QFile::encodeName(dir.path()) + "</dir><cachedir>" + QFile::encodeName(dir.path()) +
            "</cachedir></fontconfig>\n");
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), conf);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("nothing")});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0, qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("Noto Serif CJK SC")), qPrintable(err));
}

QTEST_MAIN(TstAppEnvironment)
#include "tst_appenvironment.moc"
