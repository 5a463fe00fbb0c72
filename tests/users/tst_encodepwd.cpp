// Password scrambling on code page 936 codes, checked against the code
// page's published table itself (read here by a parser of the test's own,
// not by the build's generator).
#include "platform/codepage936.h"
#include "users/encodepwd.h"

#include <QFile>
#include <QHash>
#include <QTest>

using velmora::MdlSql::EncodePwd;

namespace {

struct Table {
    QHash<quint16, char32_t> bytesToChar; // MBTABLE and DBCSTABLE
    QHash<char32_t, quint16> charToCode;  // WCTABLE, best fit included
    QList<char32_t> wideOrder;            // WCTABLE entries as listed
};

Table readTable()
{
    Table t;
    QFile file(QStringLiteral(VELMORA_CP936_TABLE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", VELMORA_CP936_TABLE);
    enum { None, Bytes, Wide } section = None;
    int lead = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const qsizetype comment = line.indexOf(';');
        const QByteArray data = (comment < 0 ? line : line.first(comment)).simplified();
        const QList<QByteArray> words = data.split(' ');
        if (data.isEmpty())
            continue;
        if (words[0] == "MBTABLE") {
            section = Bytes;
            lead = 0;
        } else if (words[0] == "DBCSTABLE") {
            section = Bytes;
            lead = line.mid(line.indexOf("LeadByte = ") + 11, 4).toInt(nullptr, 16);
        } else if (words[0] == "WCTABLE") {
            section = Wide;
        } else if (words[0] == "DBCSRANGE" || words[0] == "ENDCODEPAGE") {
            section = None;
        } else if (section != None && words.size() == 2) {
            const auto from = words[0].toUInt(nullptr, 16), to = words[1].toUInt(nullptr, 16);
            if (section == Bytes) {
                t.bytesToChar.insert(quint16(lead << 8 | from), char32_t(to));
            } else {
                t.charToCode.insert(char32_t(from), quint16(to));
                t.wideOrder.append(char32_t(from));
            }
        }
    }
    return t;
}

const Table &table()
{
    static const Table t = readTable();
    return t;
}

// The character a computed code stands for: the table's, or the private-use
// character kept for codes that are no character.
char32_t charForCode(quint16 code)
{
    const auto it = table().bytesToChar.constFind(code);
    if (it != table().bytesToChar.constEnd())
        return *it;
    return code <= 0xFFFD ? char32_t(0xF0000 + code) : char32_t(0x100000 + (code - 0xFFFE));
}

QString fromUcs4(std::initializer_list<char32_t> chars)
{
    return QString::fromUcs4(chars.begin(), qsizetype(chars.size()));
}

QString codePoints(const QString &text)
{
    QStringList points;
    for (const char32_t ch : text.toUcs4())
        points << QStringLiteral("U+%1").arg(quint32(ch), 4, 16, QLatin1Char('0'));
    return points.join(QLatin1Char(' '));
}

} // namespace

class TstEncodePwd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void examples_data();
    void examples();
    void collisions_data();
    void collisions();
    void everyTableCharacterAtPositionsOneToThree();
    void bothDirectionsMatchTheTable();
};

void TstEncodePwd::initTestCase()
{
    // The table of code page 936: 130 single bytes, 126 lead bytes of 190
    // trail bytes each, and the Unicode side with its best-fit entries.
    QCOMPARE(table().bytesToChar.size(), 130 + 126 * 190);
    QCOMPARE(table().charToCode.size(), 24482);
}

