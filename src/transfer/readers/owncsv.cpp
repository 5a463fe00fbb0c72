// Our own CSV, as the export writes it: column for column.
#include "transfer/fields.h"
#include "owncsv.h"
#include "readers.h"
#include "transfer/transfertexts.h"

#include "data/numbertext.h"

namespace velmora::transfer {

namespace {

// Space, tab, no-break space and ideographic space.
bool isBlank(char32_t c) { return c == u' ' || c == u'\t' || c == 0xA0 || c == 0x3000; }

bool startsFormula(char32_t c)
{
    // =, +, - and @, and their full-width forms.
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == 0xFF1D || c == 0xFF0B || c == 0xFF0D
        || c == 0xFF20;
}

// The rule on code points, whichever encoding they are read from: `next`
// gives the following one, or 0 at the end.
template <typename Next>
bool guardedStart(Next next)
{
    // An empty text needs no guard. A first character that is tab, CR, apostrophe or a formula
    // sign needs it at once. Otherwise blanks are passed over, and the first other character
    // decides. "  =1" needs a guard; " 5" does not.
    char32_t c = next();
    if (c == 0)
        return false;
    if (c == u'\t' || c == u'\r' || c == u'\'' || startsFormula(c))
        return true;
    while (isBlank(c))
        c = next();
    return startsFormula(c);
}

} // namespace

bool needsFormulaGuard(QStringView text)
{
    qsizetype i = 0;
    // Feeds UTF-16 units. Each half of a surrogate pair is neither a blank nor a sign, so it
    // simply ends the look-ahead.
    return guardedStart([&]() -> char32_t { return i < text.size() ? text[i++].unicode() : 0; });
}

bool needsFormulaGuardUtf8(QByteArrayView text)
{
    // Only the blanks and signs of the rule matter, so a byte sequence
    // that is none of them ends the look-ahead as an ordinary character.
    qsizetype i = 0;
    return guardedStart([&]() -> char32_t {
        // Bytes past the end read as 0, so the multi-byte tests never index outside the view.
        const auto at = [&](qsizetype k) { return k < text.size() ? quint8(text[k]) : 0; };
        const quint8 b = at(i);
        if (i >= text.size() || b == 0)
            return 0;
        if (b < 0x80) {
            ++i;
            return b;
        }
        if (b == 0xC2 && at(i + 1) == 0xA0) {
            i += 2;
            return 0xA0;
        }
        if (b == 0xE3 && at(i + 1) == 0x80 && at(i + 2) == 0x80) {
            i += 3;
            return 0x3000;
        }
        // The full-width signs all share the lead bytes EF BC. The third byte less 0x80 is the
        // code point's low byte: 9D gives 0xFF00 + 0x1D = 0xFF1D.
        if (b == 0xEF && at(i + 1) == 0xBC) {
            const quint8 c = at(i + 2);
            if (c == 0x9D || c == 0x8B || c == 0x8D || c == 0xA0) {
                i += 3;
                return 0xFF00 + (c - 0x80);
            }
        }
        // Any other byte sequence returns U+FFFD and moves to the end, so the next call returns 0.
        i = text.size();
        return 0xFFFD;
    });
}

QString withoutFormulaGuard(const QString &text)
{
    // The apostrophe is removed only when the rest would itself need a guard. "'=SUM" becomes
    // "=SUM", and "'abc" is kept as written.
    if (text.size() >= 2 && text.front() == u'\'' && needsFormulaGuard(QStringView(text).sliced(1)))
        return text.sliced(1);
    return text;
}

Bill readOwnCsv(RowCursor &reader)
{
    Bill bill;
    bill.format = BillFormat::OwnCsv;
    Record rec;
    // The header must equal kOwnCsvHeader exactly once joined with commas, so any extra or
    // reordered column rejects the whole file.
    if (!reader.next(rec) || rec.fields.join(u',') != QString::fromUtf8(kOwnCsvHeader)) {
        bill.error = QString::fromUtf16(texts::kNoHeader).arg(formatName(BillFormat::OwnCsv), QString::fromUtf8(kOwnCsvHeader));
        return bill;
    }
    while (reader.next(rec)) {
        if (rec.fields.size() == 1 && rec.fields.front().isEmpty())
            continue;
        if (rec.openQuote) {
            bill.skipped.append({rec.line, SkipKind::Unparsed, QString::fromUtf16(texts::kReasonOpenQuote).arg(rec.line).arg(rec.lastLine - rec.line + 1)});
            continue;
        }
        // Exactly six fields. The entry is built from fields 1 to 5, in the order title, amount,
        // date, place, kind.
        if (rec.fields.size() != 6) {
            bill.skipped.append({rec.line, SkipKind::Unparsed,
                                 QString::fromUtf16(texts::kReasonShortRow).arg(rec.fields.size()).arg(6)});
            continue;
        }
        // Read with parseDecimal, not the delimited reader's choice of decimal mark. The amount is
        // checked before the date, so a row with both bad reports its amount.
        const auto amount = data::parseDecimal(rec.fields.at(2));
        if (!amount) {
            bill.skipped.append({rec.line, SkipKind::Unparsed, QString::fromUtf16(texts::kReasonBadAmount).arg(rec.fields.at(2))});
            continue;
        }
        if (amountTooLarge(*amount)) {
            bill.skipped.append({rec.line, SkipKind::Unparsed, QString::fromUtf16(texts::kReasonBigAmount).arg(rec.fields.at(2))});
            continue;
        }
        const auto date = parseDate(rec.fields.at(3));
        if (!date) {
            bill.skipped.append({rec.line, SkipKind::Unparsed, QString::fromUtf16(texts::kReasonBadDate).arg(rec.fields.at(3))});
            continue;
        }
        BillRow row;
        row.line = rec.line;
        row.entry = {withoutFormulaGuard(rec.fields.at(1)), *amount, ledgerDate(*date), withoutFormulaGuard(rec.fields.at(4)),
                     withoutFormulaGuard(rec.fields.at(5))};
        bill.rows.append(row);
    }
    return bill;
}

} // namespace velmora::transfer
