/*
 * Checks ledger entries against an EntryFilter. The entry's cells arrive as UTF-8 byte views.
 * EntryMatcher turns the filter into bytes once: folded search text, kind texts, date bounds and a
 * trimmed, lower-cased group. After that, matches compares each entry by bytes without building a
 * QString. Search text and cells are folded alike: ASCII capitals become lower case and full-width
 * letters and digits become ASCII. parseAmountQuery turns the find bar's amount text into the
 * bounds a filter carries. matches writes to scratch_, so it is not const.
 */
#include "entrymatch.h"

#include "numbertext.h"

#include <cmath>
#include <cstring>

namespace velmora::data {
namespace {

bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
char asciiLower(char c) { return isAsciiUpper(c) ? char(c + ('a' - 'A')) : c; }

// The ASCII form of the full-width letter or digit whose UTF-8 starts at
// `p` (three bytes available), or 0.
char halfWidth(const unsigned char *p)
{
    // Each full-width form handled here shares this lead byte. The second byte picks the digit or
    // letter range, and the third gives the offset from '0' or 'a'. Both letter ranges land on
    // lower case.
    if (p[0] != 0xEF)
        return 0;
    if (p[1] == 0xBC) {
        if (p[2] >= 0x90 && p[2] <= 0x99)
            return char('0' + (p[2] - 0x90));
        if (p[2] >= 0xA1 && p[2] <= 0xBA)
            return char('a' + (p[2] - 0xA1));
    } else if (p[1] == 0xBD && p[2] >= 0x81 && p[2] <= 0x9A) {
        return char('a' + (p[2] - 0x81));
    }
    return 0;
}

// True when folding would change `utf8`.
bool needsFolding(QByteArrayView utf8)
{
    // Any such lead byte counts, even one halfWidth then leaves alone. This may fold when nothing
    // changes, but it never skips a cell that needs folding.
    for (char c : utf8)
        if (isAsciiUpper(c) || static_cast<unsigned char>(c) == 0xEF)
            return true;
    return false;
}

bool contains(QByteArrayView hay, QByteArrayView needle)
{
    if (needle.isEmpty())
        return true;
    // An empty cell may have no storage at all: memmem must never see its null.
    if (hay.size() < needle.size())
        return false;
    return ::memmem(hay.data(), std::size_t(hay.size()), needle.data(), std::size_t(needle.size())) != nullptr;
}

// `cell` without blanks, tabs and ideographic spaces at either end.
QByteArrayView trimmedGroup(QByteArrayView cell)
{
    static const char ideographic[] = "\xE3\x80\x80";
    for (;;) {
        // Loops until neither end changes, so an all-blank cell ends empty.
        if (cell.startsWith(' ') || cell.startsWith('\t'))
            cell = cell.sliced(1);
        else if (cell.startsWith(QByteArrayView(ideographic, 3)))
            cell = cell.sliced(3);
        else if (cell.endsWith(' ') || cell.endsWith('\t'))
            cell.chop(1);
        else if (cell.endsWith(QByteArrayView(ideographic, 3)))
            cell.chop(3);
        else
            return cell;
    }
}

std::optional<double> amountOf(QString part)
{
    // Only one sign is dropped, so "--5" fails the first-character test below.
    if (part.startsWith(u'-') || part.startsWith(u'+'))
        part.remove(0, 1);
    if (part.isEmpty() || !(part[0].isDigit() || part[0] == u'.'))
        return std::nullopt;
    const auto v = parseDecimal(part);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return std::fabs(*v);
}

} // namespace

void foldUtf8(QByteArrayView utf8, QByteArray &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Needs two bytes after the lead, as halfWidth reads three. A lead byte near the end is
        // copied unchanged.
        if (p[i] == 0xEF && i + 2 < n) {
            if (const char c = halfWidth(p + i)) {
                out.append(c);
                i += 2;
                continue;
            }
        }
        out.append(asciiLower(char(p[i])));
    }
}

QByteArray foldedUtf8(const QString &text)
{
    QByteArray out;
    foldUtf8(text.toUtf8(), out);
    return out;
}

