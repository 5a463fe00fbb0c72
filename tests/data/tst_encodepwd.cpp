// Password scrambling on code page 936 codes.
#include "users/encodepwd.h"

#include <QTest>

using velmora::MdlSql::EncodePwd;

// Runs each input through EncodePwd. Each ASCII case fits one rule: the code is shifted by -1, +2,
// -3 at positions 1, 2 and 3, and the pattern repeats from position 4. The exception is '9', which
// gives '$' wherever it stands.
class TstEncodePwd : public QObject {
    Q_OBJECT
private slots:
    void examples_data();
    void examples();
    void sameLengthAndDeterministic_data();
    void sameLengthAndDeterministic();
};

void TstEncodePwd::examples_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Traced by the shift: 'x' is 120 and becomes 119 'w', 'y' is 121 and becomes 123 '{', 'z' is
    // 122 and becomes 119 'w'.
    QTest::newRow("xyz") << "xyz" << "w{w";
    QTest::newRow("LMN") << "LMN" << "KOK";
    QTest::newRow("x9z") << "x9z" << "w$w";
    // '9' is 57 and becomes 36 '$', which is not the -1 shift. Row "x9z" shows the same result at
    // position 2.
    QTest::newRow("9") << "9" << "$";
    QTest::newRow("中文") << "中文" << "窒纹";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("% at 1, \" at 2, ' at 3 all give $") << "%\"'" << "$$$";
    // These codes are 40, 37 and 42, and they all land on 39. A sign-in test later uses this to
    // get a scrambled password made only of apostrophes.
    QTest::newRow("( % * give apostrophes") << "(%*" << "'''";
    // 'a' is 97, which gives 96, 99, 94 and then the same three again.
    QTest::newRow("positions 4 to 6 repeat the rule") << "aaaaaa" << "`c^`c^";
    // Outside code page 936: counted as "?" (63), so 62 at position 1.
    QTest::newRow("emoji counts as ?") << QString::fromUtf8("\xF0\x9F\x98\x80") << ">";
}

void TstEncodePwd::examples()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(EncodePwd(in), out);
}

void TstEncodePwd::sameLengthAndDeterministic_data()
{
    QTest::addColumn<QString>("in");
    QTest::newRow("control chars") << QString::fromUtf16(u"\u0001\u0002\u0003", 3);
    QTest::newRow("lowest lead byte") << QString::fromUtf8("丂丂丂");  // 0x8140
    QTest::newRow("euro and y-umlaut") << QString::fromUtf8("€ÿ€");
    QTest::newRow("private use") << QString::fromUtf8("\xEE\x80\x80");
    QTest::newRow("long mixed") << QString::fromUtf8("密码Password123中文！@#￥");
}

void TstEncodePwd::sameLengthAndDeterministic()
{
    QFETCH(QString, in);
    const QString out = EncodePwd(in);
    // Lengths are counted in code points, not UTF-16 units. A character outside the BMP therefore
    // counts once on both sides.
    QCOMPARE(out.toUcs4().size(), in.toUcs4().size());
    QCOMPARE(EncodePwd(in), out);
    // U+FFFD in the output would mean a code failed to convert back.
    for (const char32_t c : out.toUcs4())
        QVERIFY(c != 0xFFFD);
}

QTEST_APPLESS_MAIN(TstEncodePwd)
#include "tst_encodepwd.moc"
