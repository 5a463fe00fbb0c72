// Times the statistics window's figures against the bare grouped queries
// they come from, on ledgers of 1,000,000 entries by default (ten years,
// mixed kinds). Usage: bench_stats [rows...]
//
//   bare_ms    the two grouped queries (all years; the opening year's
//              months) run straight on SQLite, each on a connection of its
//              own, every row stepped and read (best of 3); plain SQL, the
//              amounts read by CAST(bMoney AS REAL), none of the program's
//              code. Before timing, its figures are checked against the
//              program's: same_figures=yes, or the benchmark stops.
//   data_ms    the same through the window's data layer (queryYears +
//              queryMonths: the ledger's opening routine, schema check)
//   window_ms  a statistics window created and loaded as the program does
//              until its figures are on show: both queries (on the
//              window's loading thread), both charts, the table (best of 3)
//   freeze_ms  the longest gap between two ticks of a 5 ms timer on the
//              main window's thread while the window opened (worst of the
//              3 runs)
//   year_ms    choosing another year in a loaded window (best of 3); the
//              main window waits for this one
//
// Each size prints stats_ratio_<rows>=<window_ms / bare_ms>, then the
// rankings of expense of 2025 against their floor (rankingbench.h):
// ranking_ratio_<rows>=<ranking_ms / ranking_bare_ms>.
#include "benchledger.h"
#include "rankingbench.h"
#include "data/sqlitehandles.h"
#include "platform/clock.h"
#include "platform/widgets/forms.h"
#include "stats/frmstats.h"
#include "stats/ledgerstats.h"
#include "stats/statssql.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace velmora;

namespace {

// The floor's queries: the window's two grouped queries (stats/statssql.h)
// in plain SQLite. On the benchmark's ledger every amount is a number, so
// CAST gives what the program's reading of an amount gives.
constexpr char kFloorYears[] =
    "SELECT substr(bDate, 1, 4) AS year,"
    " sum(CASE WHEN bLevel = ?3 THEN CAST(bMoney AS REAL) ELSE 0 END),"
    " sum(CASE WHEN bLevel = ?4 THEN CAST(bMoney AS REAL) ELSE 0 END)"
    " FROM BK_Books"
    " WHERE bDate BETWEEN ?1 AND ?2 AND +bLevel IN (?3, ?4)"
    " AND bDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-*' AND substr(bDate, 6, 2) BETWEEN '01' AND '12'"
    " GROUP BY year ORDER BY year DESC";
constexpr char kFloorMonths[] =
    "SELECT substr(bDate, 6, 2) AS month,"
    " sum(CASE WHEN bLevel = ?3 THEN CAST(bMoney AS REAL) ELSE 0 END),"
    " sum(CASE WHEN bLevel = ?4 THEN CAST(bMoney AS REAL) ELSE 0 END),"
    " sum(CASE WHEN bLevel = ?5 THEN CAST(bMoney AS REAL) ELSE 0 END)"
    " FROM BK_Books"
    " WHERE bDate BETWEEN ?1 AND ?2 AND +bLevel IN (?3, ?4, ?5)"
    " AND bDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-*' AND substr(bDate, 6, 2) BETWEEN '01' AND '12'"
    " GROUP BY month";

// The ledger's dates run from 2016 to 2025: the window opens on 2025.
class PinnedClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2025, 6, 15), QTime(12, 0)); }
};

// One grouped query on a connection of its own; answers the rows stepped,
// and their figures in `figures` when asked (key, then each sum).
int bareQuery(const QByteArray &path, const char *sql, const QList<QByteArray> &params,
              QList<QList<double>> *figures = nullptr)
{
    data::SqliteDb db;
    if (db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) != SQLITE_OK)
        return -1;
    data::SqliteStmt st;
    if (st.prepare(db.get(), QByteArray(sql)) != SQLITE_OK)
        return -1;
    for (int i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st.get(), i + 1, params[i].constData(), int(params[i].size()), SQLITE_STATIC);
    int rows = 0;
    double sink = 0;
    while (st.step() == SQLITE_ROW) {
        ++rows;
        QList<double> row;
        for (int c = 0; c < sqlite3_column_count(st.get()); ++c) {
            const double v = sqlite3_column_double(st.get(), c);
            sink += c > 0 ? v : 0;
            row.append(v);
        }
        if (figures)
            figures->append(row);
    }
    return sink == -1 ? -2 : rows;
}

// The floor's figures and the program's, compared exactly: the same years
// with the same sums, and the opening year's months.
bool sameFigures(const QByteArray &path, const QList<QByteArray> &years, const QList<QByteArray> &months)
{
    QList<QList<double>> floorYears, floorMonths;
    if (bareQuery(path, kFloorYears, years, &floorYears) < 0 || bareQuery(path, kFloorMonths, months, &floorMonths) < 0)
        return false;
    QList<stats::YearTotals> programYears;
    stats::YearMonths programMonths;
    if (stats::queryYears(programYears).failed() || stats::queryMonths(2025, programMonths).failed())
        return false;
    QList<QList<double>> fromProgram;
    for (const stats::YearTotals &y : programYears)
        fromProgram.append({double(y.year), y.totals.income, y.totals.expense});
    if (fromProgram != floorYears)
        return false;
    fromProgram.clear();
    for (int m = 0; m < 12; ++m) {
        const stats::Totals &t = programMonths.months[size_t(m)];
        fromProgram.append({double(m + 1), t.income, t.expense});
    }
    QList<QList<double>> monthsOfFloor;
    double debts = 0;
    for (int m = 1; m <= 12; ++m)
        monthsOfFloor.append({double(m), 0, 0});
    for (const QList<double> &row : floorMonths) {
        monthsOfFloor[int(row[0]) - 1] = {row[0], row[1], row[2]};
        debts += row[3];
    }
    return fromProgram == monthsOfFloor && debts == programMonths.debts;
}

