/*
 * Moves ledger entries between SQLite statements and EntryValues without converting them, so each
 * value keeps its storage class. It also turns SQLite result codes into messages that name the
 * file. readEntry and bindEntry share one layout, the ID and then the five values, so a row read
 * from one table binds unchanged into another statement's parameters. Lookups and statements send
 * every failure through failure or ledgerFailure.
 */
#include "entryvalues.h"

#include "journalsql.h"
#include "data/connection.h"
#include "data/numbertext.h"

namespace velmora::journal {

using data::DbError;

// Integers and floats are written as numbers and text is decoded from its UTF-8 bytes. A blob is
// shown as lowercase hex, so bytes 0x01 0xAB read as "01ab", and null gives an empty string.
QString StoredValue::text() const
{
    switch (type) {
    case SQLITE_INTEGER:
        return QString::number(integer);
    case SQLITE_FLOAT:
        return data::numberText(real);
    case SQLITE_TEXT:
        return QString::fromUtf8(bytes);
    case SQLITE_BLOB:
        return QString::fromLatin1(bytes.toHex());
    default:
        return QString();
    }
}

EntryValues readEntry(sqlite3_stmt *st, int first)
{
    EntryValues e;
    e.id = sqlite3_column_int64(st, first);
    for (int i = 0; i < 5; ++i) {
        const int c = first + 1 + i;
        StoredValue &v = e.values[size_t(i)];
        v.type = sqlite3_column_type(st, c);
        switch (v.type) {
        case SQLITE_INTEGER:
            v.integer = sqlite3_column_int64(st, c);
            break;
        case SQLITE_FLOAT:
            v.real = sqlite3_column_double(st, c);
            break;
        case SQLITE_TEXT:
            // sqlite3_column_text is called before sqlite3_column_bytes so that the length counted
            // is that of the text just fetched. The bytes are copied because SQLite's pointer
            // lasts only until the next step.
            v.bytes = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            break;
        case SQLITE_BLOB:
            v.bytes = QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
            break;
        default:
            break;
        }
    }
    return e;
}

void bindEntry(sqlite3_stmt *st, const EntryValues &e, int idIndex)
{
    sqlite3_bind_int64(st, idIndex, e.id);
    for (int i = 0; i < 5; ++i) {
        const int p = idIndex + 1 + i;
        const StoredValue &v = e.values[size_t(i)];
        switch (v.type) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(st, p, v.integer);
            break;
        case SQLITE_FLOAT:
            sqlite3_bind_double(st, p, v.real);
            break;
        case SQLITE_TEXT:
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the binding does not need
            // the entry to outlive the statement.
            sqlite3_bind_text(st, p, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob(st, p, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_null(st, p);
            break;
        }
    }
}

void bindText(sqlite3_stmt *st, int index, const QString &text)
{
    const QByteArray u = text.toUtf8();
    // The UTF-8 copy is freed on return, which is allowed because SQLITE_TRANSIENT has SQLite copy
    // it first.
    sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

QString busyFileText(const QString &fileName)
{
    return QStringLiteral("文件 %1 正被另一个程序（也许是本程序的另一个窗口）占用。").arg(fileName);
}

DbError failure(int rc, const data::SqliteDb &db, const QString &fileName)
{
    QString why;
    // Extended result codes carry the primary code in the low byte: SQLITE_IOERR_WRITE, 778, masks
    // to SQLITE_IOERR, 10, and picks the read-write message. The returned DbError still holds the
    // full code.
    switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
        why = QStringLiteral("无法打开或建立文件 %1（文件夹不存在或不能写入）。");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        why = QStringLiteral("文件 %1 是只读的，不能写入。");
        break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        why = QStringLiteral("文件 %1 已损坏。");
        break;
    case SQLITE_FULL:
        why = QStringLiteral("磁盘已满，文件 %1 写不进去。");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // A busy or locked file gets its own text, with SQLite's message in parentheses as in the
        // other cases.
        return {rc, busyFileText(fileName) + QStringLiteral("（") + db.message() + QStringLiteral("）")};
    case SQLITE_IOERR:
        why = QStringLiteral("读写文件 %1 时出错。");
        break;
    default:
        why = QStringLiteral("文件 %1 出错。");
        break;
    }
    return {rc, why.arg(fileName) + QStringLiteral("（") + db.message() + QStringLiteral("）")};
}

DbError ledgerFailure(int rc, const data::SqliteDb &db)
{
    return data::describe(rc, db, QString::fromUtf8(sqlite3_db_filename(db.get(), "main")));
}

DbError prepare(const data::SqliteDb &db, const char *sql, data::SqliteStmt &st, const QString &fileName)
{
    const int rc = st.prepare(db.get(), QByteArray(sql));
    if (rc == SQLITE_OK)
        return DbError::none();
    // No name given: a statement on the ledger's connection.
    return fileName.isEmpty() ? ledgerFailure(rc, db) : failure(rc, db, fileName);
}

DbError exec(const data::SqliteDb &db, const char *sql, const QString &fileName)
{
    const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? DbError::none() : failure(rc, db, fileName);
}

DbError entryById(const data::SqliteDb &ledger, qint64 id, std::optional<EntryValues> &out)
{
    // Reset first, so that out stays empty when the entry is missing or the lookup fails.
    out.reset();
    data::SqliteStmt st;
    if (DbError e = prepare(ledger, sql::kLedgerEntryById, st, QString()); e.failed())
        return e;
    sqlite3_bind_int64(st.get(), 1, id);
    const int rc = st.step();
    if (rc == SQLITE_ROW) {
        out = readEntry(st.get());
        return DbError::none();
    }
    // SQLITE_DONE here means no entry has that number, which is not a failure.
    return rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, ledger);
}

DbError ledgerHolds(const data::SqliteDb &ledger, const EntryValues &e, bool &holds)
{
    data::SqliteStmt st;
    if (DbError err = prepare(ledger, sql::kLedgerHolds, st, QString()); err.failed())
        return err;
    bindEntry(st.get(), e, 1);
    const int rc = st.step();
    // kLedgerHolds compares with IS, so a stored NULL matches a bound NULL. holds is also false
    // when the step fails.
    holds = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, ledger);
}

} // namespace velmora::journal