void TstEncodePwd::examples_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("xyz") << "xyz" << "w{w";
    QTest::newRow("LMN") << "LMN" << "KOK";
    QTest::newRow("x9z") << "x9z" << "w$w";
    QTest::newRow("9") << "9" << "$";
    QTest::newRow("中文") << "中文" << "窒纹";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("% at 1, \" at 2, ' at 3 all give $") << "%\"'" << "$$$";
    QTest::newRow("( % * give apostrophes") << "(%*" << "'''";
    QTest::newRow("positions 4 to 6 repeat the rule") << "aaaaaa" << "`c^`c^";
    // Best fit: ¥ has the code of ￥ (0xA3A4), é that of the pinyin é
    // (0xA8A6), ² that of "2"; Chinese systems never take them as "?".
    QTest::newRow("yen by best fit") << "¥¥¥" << "＃＆！";
    QTest::newRow("e acute by best fit") << "éé" << "ēè";
    QTest::newRow("superscript two as 2") << "²²²" << "14/";
    // The user-defined areas: U+E000 is 0xAAA1, U+E765 is 0xA7A0.
    QTest::newRow("user-defined area") << fromUcs4({0xE000, 0xE000, 0xE000}) << fromUcs4({0x7371, 0xE002, 0x736E});
    QTest::newRow("last user-defined character") << fromUcs4({0xE765}) << fromUcs4({0xE764});
    // 0xFF is U+F8F5; one lower is a lone lead byte, no character.
    QTest::newRow("lone lead byte keeps its own character") << fromUcs4({0xF8F5}) << fromUcs4({0xF00FE});
    // Outside code page 936 and without a best fit: counted as "?" (63).
    QTest::newRow("emoji counts as ?") << QString::fromUtf8("\xF0\x9F\x98\x80") << ">";
}

void TstEncodePwd::examples()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(EncodePwd(in), out);
}

void TstEncodePwd::collisions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("9ab and %ab") << "9ab" << "%ab";
    QTest::newRow("9 and \" at 2") << "a9b" << "a\"b";
    QTest::newRow("9 and ' at 3") << "ab9" << "ab'";
    QTest::newRow("9 and % at 4") << "abc9" << "abc%";
}

void TstEncodePwd::collisions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY(a != b);
    QCOMPARE(EncodePwd(a), EncodePwd(b));
}

void TstEncodePwd::everyTableCharacterAtPositionsOneToThree()
{
    int checked = 0;
    QStringList wrong;
    for (const char32_t ch : table().wideOrder) {
        const QString in = fromUcs4({ch, ch, ch});
        QString expected;
        if (ch == U'9') {
            expected = QStringLiteral("$$$");
        } else {
            const int n = qint16(table().charToCode.value(ch));
            expected = fromUcs4({charForCode(quint16(n - 1)), charForCode(quint16(n + 2)), charForCode(quint16(n - 3))});
        }
        const QString got = EncodePwd(in);
        if (got != expected && wrong.size() < 10)
            wrong << QStringLiteral("%1: got %2, expected %3").arg(codePoints(in), codePoints(got), codePoints(expected));
        checked += got == expected;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
    QCOMPARE(checked, table().wideOrder.size());
}

void TstEncodePwd::bothDirectionsMatchTheTable()
{
    for (quint32 code = 0; code <= 0xFFFF; ++code) {
        const auto it = table().bytesToChar.constFind(quint16(code));
        const auto got = velmora::cp936::charOf(quint16(code));
        if (it == table().bytesToChar.constEnd())
            QVERIFY2(!got, qPrintable(QString::number(code, 16)));
        else
            QVERIFY2(got && *got == *it, qPrintable(QString::number(code, 16)));
    }
    for (char32_t ch = 0; ch <= 0x10FFFF; ch += ch < 0xFFFF ? 1 : 0x1001) {
        const auto it = table().charToCode.constFind(ch);
        const auto got = velmora::cp936::codeOf(ch);
        if (it == table().charToCode.constEnd())
            QVERIFY2(!got, qPrintable(QString::number(ch, 16)));
        else
            QVERIFY2(got && *got == *it, qPrintable(QString::number(ch, 16)));
    }
}

QTEST_APPLESS_MAIN(TstEncodePwd)
#include "tst_encodepwd.moc"
