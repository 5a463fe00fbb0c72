/*
 * Holds the shared helpers of the transfer tests. Fixture bills are read from a directory set at
 * build time. Bill entries and BK_Books rows are rendered as the same
 * "title|amount|date|place|kind" text, so a parsed bill and a written ledger can be compared
 * string for string. writeEntries fills a ledger directly in one transaction, and wechatBill
 * generates WeChat-shaped CSV bills of any size.
 */
#include "transferfixture.h"

#include "testsupport.h"

#include "data/numbertext.h"
#include "data/sqlitehandles.h"

#include <QFile>

namespace velmora::test {

// VELMORA_TRANSFER_FIXTURES is a string literal glued to "/" at compile time.
QString fixturePath(const QString &name) { return QStringLiteral(VELMORA_TRANSFER_FIXTURES "/") + name; }

QByteArray fixture(const QString &name)
{
    QFile f(fixturePath(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qUtf8Printable(name));
    return f.readAll();
}

QString entryText(const transfer::BillEntry &e)
{
    // The amount goes through the program's numberText, so 35.50 reads as "35.5" in the expected
    // strings.
    return QStringList{e.title, data::numberText(e.amount), e.date, e.place, e.kind}.join(u'|');
}

QStringList ledgerEntries(const QString &ledgerPath)
{
    QStringList out;
    // Sorting by ID gives insertion order.
    const auto rows = queryFile(ledgerPath, QStringLiteral("select bTitle,bMoney,bDate,bAddress,bLevel from BK_Books order by ID"));
    for (const QStringList &r : rows) {
        transfer::BillEntry e{r.at(0), r.at(1).toDouble(), r.at(2), r.at(3), r.at(4)};
        out << entryText(e);
    }
    return out;
}

void writeEntries(const QString &ledgerPath, const QList<transfer::BillEntry> &entries)
{
    data::SqliteDb db;
    if (db.open(QFile::encodeName(ledgerPath), SQLITE_OPEN_READWRITE) != SQLITE_OK)
        qFatal("cannot open ledger");
    // All inserts run inside one transaction, so they reach the file together at COMMIT.
    sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
    data::SqliteStmt st;
    st.prepare(db.get(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values(?1,?2,?3,?4,?5)");
    for (const auto &e : entries) {
        const QByteArray t = e.title.toUtf8(), d = e.date.toUtf8(), p = e.place.toUtf8(), k = e.kind.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because t, d, p and k are
        // destroyed at the end of each iteration.
        sqlite3_bind_text(st.get(), 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st.get(), 2, e.amount);
        sqlite3_bind_text(st.get(), 3, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st.get(), 4, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st.get(), 5, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        if (st.step() != SQLITE_DONE)
            qFatal("insert failed: %s", qUtf8Printable(db.message()));
        // Resetting lets the same prepared statement step again with the next entry's bindings.
        sqlite3_reset(st.get());
    }
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
}

QByteArray wechatBill(int rows, const QString &prefix)
{
    // The bill opens with a UTF-8 byte order mark.
    QByteArray out("\xEF\xBB\xBF");
    out += "微信支付账单明细,,,,,,,,,,\n共" + QByteArray::number(rows) + "笔记录,,,,,,,,,,\n";
    out += "----------------------微信支付账单明细列表--------------------,,,,,,,,,,\n";
    out += "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n";
    const QByteArray p = prefix.toUtf8();
    for (int i = 0; i < rows; ++i) {
        // Rows 0 to 86399 fall in January, and each further 86400 rows move on one month,
        // repeating after nine. Row 3725, for example, has sec 3725, so the hour is 10+1, the
        // minute 10+62%50 and the second 10+25, giving "2026-01-01 11:22:35". Times can repeat
        // across rows.
        const int sec = i % 86400;
        out += "2026-0" + QByteArray::number(1 + (i / 86400) % 9) + "-01 " + QByteArray::number(10 + sec / 3600 % 14)
             + ':' + QByteArray::number(10 + sec / 60 % 50) + ':' + QByteArray::number(10 + sec % 50);
        // The title is quoted and preceded by a tab, and the trade number ends with one. Row 3725
        // costs ¥(1+225).(10+35), that is "¥226.45"; the cents always run from 10 to 99.
        out += ",商户消费,\"商户" + QByteArray::number(i % 97) + "\",\t\"" + p + QByteArray::number(i)
             + "\",支出,¥" + QByteArray::number(1 + i % 500) + '.' + QByteArray::number(10 + i % 90)
             + ",零钱,支付成功,42000" + QByteArray::number(i) + "\t,\"/\",/\n";
    }
    return out;
}

} // namespace velmora::test
