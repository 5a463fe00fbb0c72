/*
 * Builds the program's statements by joining fixed SQL pieces with the caller's values. Text
 * values pass through quoted(), while amounts and entry numbers go in bare and are checked
 * afterwards by withNumbers; its refusal text marks a statement that must not be sent. Update and
 * delete statements also carry a noRowText that describes the failure when no row changes. The
 * view and sum builders return fixed texts unchanged, and rangeView puts two dates in yyyy-M-d
 * form between its pieces.
 */
#include "statements.h"

#include "amountlimit.h"
#include "sqltexts.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace velmora::data {
namespace {

// Wraps a UTF-16 SQL piece in a QString, so pieces and values can be joined with +.
QString s(const char16_t *piece) { return QString::fromUtf16(piece); }

// A shortened copy of what was typed, for a message.
QString shownInput(const QString &text)
{
    // Keeps 40 characters: a 45-character input shows its first 40 followed by one ellipsis.
    QString shown = text.left(40);
    if (text.size() > 40)
        shown += u'…';
    // A NUL is written out as \0, so it stays visible in the message box.
    shown.replace(QChar(u'\0'), QStringLiteral("\\0"));
    return shown;
}

// The refusal of a number field.
QString numberRefusal(const QString &field, const QString &text)
{
    return QStringLiteral("%1“%2”不是有效的数字，数据没有保存。").arg(field, shownInput(text));
}

Statement withNumbers(const QString &text, const QString &amount, const QString *id)
{
    Statement st(text);
    // The checks run in order and the first failure wins. A malformed amount is named before an
    // unstorable one, and the entry number is checked only when the amount passed. The statement
    // text is built either way; only refusal decides whether it is sent.
    if (!isPlainNumber(amount))
        st.refusal = numberRefusal(QStringLiteral("金额"), amount);
    else if (!isStorableAmount(amount.trimmed().toDouble()))
        st.refusal = QStringLiteral("金额“%1”太大，帐本只能保存绝对值小于 1000000000000000（10 的 15 次方）的金额，数据没有保存。")
                         .arg(shownInput(amount));
    else if (id && !isPlainNumber(*id))
        st.refusal = numberRefusal(QStringLiteral("编号"), *id);
    return st;
}

} // namespace

QString quoted(const QString &value)
{
    QString v = value;
    // Only doubles apostrophes and adds no surrounding quotes itself, so it's becomes it''s.
    v.replace(u'\'', QStringLiteral("''"));
    return v;
}

bool isPlainNumber(const QString &text)
{
    // Accepts forms such as 5, 5., .5 and -1e3, with blanks at either end. A lone sign, a lone
    // point, or two numbers separated by a blank fail here.
    static const QRegularExpression pattern(
        QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)? *$"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return false; // out of range
    // Subnormal results such as 1e-320 are refused, as are infinities and NaN.
    const int kind = std::fpclassify(v);
    return kind == FP_ZERO || kind == FP_NORMAL;
}

QString canonicalDateTime(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace statements {

Statement signIn(const QString &user, const QString &scrambledPwd)
{
    return s(sql::kSignInHead) + quoted(user) + s(sql::kSignInMid) + quoted(scrambledPwd) + s(sql::kSignInTail);
}

Statement changePassword(const QString &scrambledNewPwd, const QString &user)
{
    return s(sql::kChangePwdHead) + quoted(scrambledNewPwd) + s(sql::kChangePwdMid) + quoted(user)
        + s(sql::kChangePwdTail);
}

Statement insertEntry(const QString &title, const QString &amount, const QString &date, const QString &place,
                      const QString &kind)
{
    const QString text = s(sql::kInsertHead) + quoted(title) + s(sql::kInsertAfterTitle) + amount
        + s(sql::kInsertAfterAmount) + quoted(date) + s(sql::kInsertAfterDate) + quoted(place)
        + s(sql::kInsertAfterPlace) + quoted(kind) + s(sql::kInsertTail);
    return withNumbers(text, amount, nullptr);
}

Statement updateEntry(const QString &title, const QString &amount, const QString &date, const QString &place,
                      const QString &kind, const QString &id)
{
    const QString text = s(sql::kUpdateHead) + quoted(title) + s(sql::kUpdateAfterTitle) + amount
        + s(sql::kUpdateAfterAmount) + quoted(date) + s(sql::kUpdateAfterDate) + quoted(place)
        + s(sql::kUpdateAfterPlace) + quoted(kind) + s(sql::kUpdateAfterKind) + id;
    Statement st = withNumbers(text, amount, &id);
    // The entry number is trimmed for the message, so " 7 " is shown as 7.
    st.noRowText = QStringLiteral("没有找到编号为 %1 的帐目，它可能已被删除，修改没有保存。").arg(shownInput(id.trimmed()));
    return st;
}

Statement deleteEntry(const QString &id)
{
    Statement st(s(sql::kDeleteHead) + id);
    if (!isPlainNumber(id))
        st.refusal = numberRefusal(QStringLiteral("编号"), id);
    st.noRowText = QStringLiteral("没有找到编号为 %1 的帐目，它可能已被删除。").arg(shownInput(id.trimmed()));
    return st;
}

Statement todayView() { return sql::kTodayView; }
Statement allView() { return sql::kAllView; }

Statement rangeView(const QDate &first, const QDate &dayAfterLast)
{
    const QString fmt = QStringLiteral("yyyy-M-d");
    // Month and day are written without padding in this form.
    return s(sql::kRangeHead) + first.toString(fmt) + s(sql::kRangeMid) + dayAfterLast.toString(fmt)
        + s(sql::kRangeTail);
}

Statement debtsView() { return sql::kDebtsView; }
Statement incomeExists() { return sql::kIncomeExists; }
Statement expenseExists() { return sql::kExpenseExists; }
Statement incomeSum() { return sql::kIncomeSum; }
Statement expenseSum() { return sql::kExpenseSum; }

} // namespace statements
} // namespace velmora::data
