// Numbers as the user sees them: the quick path for whole cents must write
// exactly what the general 15-digit conversion writes, and negating a text
// by its sign must give exactly the text of the negated number.
#include "data/numbertext.h"

#include <QTest>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

using namespace velmora::data;

namespace {

// The general conversion alone: 15 significant digits, %g style, capital E.
QByteArray reference(double v)
{
    // -0.0 compares equal to 0, so minus zero also gives "0". NaN gives "0" too.
    if (v == 0 || std::isnan(v))
        return "0";
    // Infinities use the "1.#INF" form, not to_chars' "inf".
    if (std::isinf(v))
        return v > 0 ? "1.#INF" : "-1.#INF";
    char buf[40];
    // General format with 15 significant digits: trailing zeros dropped, and an exponent of at
    // least two digits such as "e+20" or "e-05".
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return QByteArray(buf, res.ptr - buf).replace('e', 'E');
}

QByteArray written(double v)
{
    char buf[40];
    // numberTextUtf8 returns the number of bytes it wrote into the 40-byte buffer.
    return QByteArray(buf, numberTextUtf8(v, buf));
}

// What negating by the number gives: the text of minus the value read.
QByteArray negatedByNumber(const QByteArray &text)
{
    // Assumes parseDecimal accepts every text that written() produces.
    return written(-*parseDecimal(QByteArrayView(text)));
}

} // namespace

class TstNumberText : public QObject {
    Q_OBJECT
private slots:
    void writtenAsTheGeneralConversion_data();
    void writtenAsTheGeneralConversion();
    void manyAmounts();
    void negatedBySign_data();
    void negatedBySign();
    void negatingEveryWrittenAmount();
};

void TstNumberText::writtenAsTheGeneralConversion_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("whole") << 50.0 << QByteArray("50");
    QTest::newRow("one decimal") << 12.5 << QByteArray("12.5");
    QTest::newRow("cents") << 749.75 << QByteArray("749.75");
    QTest::newRow("negative cents") << -50.05 << QByteArray("-50.05");
    QTest::newRow("below one") << 0.01 << QByteArray("0.01");
    // 0.1 + 0.2 is 0.30000000000000004, which rounds to "0.3" at 15 digits.
    QTest::newRow("sum with residue") << 0.1 + 0.2 << QByteArray("0.3");
    QTest::newRow("15 digits") << 1234567890123.45 << QByteArray("1234567890123.45");
    // 16 significant digits round to 15, so the last two digits "56" become "6".
    QTest::newRow("16 digits rounds") << 12345678901234.56 << QByteArray("12345678901234.6");
    QTest::newRow("thousandths") << 0.125 << QByteArray("0.125");
    QTest::newRow("exponent, large") << 1e20 << QByteArray("1E+20");
    QTest::newRow("exponent, small") << 0.00001 << QByteArray("1E-05");
    QTest::newRow("largest") << std::numeric_limits<double>::max() << QByteArray("1.79769313486232E+308");
    QTest::newRow("minus zero") << -0.0 << QByteArray("0");
    QTest::newRow("half a cent") << 0.005 << QByteArray("0.005");
    // 1e13 has 14 whole digits and is still written without an exponent.
    QTest::newRow("1e15 cents") << 1e13 << QByteArray("10000000000000");
}

void TstNumberText::writtenAsTheGeneralConversion()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(written(value), text);
    // Checks the fixed expectation and the reference together, so the quick path and the general
    // conversion both agree with the table.
    QCOMPARE(written(value), reference(value));
}

