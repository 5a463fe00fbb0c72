// Times the ledger browser's load against the bare cost of reading the same
// rows from SQLite, for ledgers of 10,000 to 1,000,000 entries, and reports
// the memory the grid takes. Usage: bench_browser [--breakdown[=runs]]
// [rows...] (--breakdown adds the load's phases, timed one by one, best of
// 3 runs unless told; many runs make a profile of the load alone).
#include "benchledger.h"
#include "breakdown.h"
#include "browser/frmbooks.h"
#include "data/mdlsql.h"
#include "platform/widgets/flexgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace velmora;

namespace {

// Converts a byte count to MiB for the table, e.g. 3,145,728 bytes gives 3.0.
double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

// Reads the resident set from /proc/self/statm: its second field counts resident pages, multiplied
// by the page size. A missing file or a failed parse gives 0.
long rssBytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// ru_maxrss is the process's high-water mark in kilobytes, hence the factor of 1024. It never
// falls, so a size run after a larger one reports that larger peak.
long peakRssBytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss * 1024L;
}

// One table row per ledger size; phases holds that size's breakdown line, already formatted.
struct Result {
    int rows = 0;
    double createMs = 0, floorMs = 0, loadMs = 0, showMs = 0, submitMs = 0;
    long rssBefore = 0, rssAfter = 0, peak = 0;
    std::size_t gridBytes = 0, textBytes = 0;
    int gridRows = 0;
    std::string phases;
};

Result run(int rows, int breakdownRuns)
{
    Result r;
    r.rows = rows;
    QTemporaryDir dir;
    // The temporary directory stays current for the whole run. The previous directory is restored
    // before returning, while dir still exists.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString path = dir.filePath(QStringLiteral("ace_ini.ycd"));

    QElapsedTimer t;
    t.start();
    if (!bench::makeLedger(path, rows))
        std::exit(1);
    r.createMs = t.nsecsElapsed() / 1e6;

    // A negative answer from floorLoad stops the benchmark rather than printing a bogus ratio.
    r.floorMs = bench::bestOf3([&] {
        if (bench::floorLoad(path) < 0)
            std::exit(1);
    });

    // Read before any browser exists, so rssAfter minus this approximates what one loaded browser
    // holds.
    r.rssBefore = rssBytes();
    // Each of the three runs builds and destroys its own browser. processEvents lets posted work
    // run before the grid is read, and the figures kept are the last run's.
    r.loadMs = bench::bestOf3([&] {
        FrmBooks b;
        b.formLoad();
        QCoreApplication::processEvents();
        r.gridBytes = b.findChild<FlexGrid *>(QStringLiteral("MSHFlexGrid1"))->byteCount();
        r.textBytes = b.findChild<FlexGrid *>(QStringLiteral("MSHFlexGrid1"))->textBytes();
        r.gridRows = b.findChild<FlexGrid *>(QStringLiteral("MSHFlexGrid1"))->Rows();
    });
    {
        // Once more, kept alive to read the memory with the grid loaded, and
        // shown as the program shows it.
        FrmBooks b;
        b.formLoad();
        // Restarted after formLoad, so showMs covers only show() and the events it posts.
        t.restart();
        b.show();
        QCoreApplication::processEvents();
        r.showMs = t.nsecsElapsed() / 1e6;
        r.rssAfter = rssBytes();
    }
    r.peak = peakRssBytes();
    // The breakdown runs after the browser timings, so its many runs do not warm or disturb them.
    if (breakdownRuns > 0)
        r.phases = bench::loadBreakdown(rows, breakdownRuns);

    // Runs last because each of the three inserts adds a row to the ledger the earlier
    // measurements read.
    r.submitMs = bench::bestOf3([&] {
        const QString err = MdlSql::ExecSql(data::statements::insertEntry(
            QStringLiteral("午饭"), QStringLiteral("12.5"), QStringLiteral("2026-12-12 12:00:00"), QStringLiteral("食堂"),
            QStringLiteral("支出")));
        if (!err.isEmpty())
            std::exit(1);
    });
    QDir::setCurrent(previous);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    int breakdownRuns = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // "--breakdown" alone means 3 runs. "--breakdown=N" skips the 12-character prefix and
        // keeps at least 1, so "--breakdown=0" or "--breakdown=x" gives 1.
        if (arg == "--breakdown")
            breakdownRuns = 3;
        else if (arg.rfind("--breakdown=", 0) == 0)
            breakdownRuns = std::max(1, std::atoi(arg.c_str() + 12));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};

    std::vector<Result> results;
    for (int n : sizes)
        results.push_back(run(n, breakdownRuns));

    std::printf("%9s %9s %9s %10s %9s %8s %9s %9s %9s %9s %9s %7s\n", "rows", "create_ms", "floor_ms", "browser_ms",
                "show_ms", "submit_ms", "grid_MiB", "text_MiB", "grid/text", "rss_b_MiB", "rss_a_MiB", "peak_MiB");
    for (const Result &r : results)
        std::printf("%9d %9.0f %9.1f %10.1f %9.1f %8.2f %9.1f %9.1f %9.2f %9.1f %9.1f %7.1f\n", r.rows, r.createMs,
                    r.floorMs, r.loadMs, r.showMs, r.submitMs, mib(double(r.gridBytes)), mib(double(r.textBytes)),
                    double(r.gridBytes) / double(std::max<std::size_t>(r.textBytes, 1)), mib(double(r.rssBefore)),
                    mib(double(r.rssAfter)), mib(double(r.peak)));
    if (breakdownRuns > 0) {
        std::printf("%9s %9s %9s %9s %9s %9s %9s %9s\n", "rows", "query_ms", "create_ms", "bind_ms", "format_ms",
                    "balance_ms", "events_ms", "destroy_ms");
        for (const Result &r : results)
            std::printf("%s\n", r.phases.c_str());
    }
    for (const Result &r : results)
        std::printf("browser_load_ratio_%d=%.2f\n", r.rows, r.loadMs / r.floorMs);
    return 0;
}
