/*
 * Streams a query's rows to a sink as byte views: the column names once, then each row as an array
 * of views into SQLite's own text or into a per-column number buffer. The views hold only during
 * the sink's row call, because the next step replaces SQLite's text and rewrites the number
 * buffers.
 */
#include "rowquery.h"

#include "numbertext.h"
#include "run.h"

#include <charconv>
#include <vector>

namespace velmora::data {

DbError queryRows(const Statement &query, RowSink &sink)
{
    Prepared p;
    if (DbError e = prepareStatement(query, p); e.failed())
        return e;
    sqlite3_stmt *st = p.stmt.get();
    const int n = sqlite3_column_count(st);
    QList<QByteArray> names;
    for (int c = 0; c < n; ++c)
        names.append(QByteArray(sqlite3_column_name(st, c)));
    sink.columns(names);

    std::vector<QByteArrayView> cells(static_cast<size_t>(n));
    // Forty bytes per column: an int64 needs at most 20 and numberTextUtf8 up to 32, so column c
    // writes at offset c*40 and no column overwrites another.
    std::vector<char> numbers(static_cast<size_t>(n) * 40);
    int rc;
    while ((rc = p.stmt.step()) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                cells[size_t(c)] = QByteArrayView();
                break;
            case SQLITE_INTEGER: {
                // Written here rather than by SQLite, which would build (and
                // allocate) a text for every entry number.
                char *buf = numbers.data() + size_t(c) * 40;
                const auto res = std::to_chars(buf, buf + 40, sqlite3_column_int64(st, c));
                cells[size_t(c)] = QByteArrayView(buf, res.ptr - buf);
                break;
            }
            case SQLITE_FLOAT: {
                char *buf = numbers.data() + size_t(c) * 40;
                cells[size_t(c)] = QByteArrayView(buf, numberTextUtf8(sqlite3_column_double(st, c), buf));
                break;
            }
            default: {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                cells[size_t(c)] = QByteArrayView(text, sqlite3_column_bytes(st, c));
                break;
            }
            }
        }
        sink.row(cells.data(), n);
    }
    // A step failure after some rows still returns the error; rows already handed to the sink stay
    // with it.
    if (rc != SQLITE_DONE)
        return stepError(rc, p);
    return DbError::none();
}

} // namespace velmora::data
