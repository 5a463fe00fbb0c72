#include "exportrow.h"

#include "readers/owncsv.h"

#include "data/numbertext.h"
#include "data/sqlitehandles.h"

#include <QString>
#include <charconv>
#include <cstring>

namespace velmora::transfer {
namespace {

QByteArrayView columnBytes(sqlite3_stmt *st, int c)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    return p ? QByteArrayView(p, sqlite3_column_bytes(st, c)) : QByteArrayView();
}

// True when `v` is UTF-8 without a NUL. Every text is looked at, so the
// common cases (ASCII, the three-byte forms of Chinese) are read here and
// only the rest is left to Qt's full check.
bool cleanUtf8(QByteArrayView v)
{
    const auto *p = reinterpret_cast<const uchar *>(v.data());
    const auto *const end = p + v.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            if (c == 0)
                return false;
            ++p;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
                return false;
            p += 3;
        } else {
            const QByteArrayView rest(p, end - p);
            return rest.isValidUtf8() && std::memchr(p, 0, size_t(rest.size())) == nullptr;
        }
    }
    return true;
}


// A text cell as RFC 4180 quotes it, with the formula guard in front when
// a spreadsheet could run it.
void appendCsvText(QByteArray &out, QByteArrayView v)
{
    // Most texts start with a letter or a Chinese character: only a first
    // byte that may begin a blank or a sign is looked at further.
    const quint8 first = v.isEmpty() ? 0 : quint8(v.front());
    const bool guard = (first < 0x80 ? std::strchr(" \t\r=+-@'", first) != nullptr && first != 0
                                     : first == 0xC2 || first == 0xE3 || first == 0xEF)
        && needsFormulaGuardUtf8(v);
    bool quote = false;
    for (char c : v)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        if (guard)
            out += '\'';
        out += v;
        return;
    }
    out += '"';
    if (guard)
        out += '\'';
    for (char c : v) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendNumber(QByteArray &out, double v)
{
    char buf[40];
    out.append(buf, data::numberTextUtf8(v, buf));
}

// QIF is one field a line: a line break inside a text becomes a blank.
void appendQifLine(QByteArray &out, char code, QByteArrayView v)
{
    out += code;
    for (char c : v)
        out += (c == '\n' || c == '\r') ? ' ' : c;
    out += '\n';
}

} // namespace

QByteArrayView ExportRow::text(sqlite3_stmt *st, int c)
{
    const QByteArrayView v = columnBytes(st, c);
    if (cleanUtf8(v))
        return v;
    repaired_ = true;
    QString s = QString::fromUtf8(v); // each sequence that is no UTF-8 becomes U+FFFD
    s.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    QByteArray &slot = slots_[c];
    slot = s.toUtf8();
    return slot;
}

// The amount as the ledger holds it: a number as the program writes
// numbers (an infinite one as "1.#INF", which the import reports as a bad
// row); a text that is no number as that text, so that the import reports
// it too, instead of the export turning it into 0.
void ExportRow::appendCsvAmount(QByteArray &out, sqlite3_stmt *st)
{
    const int type = sqlite3_column_type(st, 2);
    if (type == SQLITE_NULL)
        return;
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        const QByteArrayView v = text(st, 2);
        if (!data::parseDecimal(v)) {
            appendCsvText(out, v);
            return;
        }
    }
    appendNumber(out, sqlite3_column_double(st, 2));
}

void ExportRow::appendCsv(QByteArray &out, sqlite3_stmt *st)
{
    repaired_ = false;
    char id[24];
    out.append(id, std::to_chars(id, id + sizeof id, sqlite3_column_int64(st, 0)).ptr - id);
    out += ',';
    appendCsvText(out, text(st, 1));
    out += ',';
    appendCsvAmount(out, st);
    out += ',';
    appendCsvText(out, text(st, 3));
    out += ',';
    appendCsvText(out, text(st, 4));
    out += ',';
    appendCsvText(out, text(st, 5));
    out += "\r\n";
}

void ExportRow::appendQif(QByteArray &out, sqlite3_stmt *st)
{
    repaired_ = false;
    const QByteArrayView date = text(st, 3);
    out += 'D';
    if (date.size() >= 10) {
        out += date.sliced(5, 2);
        out += '/';
        out += date.sliced(8, 2);
        out += '/';
        out += date.sliced(0, 4);
    }
    out += '\n';
    const QByteArrayView kind = text(st, 5);
    const int type = sqlite3_column_type(st, 2);
    const QByteArrayView amountText = type == SQLITE_TEXT || type == SQLITE_BLOB ? text(st, 2) : QByteArrayView();
    if (!amountText.isNull() && !data::parseDecimal(amountText)) {
        appendQifLine(out, 'T', amountText);
    } else {
        double amount = sqlite3_column_double(st, 2);
        if (kind == QByteArrayView("支出"))
            amount = -amount;
        out += 'T';
        appendNumber(out, amount);
        out += '\n';
    }
    appendQifLine(out, 'P', text(st, 1));
    appendQifLine(out, 'M', text(st, 4));
    appendQifLine(out, 'L', kind);
    out += "^\n";
}

} // namespace velmora::transfer
