/*
 * Rewrites one statement for SQLite in a single left-to-right pass, copying everything except date
 * syntax into a new buffer. Quoted texts and bracketed names are copied verbatim, and whole words
 * are copied in one step. #...# literals and Date() calls become quoted dates. A NUL, a comment or
 * a second statement stops the pass with an error. Only a completed pass fills sql, encoded as
 * UTF-8.
 */
#include "translate.h"

#include <QRegularExpression>

namespace velmora::data {
namespace {

// Letters, digits, '_' and '$' make up a word; the same test decides where a Date() call may
// begin.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// A date as the ledger stores it. Past 9999-12-31 nothing is stored, so the
// bound becomes the end of that last day, which still orders after every
// stored text.
QString dateLiteral(const QDate &d, const QTime &t = QTime(0, 0))
{
    // A five-digit year from a #...# literal, or Date() plus a large offset, lands here.
    if (d.year() > 9999)
        return QStringLiteral("'9999-12-31 24:00:00'");
    return u'\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + t.toString(QStringLiteral("HH:mm:ss")) + u'\'';
}

bool parseJetDate(const QString &body, QString *literal)
{
    // Takes a four- or five-digit year, a one- or two-digit month and day, and optional hours and
    // minutes with optional seconds. Blanks are allowed around the whole.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{4,5})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto m = pattern.match(body);
    if (!m.hasMatch())
        return false;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t = m.captured(4).isEmpty()
        ? QTime(0, 0)
        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    // QDate and QTime reject impossible values, so a 13th month, day 31 of a 30-day month or hour
    // 24 fails the literal instead of rolling over.
    if (!d.isValid() || !t.isValid())
        return false;
    *literal = dateLiteral(d, t);
    return true;
}

// Matches "Date ( )" at `i` (case-insensitive) and an optional "+ n" or
// "- n" after it; returns the length consumed, 0 when it is not Date().
qsizetype matchDateCall(const QString &s, qsizetype i, qint64 *days)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\Gdate\\s*\\(\\s*\\)(?:\\s*([+-])\\s*(\\d{1,7})(?![\\w.]))?"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(s, i, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch())
        return 0;
    *days = 0;
    if (!m.captured(2).isEmpty())
        *days = (m.captured(1) == u"-" ? -1 : 1) * m.captured(2).toLongLong();
    return m.capturedLength(0);
}

} // namespace

Translation translateJet(const QString &st, const QDate &today)
{
    Translation out;
    QString result;
    result.reserve(st.size() + 32);
    const qsizetype n = st.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = st.at(i);
        if (c == u'\0') {
            out.error = QStringLiteral("语句中含有不允许的空字符（U+0000），没有执行。");
            return out;
        }
        if (c == u'\'' || c == u'"' || c == u'[') {
            // Copy a quoted text or identifier verbatim, doubled quotes included.
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            for (;;) {
                // Reaching the end before the closing quote or bracket refuses the whole
                // statement.
                if (j >= n) {
                    out.error = QStringLiteral("语句中的引号没有闭合，没有执行。");
                    return out;
                }
                if (st.at(j) == u'\0') {
                    out.error = QStringLiteral("语句中含有不允许的空字符（U+0000），没有执行。");
                    return out;
                }
                if (st.at(j) == close) {
                    // Doubled quotes continue the text, as in 'it''s'. A bracketed name ends at
                    // its first ], since it has no doubling rule.
                    if (close != u']' && j + 1 < n && st.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            result += QStringView(st).mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // This also refuses two minus signs in a row outside quotes.
        if ((c == u'-' && i + 1 < n && st.at(i + 1) == u'-') || (c == u'/' && i + 1 < n && st.at(i + 1) == u'*')) {
            out.error = QStringLiteral("语句中不允许注释，没有执行。");
            return out;
        }
        if (c == u';') {
            // Only blanks and further semicolons may follow. The semicolon itself is not copied to
            // the result.
            for (qsizetype j = i + 1; j < n; ++j) {
                if (!st.at(j).isSpace() && st.at(j) != u';') {
                    out.error = QStringLiteral("一次只能执行一条语句，没有执行。");
                    return out;
                }
            }
            break; // a trailing ';' ends the one statement
        }
        if (c == u'#') {
            const qsizetype close = st.indexOf(u'#', i + 1);
            QString literal;
            if (close < 0 || !parseJetDate(st.mid(i + 1, close - i - 1), &literal)) {
                // The message quotes the literal up to its closing #, or the next 20 characters
                // when no # follows.
                out.error = QStringLiteral("语句中的日期无效：%1").arg(st.mid(i, close < 0 ? 20 : close - i + 1));
                return out;
            }
            result += literal;
            i = close + 1;
            continue;
        }
        // Whole words are consumed in one step, so a D is reached here only at the start of a
        // word; the check on the previous character keeps it that way.
        if ((c == u'D' || c == u'd') && (i == 0 || !isIdentChar(st.at(i - 1)))) {
            qint64 days = 0;
            if (const qsizetype len = matchDateCall(st, i, &days)) {
                result += dateLiteral(today.addDays(days));
                i += len;
                continue;
            }
        }
        if (isIdentChar(c)) {
            // Copy a whole word, so that "xDate()" is not taken for Date().
            qsizetype j = i;
            while (j < n && isIdentChar(st.at(j)))
                ++j;
            result += QStringView(st).mid(i, j - i);
            i = j;
            continue;
        }
        result += c;
        ++i;
    }
    out.sql = result.toUtf8();
    return out;
}

} // namespace velmora::data