void printPlan(const QByteArray &path, const char *name, const char *sql)
{
    data::SqliteDb db;
    db.open(path, SQLITE_OPEN_READONLY);
    stats::addLedgerFunctions(db.get());
    data::SqliteStmt st;
    if (st.prepare(db.get(), QByteArray("EXPLAIN QUERY PLAN ") + sql) != SQLITE_OK)
        return;
    while (st.step() == SQLITE_ROW)
        std::printf("  plan %s: %s\n", name, reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 3)));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes << 1000000;

    PinnedClock clock;
    setClock(&clock);
    const QString kName = QStringLiteral("frmStats");
    forms().registerForm(kName, Forms::Kind::MdiChild, [] { return new FrmStats; });

    for (int rows : sizes) {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        QElapsedTimer made;
        made.start();
        if (!bench::makeLedger(QStringLiteral("ace_ini.ycd"), rows))
            return 1;
        std::printf("rows=%d create_ms=%.0f\n", rows, made.nsecsElapsed() / 1e6);
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("ace_ini.ycd")));
        const QByteArray income = QStringLiteral("收入").toUtf8(), expense = QStringLiteral("支出").toUtf8(),
                         debt = QStringLiteral("债务").toUtf8();
        printPlan(path, "years", stats::sql::kYearTotals);
        printPlan(path, "months", stats::sql::kMonthTotals);
        printPlan(path, "floor years", kFloorYears);
        printPlan(path, "floor months", kFloorMonths);

        // One untimed round of each, so every measurement starts from the
        // same warm page cache.
        const QList<QByteArray> yearParams{"0000-01-01 00:00:00", "9999-12-31 23:59:59", income, expense};
        const QList<QByteArray> monthParams{"2025-01-01 00:00:00", "2025-12-31 23:59:59", income, expense, debt};
        const bool same = sameFigures(path, yearParams, monthParams);
        std::printf("same_figures=%s\n", same ? "yes" : "no");
        if (!same)
            return 1;
        const auto bare = [&] {
            bareQuery(path, kFloorYears, yearParams);
            bareQuery(path, kFloorMonths, monthParams);
        };
        const auto data = [&] {
            QList<stats::YearTotals> years;
            stats::YearMonths months;
            if (stats::queryYears(years).failed() || stats::queryMonths(stats::openingYear(years, 2025), months).failed())
                std::fprintf(stderr, "query failed\n");
        };
        // A timer that fires every 5 ms measures how long the main window
        // could not answer (a timer of 0 ms would spin, and take from the
        // loading thread the core it needs).
        double freezeMs = 0;
        const auto window = [&] {
            QElapsedTimer gap;
            QTimer ticker;
            ticker.setInterval(5);
            ticker.setTimerType(Qt::PreciseTimer);
            QObject::connect(&ticker, &QTimer::timeout, [&] {
                freezeMs = std::max(freezeMs, gap.nsecsElapsed() / 1e6);
                gap.restart();
            });
            gap.start();
            ticker.start();
            auto *w = qobject_cast<FrmStats *>(forms().load(kName));
            if (!w) {
                std::fprintf(stderr, "window failed\n");
                return;
            }
            if (w->isLoading()) {
                QEventLoop wait;
                QObject::connect(w, &FrmStats::loaded, &wait, &QEventLoop::quit);
                wait.exec();
            }
            freezeMs = std::max(freezeMs, gap.nsecsElapsed() / 1e6);
            ticker.stop();
            forms().unload(kName);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        bare();
        data();
        window();
        freezeMs = 0;

        const double bareMs = bench::bestOf3(bare);
        const double dataMs = bench::bestOf3(data);
        const double windowMs = bench::bestOf3(window);
        auto *w = qobject_cast<FrmStats *>(forms().load(kName));
        if (w->isLoading()) {
            QEventLoop wait;
            QObject::connect(w, &FrmStats::loaded, &wait, &QEventLoop::quit);
            wait.exec();
        }
        auto *years = w->findChild<QComboBox *>(QStringLiteral("Combo1"));
        const double yearMs = bench::bestOf3([&] {
            years->setCurrentIndex((years->currentIndex() + 1) % years->count());
            emit years->activated(years->currentIndex());
        });
        forms().unload(kName);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        std::printf("bare_ms=%.1f data_ms=%.1f window_ms=%.1f freeze_ms=%.1f year_ms=%.1f\n", bareMs, dataMs, windowMs,
                    freezeMs, yearMs);
        std::printf("stats_ratio_%d=%.2f\n", rows, windowMs / bareMs);
        std::fflush(stdout);
        if (!bench::benchRanking(path, rows, 2025))
            return 1;
        QDir::setCurrent(QDir::tempPath());
    }
    forms().reset();
    setClock(nullptr);
    return 0;
}
