// The shape a ledger file must have before the program writes to it. A file
// may come from anywhere: a trigger would run its own SQL on every Submit,
// a view could hide an endless query behind a table's name, and columns in
// another order would swap what the program stores.
#include "connection.h"
#include "sqltexts.h"

#include <QStringList>
#include <algorithm>

namespace velmora::data {
namespace {

// The exact column order of BK_Books, compared position by position with case ignored.
const QStringList &bookColumns()
{
    static const QStringList names{QStringLiteral("ID"),       QStringLiteral("bTitle"),
                                   QStringLiteral("bMoney"),   QStringLiteral("bDate"),
                                   QStringLiteral("bAddress"), QStringLiteral("bLevel")};
    return names;
}

// A NULL column value comes back as a null pointer and becomes a null QString, which compares like
// an empty name.
QString columnText(const unsigned char *text, int bytes)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text), bytes) : QString();
}

// A name from the file, short enough for a message.
QString shortName(const QString &name)
{
    return name.size() > 40 ? name.left(40) + u'…' : name;
}

// At most 12 names, each cut to 40 characters, with "……" appended when there were more; 15
// triggers show the first 12 and the mark.
QString nameList(const QStringList &names)
{
    QStringList shown;
    for (const QString &n : names.mid(0, 12))
        shown << shortName(n);
    if (names.size() > 12)
        shown << QStringLiteral("……");
    return shown.join(QStringLiteral(", "));
}

// Names compare ignoring case, so bk_books matches BK_Books.
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The columns of `table` as SQLite lists them, hidden and generated included.
DbError readColumns(const SqliteDb &db, const QString &fileName, const QString &table, QStringList &names)
{
    SqliteStmt cols;
    int rc = cols.prepare(db.get(), QByteArray(sql::kTableColumns));
    if (rc != SQLITE_OK)
        return describe(rc, db, fileName);
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(cols.get(), 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    while ((rc = cols.step()) == SQLITE_ROW)
        names << columnText(sqlite3_column_text(cols.get(), 0), sqlite3_column_bytes(cols.get(), 0));
    if (rc != SQLITE_DONE)
        return describe(rc, db, fileName);
    return DbError::none();
}

} // namespace

// Reads every schema entry once, collecting triggers, views and the two ledger tables by their
// spelled names, then checks BK_Books column by column and Sys_User for its two needed columns
// unless a table is virtual. Problems are gathered into one kForeignSchema error so every mismatch
// shows at once; a missing table returns kNotALedger straight away, and a read failure returns
// SQLite's description.
DbError checkLedgerSchema(const SqliteDb &db, const QString &fileName)
{
    SqliteStmt master;
    int rc = master.prepare(db.get(), QByteArray(sql::kReadSchema));
    if (rc != SQLITE_OK)
        return describe(rc, db, fileName);
    QStringList problems, triggers, views;
    QString books, users; // the tables' names as the file spells them
    bool virtualTable = false;
    // Indexes and tables other than the two ledger tables pass without remark; triggers and views
    // count whatever their names.
    while ((rc = master.step()) == SQLITE_ROW) {
        sqlite3_stmt *st = master.get();
        const QString type = columnText(sqlite3_column_text(st, 0), sqlite3_column_bytes(st, 0));
        const QString name = columnText(sqlite3_column_text(st, 1), sqlite3_column_bytes(st, 1));
        if (type == u"trigger") {
            triggers << name;
        } else if (type == u"view") {
            views << name;
        } else if (type == u"table" && (sameName(name, QStringLiteral("BK_Books")) || sameName(name, QStringLiteral("Sys_User")))) {
            (sameName(name, QStringLiteral("BK_Books")) ? books : users) = name;
            const QString text = columnText(sqlite3_column_text(st, 2), sqlite3_column_bytes(st, 2));
            // The stored CREATE text tells a virtual table apart, leading blanks trimmed and case
            // ignored, e.g. "  CREATE VIRTUAL TABLE ...".
            if (text.trimmed().startsWith(QStringLiteral("create virtual"), Qt::CaseInsensitive)) {
                problems << QStringLiteral("表 %1 是虚拟表").arg(name);
                virtualTable = true;
            }
        }
    }
    if (rc != SQLITE_DONE)
        return describe(rc, db, fileName);
    // Returned before triggers or views are looked at: a file without both tables is reported as
    // not a ledger at all, not as a foreign one.
    if (books.isEmpty() || users.isEmpty())
        return {kNotALedger, QStringLiteral("%1 不是帐本数据库：缺少表 BK_Books 或 Sys_User。").arg(fileName)};
    if (!triggers.isEmpty())
        problems << QStringLiteral("文件里有触发器 %1（本程序不运行帐本文件自带的语句）").arg(nameList(triggers));
    if (!views.isEmpty())
        problems << QStringLiteral("文件里有视图 %1").arg(nameList(views));

    // A virtual table already fails the check, so its columns are not read and the error lists
    // that problem with any triggers or views.
    if (!virtualTable) {
        QStringList columns;
        if (DbError e = readColumns(db, fileName, books, columns); e.failed())
            return e;
        // The counts must match as well, so a seventh trailing column fails even when the first
        // six agree.
        bool same = columns.size() == bookColumns().size();
        for (qsizetype i = 0; same && i < columns.size(); ++i)
            same = sameName(columns[i], bookColumns()[i]);
        if (!same)
            problems << QStringLiteral("表 BK_Books 的列必须依次是 %1，文件里是 %2")
                            .arg(bookColumns().join(QStringLiteral(", ")), nameList(columns));

        columns.clear();
        if (DbError e = readColumns(db, fileName, users, columns); e.failed())
            return e;
        QStringList missing;
        // Sys_User needs uID and uPwd anywhere among its columns; their order and any further
        // columns do not matter here.
        for (const QString &need : {QStringLiteral("uID"), QStringLiteral("uPwd")})
            if (std::none_of(columns.cbegin(), columns.cend(), [&](const QString &c) { return sameName(c, need); }))
                missing << need;
        if (!missing.isEmpty())
            problems << QStringLiteral("表 Sys_User 缺少列 %1").arg(missing.join(QStringLiteral(", ")));
    }
    if (problems.isEmpty())
        return DbError::none();
    return {kForeignSchema, QStringLiteral("帐本文件 %1 的表结构不是本程序的格式：%2。本程序没有改动这个文件。")
                                .arg(fileName, problems.join(QStringLiteral("；")))};
}

} // namespace velmora::data