AmountQuery parseAmountQuery(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        char16_t u = c.unicode();
        // Full-width digits, '~', '-' and ',' are read as their ASCII forms.
        if (u >= 0xFF01 && u <= 0xFF5E) // full-width ASCII forms
            u = char16_t(u - 0xFEE0);
        // Separators are dropped, so "1,000" reads 1000 and "10 - 20" reads "10-20".
        if (u == u' ' || u == u'\t' || u == 0x3000 || u == u',')
            continue;
        s.append(QChar(u));
    }
    AmountQuery q;
    if (s.isEmpty())
        return q;
    // The joint: a "~", or a "-" after the first amount's own sign and not
    // in an exponent.
    qsizetype joint = s.indexOf(u'~');
    // For example, "10-20" joins at index 2. "-10--20" joins at index 3 and gives 10 and 20. In
    // "1e-3" the '-' follows 'e', so there is no joint.
    if (joint < 0) {
        for (qsizetype i = 1; i < s.size(); ++i) {
            if (s[i] == u'-' && s[i - 1] != u'e' && s[i - 1] != u'E' && s[i - 1] != u'-' && s[i - 1] != u'+') {
                joint = i;
                break;
            }
        }
    }
    std::optional<double> a, b;
    if (joint < 0) {
        // A single amount gives equal bounds, an exact match.
        a = b = amountOf(s);
    } else {
        a = amountOf(s.left(joint));
        b = amountOf(s.mid(joint + 1));
    }
    // If either side fails, the whole query is invalid and q keeps no bounds.
    if (!a || !b) {
        q.valid = false;
        return q;
    }
    // Order does not matter: "20~10" gives min 10 and max 20.
    q.min = std::min(*a, *b);
    q.max = std::max(*a, *b);
    return q;
}

// For a default filter, matches returns true without reading a cell.
EntryMatcher::EntryMatcher(const EntryFilter &filter)
    : passesAll_(filter.isEmpty()),
      text_(foldedUtf8(filter.text)),
      min_(filter.amountMin),
      max_(filter.amountMax),
      from_(filter.from.toUtf8()),
      to_(filter.to.toUtf8()),
      groupBy_(filter.groupBy)
{
    for (const QString &k : filter.kinds)
        kinds_.append(k.toUtf8());
    if (groupBy_ != EntryGroupBy::None) {
        const QByteArray g = filter.group.toUtf8();
        // Lower-cased once here, so sameGroup folds only the cell's side.
        for (char c : trimmedGroup(g))
            group_.append(asciiLower(c));
    }
}

bool EntryMatcher::containsText(QByteArrayView cell)
{
    // A cell with no capital and no full-width lead byte is searched as it stands, with no copy.
    if (!needsFolding(cell))
        return contains(cell, text_);
    scratch_.clear();
    foldUtf8(cell, scratch_);
    return contains(scratch_, text_);
}

bool EntryMatcher::sameGroup(QByteArrayView cell) const
{
    const QByteArrayView t = trimmedGroup(cell);
    if (t.size() != group_.size())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (asciiLower(t[i]) != group_[i])
            return false;
    return true;
}

bool EntryMatcher::matches(const EntryCells &e)
{
    if (passesAll_)
        return true;
    if (!kinds_.isEmpty()) {
        bool any = false;
        for (const QByteArray &k : kinds_)
            any = any || QByteArrayView(k) == e.kind;
        if (!any)
            return false;
    }
    // The dates are compared as bytes, giving the half-open range [from, to). This holds because
    // the fixed-width format sorts by bytes in time order.
    if (!from_.isEmpty() && e.date < QByteArrayView(from_))
        return false;
    if (!to_.isEmpty() && !(e.date < QByteArrayView(to_)))
        return false;
    if (groupBy_ == EntryGroupBy::Place && !sameGroup(e.place))
        return false;
    if (groupBy_ == EntryGroupBy::Title && !sameGroup(e.title))
        return false;
    // A money cell that does not parse fails any amount bound. The sign is ignored, as in the
    // query.
    if (min_ || max_) {
        const auto v = parseDecimal(e.money);
        if (!v)
            return false;
        const double a = std::fabs(*v);
        if ((min_ && a < *min_) || (max_ && a > *max_))
            return false;
    }
    // Runs only for entries that passed every other test. An entry matches if either its title or
    // its place holds the text.
    if (!text_.isEmpty() && !containsText(e.title) && !containsText(e.place))
        return false;
    return true;
}

} // namespace velmora::data
