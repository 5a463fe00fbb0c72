/*
 * Turns bill text into fields and values. RecordReader walks UTF-8 bytes one record at a time,
 * splitting on a single delimiter, honouring quotes and tracking line numbers. The free functions
 * parse amounts with either decimal mark and dates in compact, year-first, month-first or
 * day-first forms. decimalMarkOf and dateOrderOf judge a sample cell and yield the DecimalMark and
 * DateOrder values that parseAmount and parseDate take. Each parser returns nothing rather than
 * guessing when a text does not fit.
 */
#include "fields.h"

#include "data/amountlimit.h"
#include "data/numbertext.h"

namespace velmora::transfer {
namespace {

// The padding the payment apps put around cells: blank, tab, no-break space U+00A0 and ideographic
// space U+3000.
bool isPad(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000) || c == QChar(0xA0); }

} // namespace

// owned_ is declared before text_, so it is filled before text_ is set to view it. The delimiter
// is narrowed to one byte, so only an ASCII delimiter can match.
RecordReader::RecordReader(QStringView text, QChar delimiter, bool trim)
    : owned_(text.toUtf8()), text_(owned_), delim_(char(delimiter.unicode())), trim_(trim)
{
}

// Nothing is copied: the caller's bytes must outlive the reader.
RecordReader::RecordReader(QByteArrayView utf8, char delimiter, bool trim)
    : text_(utf8), delim_(delimiter), trim_(trim)
{
}

namespace {

// The length of the padding at `i` of UTF-8 text: a blank, a tab, U+00A0
// or U+3000; 0 when none starts there.
int padAt(QByteArrayView t, qsizetype i)
{
    const char c = t[i];
    if (c == ' ' || c == '\t')
        return 1;
    // These bytes are the UTF-8 forms of U+00A0 and U+3000. The length checks keep a sequence cut
    // off at the end of the text from being read past.
    if (c == '\xC2' && i + 1 < t.size() && t[i + 1] == '\xA0')
        return 2;
    if (c == '\xE3' && i + 2 < t.size() && t[i + 1] == '\x80' && t[i + 2] == '\x80')
        return 3;
    return 0;
}

QByteArrayView trimPads(QByteArrayView f)
{
    while (!f.isEmpty()) {
        const int n = padAt(f, 0);
        if (n == 0)
            break;
        f = f.sliced(n);
    }
    while (!f.isEmpty()) {
        if (f.back() == ' ' || f.back() == '\t')
            f.chop(1);
        else if (f.endsWith("\xC2\xA0"))
            f.chop(2);
        else if (f.endsWith("\xE3\x80\x80"))
            f.chop(3);
        else
            break;
    }
    return f;
}

} // namespace

