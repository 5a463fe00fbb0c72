/*
 * Builds the 支出排行 page: a period chooser (全年 or one month), the two RankingViews side by side, a
 * label for a period without expense, and a busy bar. A change of year or period only marks the
 * figures stale. They are read while the page is visible, or otherwise on its next showEvent. Each
 * load runs queryRankings on a new QThread into a shared Rankings and numbers itself with
 * generation_. When the thread finishes, the result is shown only if no later load has started.
 * Choosing a group in either view turns the period on show (shown_) into an entries filter.
 */
#include "rankingpage.h"

#include "figurefilter.h"
#include "figuretext.h"
#include "platform/unhandlederror.h"
#include "copytable.h"
#include "rankingview.h"
#include "statstexts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <memory>

namespace velmora::stats {
namespace {

QString t(const char16_t *text) { return QString::fromUtf16(text); }

// The finished handler that lowers this count has the loader object as its context, and that
// object lives on the thread that made it. So the handler runs queued on that thread.
int runningLoaders = 0; // touched on the user-interface thread only

} // namespace

RankingPage::RankingPage(QWidget *parent) : QWidget(parent)
{
    Label3 = new QLabel(t(kPeriodLabel), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setAccessibleName(t(kPeriodName));
    Label3->setBuddy(Combo2);
    // Item data 0 is the whole year, as in Period::wholeYear; months store 1 to 12, and period()
    // reads them back.
    Combo2->addItem(t(kWholeYear), 0);
    for (int m = 1; m <= 12; ++m)
        Combo2->addItem(t(kMonthName).arg(m), m);
    Label4 = new QLabel(t(kNoExpense), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->hide();
    Progress2 = new QProgressBar(this);
    Progress2->setObjectName(QStringLiteral("Progress2"));
    Progress2->setAccessibleName(t(kLoading));
    Progress2->setFormat(t(kLoading));
    Progress2->setTextVisible(true);
    Progress2->setRange(0, 0);
    Progress2->hide();

    views_ = new QWidget(this);
    byPlace_ = new RankingView(t(kByPlace), t(kPlaceHeading), views_);
    byPlace_->setObjectName(QStringLiteral("Ranking1"));
    byPlace_->table()->setObjectName(QStringLiteral("Grid2"));
    byTitle_ = new RankingView(t(kByTitle), t(kTitleHeading), views_);
    byTitle_->setObjectName(QStringLiteral("Ranking2"));
    byTitle_->table()->setObjectName(QStringLiteral("Grid3"));
    auto *side = new QHBoxLayout(views_);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(byPlace_, 1);
    side->addWidget(byTitle_, 1);

    auto *bar = new QHBoxLayout;
    bar->addWidget(Label3);
    bar->addWidget(Combo2);
    bar->addStretch(1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(bar);
    all->addWidget(views_, 1);
    all->addWidget(Label4, 1);
    all->addWidget(Progress2);

    for (auto [view, by] : {std::pair{byPlace_, data::EntryGroupBy::Place}, std::pair{byTitle_, data::EntryGroupBy::Title}}) {
        connect(view, &RankingView::groupChosen, this, [this, by](const RankRow &row) {
            // Uses shown_, not the chooser's current period, so a click while a newer period loads
            // still filters by the period the rows came from. Nothing is emitted when groupFilter
            // gives no filter.
            if (const auto filter = groupFilter(shown_, by, row))
                emit entriesRequested(*filter);
        });
    }
    // While the page is hidden, a new period is only marked stale; showEvent reads it later.
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] {
        stale_ = true;
        if (isVisible())
            load();
    });
}

int RankingPage::loadersRunning() { return runningLoaders; }

QList<QWidget *> RankingPage::tabOrder() const { return {Combo2, byPlace_->table(), byTitle_->table()}; }

Period RankingPage::period() const { return Period{year_, Combo2->currentData().toInt()}; }

void RankingPage::setYear(int year)
{
    // The same year returns early unless the figures are stale, so after a failed read setting the
    // year again reads again.
    if (year == year_ && !stale_)
        return;
    year_ = year;
    stale_ = true;
    if (isVisible())
        load();
}

void RankingPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (stale_)
        load();
}

void RankingPage::load()
{
    stale_ = false;
    // Example: choosing 3月 and then 4月 quickly gives generations 1 and 2. If 3月's thread finishes
    // last, its result is dropped.
    const int generation = ++generation_;
    const Period chosen = period();
    // loading_ counts this page's unfinished threads, so the bar hides only when the last one
    // ends, whatever order they finish in.
    Progress2->show();

    // As the window's own loading: the thread owns what it reads until it
    // has finished; a page gone meanwhile only drops the result.
    auto rankings = std::make_shared<Rankings>();
    // The thread's lambda and the finished handler share `rankings`, so the result lives until
    // both are done.
    QThread *loader = QThread::create([rankings, chosen] { *rankings = queryRankings(chosen); });
    ++runningLoaders;
    ++loading_;
    // Context `loader`, not the page, so the count drops and the thread object is deleted even if
    // the page is destroyed meanwhile.
    connect(loader, &QThread::finished, loader, [loader] {
        --runningLoaders;
        loader->deleteLater();
    });
    // With the page as context, a page destroyed meanwhile loses this connection and the result is
    // discarded.
    connect(loader, &QThread::finished, this, [this, rankings, generation] {
        if (--loading_ == 0)
            Progress2->hide();
        if (generation == generation_)
            showRankings(*rankings);
    });
    loader->start();
}

void RankingPage::showRankings(const Rankings &rankings)
{
    // On failure the rows on show stay as they were and shown_ keeps their period.
    if (rankings.error.failed()) {
        stale_ = true; // read again when next shown
        reportUnhandled(UnhandledError(rankings.error.number, rankings.error.description));
        return;
    }
    shown_ = rankings.period;
    // An empty place ranking is taken as no expense in the period; the title ranking reads the
    // same entries.
    const bool none = rankings.byPlace.rows.isEmpty();
    views_->setVisible(!none);
    Label4->setVisible(none);
    byPlace_->setRanking(rankings.byPlace);
    byTitle_->setRanking(rankings.byTitle);
    emit loaded();
}

} // namespace velmora::stats
