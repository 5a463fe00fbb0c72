/*
 * Times one load of the all-entries view phase by phase: the query alone into a sink that only
 * counts bytes, then creating the books form, loading its grid, formatting, computing the balance
 * text, draining events and destroying the form. Each phase keeps its fastest time over all runs.
 */
#include "breakdown.h"

#include "browser/booksview.h"
#include "browser/frmbooks.h"
#include "data/rowquery.h"
#include "platform/widgets/flexgrid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace velmora::bench {
namespace {

// Takes the rows and keeps nothing: the cost of the query and its text
// conversion alone, without the grid.
class CountingSink final : public data::RowSink {
public:
    long long bytes = 0;
    void columns(const QList<QByteArray> &) override {}
    // Sums the cell sizes, so each row is read but nothing is kept.
    void row(const QByteArrayView *cells, int count) override
    {
        for (int c = 0; c < count; ++c)
            bytes += cells[c].size();
    }
};

// Every phase starts at 1e300, so the first run's time replaces it; with zero runs, the line
// prints these values.
struct Phases {
    double query = 1e300, create = 1e300, bind = 1e300, format = 1e300, balance = 1e300, events = 1e300,
           destroy = 1e300;
};

// Restarting after each reading makes every phase time only itself.
double lap(QElapsedTimer &t)
{
    const double ms = t.nsecsElapsed() / 1e6;
    t.restart();
    return ms;
}

} // namespace

std::string loadBreakdown(int rows, int runs)
{
    Phases p;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        CountingSink sink;
        if (data::queryRows(data::statements::allView(), sink).failed())
            return "query failed";
        p.query = std::min(p.query, lap(t));

        auto b = std::make_unique<FrmBooks>();
        p.create = std::min(p.create, lap(t));
        auto *grid = b->findChild<FlexGrid *>(QStringLiteral("MSHFlexGrid1"));
        browser::loadView(*grid, data::statements::allView());
        p.bind = std::min(p.bind, lap(t));
        (void)browser::formatGrid(*grid);
        p.format = std::min(p.format, lap(t));
        (void)browser::balanceText();
        p.balance = std::min(p.balance, lap(t));
        QCoreApplication::processEvents();
        p.events = std::min(p.events, lap(t));
        b.reset();
        p.destroy = std::min(p.destroy, lap(t));
    }
    // rows only fills the first column; it does not limit the query or the grid.
    char line[256];
    std::snprintf(line, sizeof line, "%9d %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f", rows, p.query, p.create,
                  p.bind, p.format, p.balance, p.events, p.destroy);
    return line;
}

} // namespace velmora::bench