bool RecordReader::next(Record &out)
{
    const qsizetype n = text_.size();
    // Only an exhausted text ends reading, so a text ending in a line break yields no empty record
    // after it.
    if (pos_ >= n)
        return false;
    out.line = line_;
    out.fields.clear();
    out.openQuote = false;
    QByteArray field;
    qsizetype i = pos_;
    const auto endOfField = [&](qsizetype from) {
        while (from < n && text_[from] != delim_ && text_[from] != '\n' && text_[from] != '\r')
            ++from;
        return from;
    };
    for (;;) {
        // One field starts at i.
        const qsizetype start = i;
        // Leading pads are skipped only to see whether a quote follows. An unquoted field is cut
        // from `start`, so trimPads removes those pads instead.
        if (trim_)
            while (i < n) {
                const int pad = padAt(text_, i);
                if (pad == 0)
                    break;
                i += pad;
            }
        if (i < n && text_[i] == '"') {
            ++i;
            field.clear();
            for (;;) {
                if (i >= n) {
                    out.openQuote = true;
                    break;
                }
                // Up to the next quote in one piece.
                qsizetype q = text_.sliced(i).indexOf('"');
                const qsizetype stop = q < 0 ? n : i + q;
                const QByteArrayView piece = text_.sliced(i, stop - i);
                line_ += int(piece.count('\n'));
                field += piece;
                i = stop;
                // No closing quote: control goes back to the loop head, which marks openQuote and
                // ends the field.
                if (i >= n)
                    continue;
                // A doubled quote stands for one quote and the field goes on, so "a""b" gives a"b.
                if (i + 1 < n && text_[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            // What stands between the closing quote and the delimiter is
            // padding (or, in a sloppy file, more of the field).
            const qsizetype rest = i;
            i = endOfField(i);
            const QByteArrayView tail = text_.sliced(rest, i - rest);
            field += trim_ ? trimPads(tail) : tail;
            out.fields << QString::fromUtf8(field);
        } else {
            i = endOfField(start);
            const QByteArrayView f = text_.sliced(start, i - start);
            out.fields << QString::fromUtf8(trim_ ? trimPads(f) : f);
        }
        // A delimiter always starts another field, so "a," gives two fields, the second empty.
        if (i < n && text_[i] == delim_) {
            ++i;
            continue;
        }
        // End of the record: a line end or the end of the text.
        if (i < n && text_[i] == '\r')
            ++i;
        if (i < n && text_[i] == '\n')
            ++i;
        out.lastLine = line_;
        // An open quote ran to the end of the text: a final line break
        // ends the last line, it starts no new one.
        if (out.openQuote && text_.endsWith('\n') && out.lastLine > out.line)
            --out.lastLine;
        ++line_;
        break;
    }
    pos_ = i;
    return true;
}

// Splits on LF only, dropping one CR before it, so "a\r\nb\n" gives "a" and "b". A trailing line
// break adds no empty line, and an empty text gives no lines.
QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'\n') {
            qsizetype end = i;
            if (end > start && text[end - 1] == u'\r')
                --end;
            lines << text.sliced(start, end - start);
            start = i + 1;
        }
    }
    if (start < n) {
        QStringView last = text.sliced(start);
        if (last.endsWith(u'\r'))
            last.chop(1);
        lines << last;
    }
    return lines;
}

std::optional<double> parseAmount(QStringView text, DecimalMark mark)
{
    const char decimal = mark == DecimalMark::Comma ? ',' : '.';
    const char group = mark == DecimalMark::Comma ? '.' : ',';
    QByteArray plain;
    plain.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Yuan signs (half- and full-width) and pads may stand anywhere and are dropped; any other
        // non-ASCII character refuses the amount.
        if (u == u'¥' || u == u'￥' || isPad(c))
            continue;
        if (u >= 0x80)
            return std::nullopt;
        plain += char(u);
    }
    // Only one leading plus is dropped; a leading minus stays and is counted as the sign below.
    if (plain.startsWith('+'))
        plain.remove(0, 1);
    if (plain.isEmpty())
        return std::nullopt;
    // Only plain decimals: no hex, no "inf", no exponent a bill never writes.
    for (char c : plain)
        if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == 'e' || c == 'E'))
            return std::nullopt;
    // The whole part may be grouped by threes; the rest may not.
    const qsizetype sign = plain.startsWith('-') ? 1 : 0;
    const qsizetype point = plain.indexOf(decimal);
    if (point >= 0 && plain.indexOf(decimal, point + 1) >= 0)
        return std::nullopt;
    const qsizetype wholeEnd = point >= 0 ? point : plain.size();
    QByteArray digits = plain.left(sign);
    // For "-1,234.56" with a point, the whole part "1,234" splits into "1" and "234", giving
    // "-1234.56". For "2.500,00" with a comma, the result is "2500.00".
    if (plain.indexOf(group, sign) >= 0) {
        const QByteArray whole = plain.mid(sign, wholeEnd - sign);
        const QList<QByteArray> groups = whole.split(group);
        // The first group holds 1 to 3 digits and each later group exactly 3, so "1,2,3" and
        // ",123" fail.
        if (groups.front().isEmpty() || groups.front().size() > 3)
            return std::nullopt;
        for (const QByteArray &g : groups) {
            if (&g != &groups.front() && g.size() != 3)
                return std::nullopt;
            for (char c : g)
                if (c < '0' || c > '9')
                    return std::nullopt;
            digits += g;
        }
        // A group separator after the decimal mark, as in "1.5,0" with a point, refuses the
        // amount.
        if (plain.indexOf(group, wholeEnd) >= 0)
            return std::nullopt;
    } else {
        // Without separators, the whole part is copied as it stands and parseDecimal judges it.
        digits += plain.mid(sign, wholeEnd - sign);
    }
    // The decimal mark is rewritten as a point, whichever mark the bill used.
    if (point >= 0)
        digits += '.' + plain.mid(point + 1);
    const auto v = data::parseDecimal(QByteArrayView(digits));
    // Infinite results are refused here; the ledger's own size limit is left to amountTooLarge.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