void TstNumberText::manyAmounts()
{
    // Cents of every size, the sums and differences the totals make of
    // them, and arbitrary doubles: the quick path is taken or left, never
    // wrong.
    std::mt19937_64 rng(7);
    // Up to 15 digits of cents: ±(10^15 − 1).
    std::uniform_int_distribution<std::int64_t> cents(-999999999999999, 999999999999999);
    std::uniform_int_distribution<int> digits(0, 15);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (int i = 0; i < 200000; ++i) {
        // Dividing by 10^k, with k from 0 to 15, gives amounts of every length. For example, k =
        // 13 leaves at most two digits.
        const std::int64_t m = cents(rng) / std::int64_t(std::pow(10.0, digits(rng)));
        const double amount = double(m) / 100;
        // Sums, multiples, arbitrary values and the neighbour above a cents value that is not
        // whole cents. That is five checks per iteration, a million in all.
        const double values[] = {amount, amount + 0.1, amount * 3, any(rng), std::nextafter(amount, 1e300)};
        for (double v : values)
            if (written(v) != reference(v))
                QFAIL(qPrintable(QString("%1 written %2, expected %3")
                                     .arg(v, 0, 'g', 17)
                                     .arg(QString::fromLatin1(written(v)), QString::fromLatin1(reference(v)))));
    }
}

void TstNumberText::negatedBySign_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("bySign");
    QTest::newRow("whole") << QByteArray("50") << true;
    QTest::newRow("cents") << QByteArray("12.34") << true;
    QTest::newRow("negative") << QByteArray("-3") << true;
    QTest::newRow("ten thousandth") << QByteArray("0.0001") << true;
    QTest::newRow("15 digits") << QByteArray("1234567890123.45") << true;
    // Negating "0" by its sign would give "-0", but the number text is "0".
    QTest::newRow("zero") << QByteArray("0") << false;
    // These forms are never produced by written(), so the by-sign path turns them down rather than
    // guess.
    QTest::newRow("trailing zero") << QByteArray("12.50") << false;
    QTest::newRow("leading zero") << QByteArray("012") << false;
    QTest::newRow("bare point") << QByteArray("5.") << false;
    QTest::newRow("no whole part") << QByteArray(".5") << false;
    QTest::newRow("blanks") << QByteArray(" 7 ") << false;
    QTest::newRow("plus") << QByteArray("+7") << false;
    QTest::newRow("double minus") << QByteArray("--7") << false;
    QTest::newRow("exponent") << QByteArray("1E+20") << false;
    QTest::newRow("too small for plain") << QByteArray("0.00001") << false;
    QTest::newRow("16 digits") << QByteArray("1234567890123.456") << false;
    QTest::newRow("16 whole digits") << QByteArray("1234567890123456") << false;
}

void TstNumberText::negatedBySign()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, bySign);
    char buf[40];
    // A negative return means the text was not negated by its sign.
    const int n = negatedTextUtf8(QByteArrayView(text), buf);
    QCOMPARE(n >= 0, bySign);
    if (bySign)
        QCOMPARE(QByteArray(buf, n), negatedByNumber(text));
}

void TstNumberText::negatingEveryWrittenAmount()
{
    // Every amount the binding writes, negated by its sign or by its number,
    // reads the same; most take the sign.
    std::mt19937_64 rng(11);
    // Amounts up to ±999999999.99, so the written texts stay within 15 digits.
    std::uniform_int_distribution<std::int64_t> cents(-99999999999, 99999999999);
    std::uniform_real_distribution<double> any(-1e4, 1e4);
    int bySign = 0;
    for (int i = 0; i < 100000; ++i) {
        // Two texts per iteration, 200000 in all.
        for (double v : {double(cents(rng)) / 100, any(rng)}) {
            const QByteArray text = written(v);
            char buf[40];
            const int n = negatedTextUtf8(QByteArrayView(text), buf);
            if (n < 0)
                continue;
            ++bySign;
            if (QByteArray(buf, n) != negatedByNumber(text))
                QFAIL(qPrintable(QString("%1 negated to %2").arg(QString::fromLatin1(text), QString::fromLatin1(buf, n))));
        }
    }
    // More than half of the 200000 texts must take the sign path.
    QVERIFY(bySign > 100000);
}

QTEST_GUILESS_MAIN(TstNumberText)
#include "tst_numbertext.moc"
