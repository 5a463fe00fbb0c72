#include "rowcursor.h"

namespace velmora::transfer {
namespace {

bool isPad(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000) || c == QChar(0xA0); }

QString trimPads(QString s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isPad(s[b]))
        ++b;
    while (e > b && isPad(s[e - 1]))
        --e;
    return b == 0 && e == s.size() ? s : s.mid(b, e - b);
}

} // namespace

bool TableRows::next(Record &out)
{
    if (row_ >= table_.rowCount())
        return false;
    out.line = table_.line(row_);
    out.lastLine = table_.lastLine(row_);
    out.openQuote = table_.cutShort(row_);
    out.fields.clear();
    const int n = table_.cellCount(row_);
    for (int c = 0; c < n; ++c)
        out.fields << trimPads(table_.cell(row_, c));
    // An empty worksheet row reads like an empty text line.
    if (out.fields.isEmpty())
        out.fields << QString();
    ++row_;
    return true;
}

} // namespace velmora::transfer