std::optional<DecimalMark> decimalMarkOf(QStringView text)
{
    const qsizetype comma = text.lastIndexOf(u','), point = text.lastIndexOf(u'.');
    // With both marks present, the last one is the decimal mark, as in "1.234,56" or "1,234.56".
    if (comma >= 0 && point >= 0)
        return comma > point ? DecimalMark::Comma : DecimalMark::Point;
    const QChar mark = comma >= 0 ? u',' : u'.';
    const qsizetype at = comma >= 0 ? comma : point;
    if (at < 0)
        return std::nullopt;
    if (text.count(mark) > 1) // only a thousands separator repeats
        return mark == u',' ? DecimalMark::Point : DecimalMark::Comma;
    // Counts the digits right after a single mark: "12,50" has 2, so the comma is decimal, while
    // exactly 3 proves nothing.
    int after = 0;
    for (qsizetype i = at + 1; i < text.size() && text[i].isDigit(); ++i)
        ++after;
    if (after == 3)
        return std::nullopt; // "1,234": a thousand, or one and a bit
    return mark == u',' ? DecimalMark::Comma : DecimalMark::Point;
}

std::optional<DateOrder> dateOrderOf(QStringView text)
{
    // Only the first two runs of ASCII digits are read, and a run longer than 8 digits means no
    // order at all.
    int nums[2] = {0, 0};
    int digits[2] = {0, 0};
    int count = 0;
    bool in = false;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 0x80) {
            if (!in) {
                if (count == 2)
                    break;
                ++count;
                in = true;
            }
            nums[count - 1] = nums[count - 1] * 10 + (c.unicode() - u'0');
            if (++digits[count - 1] > 8)
                return std::nullopt;
        } else {
            in = false;
            if (count == 2)
                break;
        }
    }
    // A first run of 4 or more digits is a year, even when no second number follows.
    if (count >= 1 && digits[0] >= 4)
        return DateOrder::YearFirst;
    if (count < 2)
        return std::nullopt;
    // A first number from 13 to 31 can only be a day, as in "25/12/2024". "12/25/2024" gives month
    // first, and two numbers of at most 12 prove nothing.
    if (nums[0] > 12 && nums[0] <= 31 && nums[1] <= 12)
        return DateOrder::DayFirst;
    if (nums[1] > 12 && nums[1] <= 31 && nums[0] <= 12)
        return DateOrder::MonthFirst;
    return std::nullopt;
}

bool amountTooLarge(double value) { return !data::isStorableAmount(value); }

