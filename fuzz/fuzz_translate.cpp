// Any text through the translator: it never crashes, never lets a NUL
// through, and what it accepts is at most one statement.
#include "data/sqlitehandles.h"
#include "data/sqltexts.h"
#include "data/translate.h"

#include <cstdlib>

using namespace velmora::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SqliteDb *db = [] {
        auto *d = new SqliteDb;
        d->open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_exec(d->get(), sql::kCreateSchema, nullptr, nullptr, nullptr);
        return d;
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Translation t = translateJet(text, QDate(2026, 12, 12));
    if (!t.error.isEmpty())
        return 0;
    if (t.sql.contains('\0'))
        std::abort();
    SqliteStmt st;
    int tail = 0;
    if (st.prepare(db->get(), t.sql, &tail) != SQLITE_OK)
        return 0;
    for (qsizetype i = tail; i < t.sql.size(); ++i) {
        const char c = t.sql.at(i);
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != ';')
            std::abort(); // a second statement got through
    }
    return 0;
}
