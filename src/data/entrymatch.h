#pragma once
// Whether one ledger entry passes an EntryFilter, on the entry's UTF-8
// texts as the grid holds them or a query returns them. Texts are compared
// folded: ASCII letters in lower case, the full-width letters and digits
// (U+FF10..FF19, U+FF21..FF3A, U+FF41..FF5A) as their ASCII forms; nothing
// else changes, so "%", "_", "\\", quotes and NUL match only themselves.
// A matcher keeps a scratch buffer: one matcher per thread.
#include "entryfilter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace velmora::data {

// `utf8` folded as above, appended to `out`.
void foldUtf8(QByteArrayView utf8, QByteArray &out);
// The same for a text, as UTF-8.
QByteArray foldedUtf8(const QString &text);

// What the find bar's amount field asks for: nothing (an empty field), one
// amount, or a range of two amounts joined by "-" or "~". Blanks and digit
// grouping commas are ignored, full-width digits and signs read as ASCII,
// and a sign before an amount is dropped (the grid shows an expense
// negated, the ledger stores it positive). Bounds come out in order.
struct AmountQuery {
    bool valid = true;
    std::optional<double> min;
    std::optional<double> max;
};
AmountQuery parseAmountQuery(const QString &text);

// The cells of one entry, UTF-8; the amount as the grid shows it (an
// expense negated) or as stored, the date "yyyy-MM-dd HH:mm:ss".
struct EntryCells {
    QByteArrayView title;
    QByteArrayView money;
    QByteArrayView date;
    QByteArrayView place;
    QByteArrayView kind;
};

class EntryMatcher {
public:
    explicit EntryMatcher(const EntryFilter &filter);

    // A filter that lets every entry through.
    bool passesAll() const { return passesAll_; }
    bool matches(const EntryCells &entry);

private:
    bool containsText(QByteArrayView cell);
    bool sameGroup(QByteArrayView cell) const;

    bool passesAll_ = true;
    QByteArray text_;  // folded
    QList<QByteArray> kinds_;
    std::optional<double> min_, max_;
    QByteArray from_, to_;
    EntryGroupBy groupBy_ = EntryGroupBy::None;
    QByteArray group_; // trimmed, ASCII lower case
    QByteArray scratch_;
};

} // namespace velmora::data