std::optional<QDateTime> parseDate(QStringView text, DateOrder order)
{
    qint64 nums[6] = {0, 0, 0, 0, 0, 0};
    int digits[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    bool inNumber = false;
    // Reads up to six digit runs, each at most 14 digits so that the qint64 cannot overflow. Any
    // character outside the listed separators refuses the text.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            if (!inNumber) {
                if (count == 6)
                    return std::nullopt;
                ++count;
                inNumber = true;
            }
            if (++digits[count - 1] > 14)
                return std::nullopt;
            nums[count - 1] = nums[count - 1] * 10 + (u - u'0');
        } else {
            inNumber = false;
            if (!(isPad(c) || u == u'-' || u == u'/' || u == u'.' || u == u':' || u == u'\'' || u == u'年'
                  || u == u'月' || u == u'日' || u == u'T' || u == u'时' || u == u'分' || u == u'秒'))
                return std::nullopt;
        }
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // A first run of 8 or 14 digits is a compact date; its digits are reread from the start of the
    // trimmed text.
    if (count >= 1 && (digits[0] == 8 || digits[0] == 14)) {
        // yyyyMMdd, optionally followed by a time or written as one run.
        const QString run = text.trimmed().left(digits[0]).toString();
        y = run.left(4).toInt();
        mo = run.mid(4, 2).toInt();
        d = run.mid(6, 2).toInt();
        if (digits[0] == 14) {
            h = run.mid(8, 2).toInt();
            mi = run.mid(10, 2).toInt();
            s = run.mid(12, 2).toInt();
            if (count != 1)
                return std::nullopt;
        } else {
            // After an 8-digit date, the time has zero, two or three parts: "20260301 12:34"
            // works, but a lone hour does not.
            if (count != 1 && count != 3 && count != 4)
                return std::nullopt;
            // The remainder keeps a long number within int; QTime then rejects values out of
            // range.
            h = count > 1 ? int(nums[1] % 100000) : 0;
            mi = count > 2 ? int(nums[2] % 100000) : 0;
            s = count > 3 ? int(nums[3] % 100000) : 0;
        }
    } else {
        // Otherwise three date parts are needed, and a lone hour after them (four runs) is
        // refused.
        if (count < 3 || count == 4)
            return std::nullopt;
        for (int k = 0; k < 3; ++k)
            if (digits[k] > 4)
                return std::nullopt;
        // A 4-digit first part means year, month, day, whatever `order` says.
        if (digits[0] == 4) {
            y = int(nums[0]);
            mo = int(nums[1]);
            d = int(nums[2]);
        } else {
            // A date that does not start with a year cannot be year first, so that order falls
            // back to month first.
            if (order == DateOrder::YearFirst)
                order = DateOrder::MonthFirst;
            mo = int(order == DateOrder::DayFirst ? nums[1] : nums[0]);
            d = int(order == DateOrder::DayFirst ? nums[0] : nums[1]);
            y = int(nums[2]);
            // Short years pivot at 50: "3/1/26" is 2026-03-01, and "1.3.99" read day first is
            // 1999-03-01. A 3-digit year is refused.
            if (digits[2] <= 2)
                y += y >= 50 ? 1900 : 2000;
            else if (digits[2] != 4)
                return std::nullopt;
        }
        for (int k = 3; k < count; ++k)
            if (digits[k] > 2)
                return std::nullopt;
        h = count > 3 ? int(nums[3]) : 0;
        mi = count > 4 ? int(nums[4]) : 0;
        s = count > 5 ? int(nums[5]) : 0;
    }
    // Limits the year to those the ledger holds. QDate and QTime then reject values such as month
    // 13, 30 February or hour 25.
    if (y < 1601 || y > 9999)
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // As written, with no time zone: a local time would stat the zone file
    // on every row and shift times that a change to summer time skips.
    return QDateTime(date, time, Qt::UTC);
}

QString ledgerDate(const QDateTime &value) { return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Only a field that is exactly "/" counts as empty.
QString orEmpty(const QString &field) { return field == u"/" ? QString() : field; }

bool isPlaceholder(QStringView v)
{
    return v == u"-" || v == u"--" || v == u"---" || v == u"—" || v == u"——";
}

QString formatName(BillFormat format)
{
    switch (format) {
    case BillFormat::WeChat:
        return QStringLiteral("微信支付账单");
    case BillFormat::Alipay:
        return QStringLiteral("支付宝交易明细");
    case BillFormat::Delimited:
        return QStringLiteral("分隔文本（CSV）");
    case BillFormat::Qif:
        return QStringLiteral("QIF");
    case BillFormat::OwnCsv:
        return QStringLiteral("本程序导出的 CSV");
    case BillFormat::Bank:
        return QStringLiteral("银行明细");
    // Unknown, and any value outside the listed cases, leads to the fallback name.
    case BillFormat::Unknown:
        break;
    }
    return QStringLiteral("未知格式");
}

QString formatName(const Bill &bill)
{
    // A label set on the bill takes precedence over the format's generic name.
    return bill.formatLabel.isEmpty() ? formatName(bill.format) : bill.formatLabel;
}

} // namespace velmora::transfer
