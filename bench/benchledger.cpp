/*
 * Builds benchmark ledgers and measures a raw read floor. makeLedger fills a new ledger file in
 * one transaction through one prepared insert, drawing values from a fixed-seeded generator so the
 * same row count always yields the same rows; floorLoad reads the all-entries view through SQLite
 * alone and sums the bytes of its text.
 */
#include "benchledger.h"

#include "data/ledgerfile.h"
#include "data/sqlitehandles.h"
#include "data/statements.h"
#include "data/translate.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <random>

namespace velmora::bench {
namespace {

const char *const kTitles[] = {"午饭", "工资", "房租", "水电费", "超市购物", "打车", "借给朋友", "奖金", "书籍", "电影票"};
const char *const kPlaces[] = {"食堂", "公司", "家", "银行", "北京市朝阳区", "上海", "超市", "网上"};
const char *const kKinds[] = {"收入", "支出", "支出", "债务", "收入", "支出"};

// Counts both SQLITE_OK and SQLITE_DONE as success, so one check serves exec, prepare and a
// finished insert step; anything else prints the connection's last error.
bool ok(int rc, sqlite3 *db, const char *what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE)
        return true;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

} // namespace

bool makeLedger(const QString &path, int rows)
{
    if (auto e = data::createLedgerFile(path, QStringLiteral("admin"), QStringLiteral("x")); e.failed()) {
        std::fprintf(stderr, "createLedgerFile: %s\n", qPrintable(e.description));
        return false;
    }
    data::SqliteDb db;
    if (!ok(db.open(QFile::encodeName(path), SQLITE_OPEN_READWRITE), db.get(), "open"))
        return false;
    if (!ok(sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr), db.get(), "begin"))
        return false;
    data::SqliteStmt ins;
    if (!ok(ins.prepare(db.get(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values(?1,?2,?3,?4,?5)"),
            db.get(), "prepare"))
        return false;
    // A fixed seed gives identical rows on every run. Dates fall uniformly in the ten years from
    // 2016 to 2026, and amounts run from 0.01 to 9999.99 in whole cents.
    std::mt19937 rng(20261212);
    const QDateTime start(QDate(2016, 1, 1), QTime(0, 0));
    const qint64 span = start.secsTo(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    std::uniform_int_distribution<qint64> when(0, span - 1);
    std::uniform_int_distribution<int> cents(1, 999999);
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    for (int i = 0; i < rows; ++i) {
        // The title ends in i mod 1000, so row 1234 ends in 234. TRANSIENT makes SQLite copy title
        // and date, which die at the end of the iteration, while places and kinds are literals
        // bound STATIC.
        const QByteArray title = QByteArray(kTitles[pick(rng) % 10]) + QByteArray::number(i % 1000);
        const QByteArray date = data::canonicalDateTime(start.addSecs(when(rng))).toUtf8();
        sqlite3_stmt *s = ins.get();
        sqlite3_bind_text(s, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 2, cents(rng) / 100.0);
        sqlite3_bind_text(s, 3, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, kPlaces[pick(rng) % 8], -1, SQLITE_STATIC);
        // Kinds follow i mod 6 rather than the generator, so each kind's share is exact, e.g.
        // three rows in every six take 支出.
        sqlite3_bind_text(s, 5, kKinds[i % 6], -1, SQLITE_STATIC);
        if (!ok(ins.step(), db.get(), "insert"))
            return false;
        sqlite3_reset(s);
    }
    return ok(sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr), db.get(), "commit");
}

long long floorLoad(const QString &path)
{
    // The view's text is translated with today's date before SQLite runs it. A result of -1 marks
    // an open or prepare failure, apart from an empty view, which answers 0.
    const data::Translation t = data::translateJet(data::statements::allView().text, today());
    data::SqliteDb db;
    // The same open flags as the program's connections, so the floor pays
    // no per-call locking that the program itself skips.
    if (!ok(db.open(QFile::encodeName(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX), db.get(), "open"))
        return -1;
    data::SqliteStmt st;
    if (!ok(st.prepare(db.get(), t.sql), db.get(), "prepare"))
        return -1;
    long long bytes = 0;
    while (st.step() == SQLITE_ROW) {
        for (int c = 0; c < 6; ++c) {
            // Asking for the text before its byte count makes SQLite convert numbers to text
            // first, so the count is the length of the text form.
            const unsigned char *text = sqlite3_column_text(st.get(), c);
            bytes += sqlite3_column_bytes(st.get(), c) + (text ? text[0] : 0) * 0;
        }
    }
    return bytes;
}

} // namespace velmora::bench
