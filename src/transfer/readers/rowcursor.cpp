/*
 * Feeds worksheet rows to the readers as Records shaped like the text reader's, with pad
 * characters trimmed the same way. A cursor can hand off the later half of its remaining rows so
 * that another thread can read it. The split threshold is one shared atomic, so tests can lower it
 * while readers run on other threads.
 */
#include "rowcursor.h"

#include <atomic>

namespace velmora::transfer {
namespace {

// Only these account types, compared case-insensitively, hold transactions that become entries;
// records under any other !Type, or before any !Type line, are reported as skipped by finish.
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

std::atomic<int> splitRows{kTableSplitRows};

} // namespace

void setTableSplitRows(int rows)
{
    splitRows = rows;
}

std::unique_ptr<RowCursor> TableRows::splitOffRest()
{
    const int left = end_ - row_;
    // Ranges of fewer than two rows, or fewer than the threshold, stay whole: with the default of
    // 20000, a range of 19999 rows is not split.
    if (left < 2 || left < splitRows)
        return nullptr;
    // For rows 100 to 200 (end exclusive), this cursor keeps 100–149 and the new one takes
    // 150–199. Both refer to the same table, so it must outlive both cursors.
    const int middle = row_ + left / 2;
    std::unique_ptr<RowCursor> rest(new TableRows(table_, middle, end_));
    end_ = middle;
    return rest;
}

bool TableRows::next(Record &out)
{
    if (row_ >= end_)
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
