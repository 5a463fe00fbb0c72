// Times the browser's find bar against a bare SQLite loop running the same
// search as a LIKE filter, on ledgers of 1,000,000 entries by default.
// Usage: bench_find [rows...]
//
// For each query (a two-character Chinese title word, found in about a
// tenth of the entries, and a rare Latin place in a few of them, typed in
// lower case while the ledger holds it capitalised):
//
//   bare_ms   the all-entries view's statement with "(bTitle LIKE ?1 ESCAPE
//             '\' OR bAddress LIKE ?1 ESCAPE '\')" added, the pattern bound,
//             every row stepped and all six columns read as text (best of 3)
//   find_ms   from the end of the typing pause (the pause timer's event) to
//             the grid showing the rows found: the search over the loaded
//             rows on its thread, the rows handed to the grid, the grid
//             painted once (best of 3, in a browser loaded on the
//             all-entries view)
//   freeze_ms the longest the browser's thread went without a turn from the
//             keystroke to the rows on show (gaps between ticks of a 5 ms
//             timer, worst of the runs)
//   cancel_ms a keystroke that ends a search still running (worst of 3)
//   close_ms  Esc: the bar closed, every row of the view shown again
//
// The lines find_ratio_<rows>_<query>=<find_ms / bare_ms> and
// find_ratio_<rows>=<the larger of the two> end each size.
#include "benchledger.h"
#include "browser/frmbooks.h"
#include "data/sqlitehandles.h"
#include "data/statements.h"
#include "data/translate.h"
#include "platform/clock.h"
#include "platform/widgets/flexgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace velmora;

namespace {

// A few entries get a Latin place, written capitalised.
constexpr char kMarkRare[] = "UPDATE BK_Books SET bAddress = 'Zalando Outlet' WHERE ID % 99991 = 7";
constexpr char kSearch[] = " AND (bTitle LIKE ?1 ESCAPE '\\' OR bAddress LIKE ?1 ESCAPE '\\')";

bool exec(const QByteArray &path, const char *sql)
{
    data::SqliteDb db;
    if (db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) != SQLITE_OK)
        return false;
    return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The bare loop: answers the rows found.
int bareSearch(const QByteArray &path, const QString &text)
{
    QByteArray sql = data::translateJet(data::statements::allView().text, today()).sql;
    const qsizetype order = sql.toLower().lastIndexOf(" order by");
    sql.insert(order < 0 ? sql.size() : order, kSearch);
    data::SqliteDb db;
    if (db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) != SQLITE_OK)
        return -1;
    data::SqliteStmt st;
    if (st.prepare(db.get(), sql) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n%s\n", sqlite3_errmsg(db.get()), sql.constData());
        return -1;
    }
    const QByteArray pattern = "%" + text.toUtf8() + "%"; // the queries hold no % _ or backslash
    sqlite3_bind_text(st.get(), 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    int rows = 0;
    long long bytes = 0;
    while (st.step() == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < 6; ++c) {
            sqlite3_column_text(st.get(), c);
            bytes += sqlite3_column_bytes(st.get(), c);
        }
    }
    return bytes < 0 ? -2 : rows;
}

void typeKey(QWidget *w, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Stamps the moment the pause timer's event arrives, before the timer acts.
class PauseStamp : public QObject {
public:
    QElapsedTimer *clock = nullptr;
    qint64 at = -1;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Timer)
            at = clock->nsecsElapsed();
        return QObject::eventFilter(o, e);
    }
};

struct Ticker {
    QElapsedTimer gap;
    QTimer timer;
    double worst = 0;
    Ticker()
    {
        timer.setInterval(5);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        gap.start();
        timer.start();
    }
    void tick()
    {
        worst = std::max(worst, gap.nsecsElapsed() / 1e6);
        gap.restart();
    }
};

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

    for (int rows : sizes) {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        if (!bench::makeLedger(QStringLiteral("ace_ini.ycd"), rows))
            return 1;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("ace_ini.ycd")));
        if (!exec(path, kMarkRare))
            return 1;

        FrmBooks b;
        b.formLoad();
        b.show();
        QApplication::processEvents();
        auto *grid = b.findChild<FlexGrid *>(QStringLiteral("MSHFlexGrid1"));
        auto *field = b.findChild<QLineEdit *>(QStringLiteral("txtFind"));
        auto *found = b.findChild<QLabel *>(QStringLiteral("lblFound"));
        auto *pause = b.findChild<QTimer *>(QStringLiteral("findPause"));
        const int viewRows = grid->Rows() - 1;
        std::printf("rows=%d view_rows=%d\n", rows, viewRows);

        double worstRatio = 0;
        const struct {
            const char *name;
            QString text;
        } queries[] = {{"chinese", QStringLiteral("房租")}, {"latin", QStringLiteral("zalando")}};
        for (const auto &q : queries) {
            int bareRows = bareSearch(path, q.text); // warms the page cache
            const double bareMs = bench::bestOf3([&] { bareRows = bareSearch(path, q.text); });

            double findMs = 1e300, freezeMs = 0, cancelMs = 0, closeMs = 0;
            int shown = -1;
            QElapsedTimer clock;
            clock.start();
            PauseStamp stamp;
            stamp.clock = &clock;
            pause->installEventFilter(&stamp);
            for (int run = 0; run < 4; ++run) {
                b.showFindBar();
                field->selectAll();
                // A search started and ended by the next keystroke.
                stamp.at = -1;
                typeKey(field, q.text.left(1));
                QEventLoop started;
                QTimer watch;
                QObject::connect(&watch, &QTimer::timeout, [&] {
                    if (stamp.at >= 0)
                        started.quit();
                });
                watch.start(1);
                started.exec();
                QElapsedTimer cancel;
                cancel.start();
                typeKey(field, q.text.mid(1, 1));
                cancelMs = std::max(cancelMs, cancel.nsecsElapsed() / 1e6);
                b.closeFindBar();

                b.showFindBar();
                field->selectAll();
                Ticker ticker;
                found->clear();
                stamp.at = -1;
                for (QChar c : q.text)
                    typeKey(field, QString(c));
                QEventLoop wait;
                QTimer poll;
                QObject::connect(&poll, &QTimer::timeout, [&] {
                    if (!b.findPending() && !found->text().isEmpty())
                        wait.quit();
                });
                poll.start(1);
                wait.exec();
                grid->viewport()->repaint();
                const double ms = (clock.nsecsElapsed() - stamp.at) / 1e6;
                ticker.tick();
                shown = grid->Rows() - 1;
                if (run > 0) { // the first run warms the caches
                    findMs = std::min(findMs, ms);
                    freezeMs = std::max(freezeMs, ticker.worst);
                }
                QElapsedTimer close;
                close.start();
                b.closeFindBar();
                grid->viewport()->repaint();
                closeMs = std::max(closeMs, close.nsecsElapsed() / 1e6);
            }
            pause->removeEventFilter(&stamp);
            const double ratio = findMs / bareMs;
            worstRatio = std::max(worstRatio, ratio);
            std::printf("query=%s found=%d bare_found=%d bare_ms=%.1f find_ms=%.1f freeze_ms=%.1f cancel_ms=%.1f "
                        "close_ms=%.1f\n",
                        q.name, shown, bareRows, bareMs, findMs, freezeMs, cancelMs, closeMs);
            std::printf("find_ratio_%d_%s=%.2f\n", rows, q.name, ratio);
        }
        std::printf("find_ratio_%d=%.2f\n", rows, worstRatio);
        std::fflush(stdout);
        QDir::setCurrent(QDir::tempPath());
    }
    return 0;
}
