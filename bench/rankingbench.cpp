/*
 * Checks the program's expense rankings for one year against two plain SQLite grouped queries, one
 * by place and one by title, and then times both sides. benchRanking runs stats::queryRankings and
 * both floor queries with their sums collected, and sameRanking compares the results. It prints
 * the group counts and whether the figures match, and stops there if they differ. Only when they
 * match does it time the floor pair and the program's query with bestOf3, then print both times
 * and their ratio, keyed by the ledger's row count.
 */
#include "rankingbench.h"

#include "benchledger.h"
#include "data/numbertext.h"
#include "data/sqlitehandles.h"
#include "stats/ranking.h"

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstdio>

namespace velmora::bench {
namespace {

// The floor: plain SQLite, the groups made in SQL (white space around the
// text trimmed, ASCII letters folded by lower(), which folds nothing else),
// amounts by CAST. On the benchmark's ledger (numbers only, no null texts)
// it gives the program's figures.
#define VELMORA_FLOOR_RANKING(column)                                                                                  \
    "SELECT lower(trim(" column ", ' ' || char(9) || char(12288))) AS k, sum(CAST(bMoney AS REAL))"                    \
    " FROM BK_Books"                                                                                                   \
    " WHERE bDate BETWEEN ?1 AND ?2 AND +bLevel = ?3"                                                                  \
    " AND bDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-*' AND substr(bDate, 6, 2) BETWEEN '01' AND '12'"                 \
    " GROUP BY k"
// Both queries are the same SQL text, with only the grouped column pasted in.
constexpr char kFloorPlaces[] = VELMORA_FLOOR_RANKING("bAddress");
constexpr char kFloorTitles[] = VELMORA_FLOOR_RANKING("bTitle");
#undef VELMORA_FLOOR_RANKING

// One floor query; `sums` gets each group's sum by its key.
bool floorQuery(const QByteArray &path, const char *sql, int year, QHash<QString, double> *sums)
{
    // Each call opens its own connection and prepares the statement, so every timed floor run pays
    // for both.
    data::SqliteDb db;
    if (db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) != SQLITE_OK)
        return false;
    data::SqliteStmt st;
    if (st.prepare(db.get(), QByteArray(sql)) != SQLITE_OK)
        return false;
    // For year 2024, the bounds are "2024-01-01 00:00:00" and "2024-12-31 23:59:59", compared as
    // text by BETWEEN.
    const QByteArray first = QString::asprintf("%04d-01-01 00:00:00", year).toUtf8();
    const QByteArray last = QString::asprintf("%04d-12-31 23:59:59", year).toUtf8();
    const QByteArray expense = QStringLiteral("支出").toUtf8();
    sqlite3_bind_text(st.get(), 1, first.constData(), int(first.size()), SQLITE_STATIC);
    sqlite3_bind_text(st.get(), 2, last.constData(), int(last.size()), SQLITE_STATIC);
    sqlite3_bind_text(st.get(), 3, expense.constData(), int(expense.size()), SQLITE_STATIC);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        const auto *key = reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0));
        const double sum = sqlite3_column_double(st.get(), 1);
        // With null sums, the rows are still stepped, so the timing runs do all the work without
        // keeping results.
        if (sums)
            sums->insert(QString::fromUtf8(key, sqlite3_column_bytes(st.get(), 0)), sum);
    }
    // Stepping that stops on anything but SQLITE_DONE counts as a failed query.
    return rc == SQLITE_DONE;
}

// The ranking's groups carry the floor's sums, and 其他 the rest of them.
bool sameRanking(const stats::Ranking &r, const QHash<QString, double> &floor)
{
    // Each Group row removes its key from rest, so what remains are the floor groups the ranking
    // folded away.
    QList<QString> rest = floor.keys();
    for (const stats::RankRow &row : r.rows) {
        if (row.kind != stats::RankRow::Group)
            continue;
        // A group's amount must equal the floor's sum exactly, as a double.
        if (!floor.contains(row.key) || floor.value(row.key) != row.amount)
            return false;
        rest.removeOne(row.key);
    }
    // Sorting fixes the order of the additions, so the floating-point total does not depend on
    // hash order.
    std::sort(rest.begin(), rest.end());
    double other = 0;
    for (const QString &k : rest)
        other += floor.value(k);
    const bool hasOther = !r.rows.isEmpty() && r.rows.last().kind == stats::RankRow::Other;
    // The Other row is compared by its printed text. Without one, every floor group must have
    // appeared as a Group row.
    return hasOther ? data::numberText(r.rows.last().amount) == data::numberText(other) : rest.isEmpty();
}

} // namespace

bool benchRanking(const QByteArray &path, int rows, int year)
{
    QHash<QString, double> places, titles;
    const stats::Rankings program = stats::queryRankings(stats::Period{year, 0});
    if (program.error.failed() || !floorQuery(path, kFloorPlaces, year, &places)
        || !floorQuery(path, kFloorTitles, year, &titles)) {
        std::fprintf(stderr, "ranking query failed\n");
        return false;
    }
    const bool same = sameRanking(program.byPlace, places) && sameRanking(program.byTitle, titles);
    std::printf("ranking_groups=%lld+%lld same_ranking=%s\n", static_cast<long long>(places.size()),
                static_cast<long long>(titles.size()), same ? "yes" : "no");
    // Timings are taken only once the figures are shown to match.
    if (!same)
        return false;
    const double bareMs = bestOf3([&] {
        floorQuery(path, kFloorPlaces, year, nullptr);
        floorQuery(path, kFloorTitles, year, nullptr);
    });
    const double rankingMs = bestOf3([&] {
        if (stats::queryRankings(stats::Period{year, 0}).error.failed())
            std::fprintf(stderr, "ranking failed\n");
    });
    std::printf("ranking_bare_ms=%.1f ranking_ms=%.1f\n", bareMs, rankingMs);
    // For example, 30.0 ms against 20.0 ms prints as ranking_ratio_<rows>=1.50.
    std::printf("ranking_ratio_%d=%.2f\n", rows, rankingMs / bareMs);
    std::fflush(stdout);
    return true;
}

} // namespace velmora::bench
