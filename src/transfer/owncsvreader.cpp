// Our own CSV, as the export writes it: column for column.
#include "fields.h"
#include "owncsv.h"
#include "readers.h"
#include "transfertexts.h"

#include "data/numbertext.h"

namespace velmora::transfer {

bool needsFormulaGuard(QStringView text)
{
    if (text.isEmpty())
        return false;
    const char16_t c = text.front().unicode();
    // An apostrophe is guarded too, so the round trip is exact: "=A1" is written as '=A1 and read
    // back as =A1, and 'x is written as ''x and read back as 'x.
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r' || c == u'\'';
}

QString withoutFormulaGuard(const QString &text)
{
    // Only an apostrophe followed by a character that needs the guard is removed, so a field such
    // as 'abc, which the export would not have guarded, stays as it is.
    if (text.size() >= 2 && text.front() == u'\'' && needsFormulaGuard(QStringView(text).sliced(1)))
        return text.sliced(1);
    return text;
}

Bill readOwnCsv(QByteArrayView text)
{
    Bill bill;
    bill.format = BillFormat::OwnCsv;
    RecordReader reader(text, ',', false);
    Record rec;
    // The fields are joined back with commas and must match the header exactly, so a reordered or
    // renamed header fails.
    if (!reader.next(rec) || rec.fields.join(u',') != QString::fromUtf8(kOwnCsvHeader)) {
        bill.error = QString::fromUtf16(texts::kNoHeader).arg(formatName(BillFormat::OwnCsv), QString::fromUtf8(kOwnCsvHeader));
        return bill;
    }
    while (reader.next(rec)) {
        // A record made of one empty field is a blank line.
        if (rec.fields.size() == 1 && rec.fields.front().isEmpty())
            continue;
        if (rec.openQuote) {
            bill.skipped.append({rec.line, SkipKind::Unparsed, QString::fromUtf16(texts::kReasonOpenQuote)});
            continue;
        }
        // Exactly six fields are required, one for each header column.
        if (rec.fields.size() != 6) {
            bill.skipped.append({rec.line, SkipKind::Unparsed,
                                 QString::fromUtf16(texts::kReasonShortRow).arg(rec.fields.size()).arg(6)});
            continue;
        }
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
        // Only columns 1, 4 and 5 have the guard removed; column 0 is not read, and columns 2 and
        // 3 were parsed above.
        row.entry = {withoutFormulaGuard(rec.fields.at(1)), *amount, ledgerDate(*date), withoutFormulaGuard(rec.fields.at(4)),
                     withoutFormulaGuard(rec.fields.at(5))};
        bill.rows.append(row);
    }
    return bill;
}

} // namespace velmora::transfer
