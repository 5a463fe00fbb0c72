/*
 * Holds bill rows as one fixed-size record per row plus a single UTF-8 buffer in which every row's
 * five texts follow one another. A record keeps the line, the channel flag, the amount and the end
 * offset of each text. A text begins where the field before it ends, or, for a row's title, where
 * the previous row's note ends. append encodes texts onto the buffer, and at rebuilds an ordinary
 * BillRow from the offsets.
 */
#include "billrows.h"

namespace velmora::transfer {

BillRows::BillRows(std::initializer_list<BillRow> rows)
{
    for (const BillRow &r : rows)
        append(r);
}

BillRows::BillRows(const QList<BillRow> &rows)
{
    reserve(rows.size());
    for (const BillRow &r : rows)
        append(r);
}

void BillRows::append(const BillRow &row)
{
    Packed p;
    p.line = row.line;
    p.otherChannel = row.otherChannel;
    p.amount = row.entry.amount;
    // The order here must match the Field enum, since text() finds a field's start from the end of
    // the field before it.
    const QString *texts[kFields] = {&row.entry.title, &row.entry.date, &row.entry.place, &row.entry.kind, &row.note};
    for (int f = 0; f < kFields; ++f) {
        text_ += texts[f]->toUtf8();
        // Ends are cumulative. On an empty buffer, a title "ab" and an empty date give ends 2 and
        // 2.
        p.ends[f] = quint32(text_.size());
    }
    rows_.push_back(p);
}

void BillRows::append(const BillRows &rows)
{
    // The texts as they stand, their ends moved past ours.
    const quint32 base = quint32(text_.size());
    // The other buffer is copied whole, and each of its ends is shifted by our length: with base
    // 100, an end of 7 becomes 107. The first appended title then begins at our last end, as
    // text() expects.
    text_ += rows.text_;
    rows_.reserve(rows_.size() + rows.rows_.size());
    for (Packed p : rows.rows_) {
        for (quint32 &end : p.ends)
            end += base;
        rows_.push_back(p);
    }
}

void BillRows::reserve(qsizetype rows, qsizetype textBytes)
{
    rows_.reserve(size_t(rows));
    if (textBytes > 0)
        text_.reserve(textBytes);
}

void BillRows::clear()
{
    text_.clear();
    rows_.clear();
}

QString BillRows::text(qsizetype i, Field f) const
{
    const Packed &p = rows_[size_t(i)];
    // Row 0's title begins at 0. Any other title begins at the previous row's note end. i must be
    // below size(), since nothing here checks it.
    quint32 begin = 0;
    if (f > 0)
        begin = p.ends[f - 1];
    else if (i > 0)
        begin = rows_[size_t(i) - 1].ends[kFields - 1];
    return QString::fromUtf8(text_.constData() + begin, qsizetype(p.ends[f] - begin));
}

BillRow BillRows::at(qsizetype i) const
{
    BillRow r;
    r.line = rows_[size_t(i)].line;
    r.otherChannel = rows_[size_t(i)].otherChannel;
    r.entry.title = text(i, kTitle);
    r.entry.amount = rows_[size_t(i)].amount;
    r.entry.date = text(i, kDate);
    r.entry.place = text(i, kPlace);
    r.entry.kind = text(i, kKind);
    r.note = text(i, kNote);
    return r;
}

QList<BillRow> BillRows::toList() const
{
    QList<BillRow> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}

BillRows BillRows::operator+(const BillRows &other) const
{
    // A copy of this, then the other's rows appended with their offsets moved.
    BillRows out = *this;
    out.append(other);
    return out;
}

} // namespace velmora::transfer
