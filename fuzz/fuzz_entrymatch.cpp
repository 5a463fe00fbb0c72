// Any texts through the find bar's matching: a search text, an entry's
// cells and an amount field. It never crashes; a text is always found in a
// cell that holds it, in any letter case; folding never lengthens a text;
// an amount that reads comes out as ordered, finite bounds.
#include "data/entrymatch.h"

#include <cmath>
#include <cstdlib>

using namespace velmora::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Three parts split at the first two 0x01 bytes: text, cell, amount.
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> parts = all.split('\x01');
    const QByteArray text = parts.value(0), cell = parts.value(1), amount = parts.value(2);

    QByteArray folded;
    foldUtf8(cell, folded);
    if (folded.size() > cell.size())
        std::abort();

    EntryFilter f;
    f.text = QString::fromUtf8(text);
    EntryMatcher m(f);
    const QByteArray money = amount.left(40);
    (void)m.matches(EntryCells{cell, money, QByteArrayView(), cell, QByteArrayView()});
    // A text that survives the round trip through UTF-16 is found in a cell
    // holding it between other bytes, upper-cased or not.
    if (f.text.toUtf8() == text) {
        const QByteArray holder = "x" + text + "y";
        if (!m.matches(EntryCells{holder, {}, {}, {}, {}}) || !m.matches(EntryCells{{}, {}, {}, holder.toUpper(), {}}))
            std::abort();
    }

    const AmountQuery q = parseAmountQuery(QString::fromUtf8(amount));
    if (q.valid && q.min && (!std::isfinite(*q.min) || !std::isfinite(*q.max) || *q.min > *q.max || *q.min < 0))
        std::abort();

    EntryFilter g;
    g.groupBy = EntryGroupBy::Place;
    g.group = QString::fromUtf8(text);
    EntryMatcher group(g);
    (void)group.matches(EntryCells{{}, {}, {}, cell, {}});
    return 0;
}
