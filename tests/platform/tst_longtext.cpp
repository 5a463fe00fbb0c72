// Long ledger texts in controls: a bounded start is drawn, never half a
// character, and the whole text comes back while the field is untouched.
#include "platform/widgets/longtext.h"

#include <QLineEdit>
#include <QTest>

using namespace velmora;

class TstLongText : public QObject {
    Q_OBJECT
private slots:
    void shownStart_data();
    void shownStart();
    void fieldKeepsTheWholeTextUntilChanged();
};

void TstLongText::shownStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString emoji = QString::fromUtf16(u"😀"); // two UTF-16 units, four UTF-8 bytes
    QTest::newRow("short") << "午饭" << "午饭";
    QTest::newRow("exactly the limit") << QString(kShownChars, u'a') << QString(kShownChars, u'a');
    QTest::newRow("one past the limit") << QString(kShownChars + 1, u'a') << QString(kShownChars, u'a') + u'…';
    QTest::newRow("Chinese, many bytes") << QString(3 * kShownChars, u'名') << QString(kShownChars, u'名') + u'…';
    // A surrogate pair across the limit is left out whole.
    QTest::newRow("pair across the limit") << QString(kShownChars - 1, u'a') + emoji + "b"
                                           << QString(kShownChars - 1, u'a') + u'…';
    QTest::newRow("four-byte characters") << emoji.repeated(3 * kShownChars) << emoji.repeated(kShownChars / 2) + u'…';
}

void TstLongText::shownStart()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(shownText(text), shown);
    QCOMPARE(shownTextUtf8(text.toUtf8()), shown);
}

void TstLongText::fieldKeepsTheWholeTextUntilChanged()
{
    QLineEdit edit;
    const QString whole = QString(3 * kShownChars, u'名') + "尾";
    setLedgerText(&edit, whole);
    QCOMPARE(edit.text(), shownText(whole));
    QCOMPARE(ledgerText(&edit), whole);

    // Typed into: the field holds what the user sees.
    edit.setFocus();
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_X);
    QCOMPARE(ledgerText(&edit), shownText(whole) + "x");
    // Put back as it was shown: still only what is shown.
    edit.setText(shownText(whole));
    QCOMPARE(ledgerText(&edit), shownText(whole));

    // Cleared, then a short text: that text.
    setLedgerText(&edit, whole);
    edit.clear();
    QCOMPARE(ledgerText(&edit), QString());
    setLedgerText(&edit, "短");
    QCOMPARE(ledgerText(&edit), QString("短"));
}

QTEST_MAIN(TstLongText)
#include "tst_longtext.moc"
