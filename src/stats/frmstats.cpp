/*
 * The statistics window. createControls builds the controls and their links. formLoad draws empty
 * charts for the current year and starts a thread that reads the year list and the opening year's
 * months; they are shown when the thread's finished signal comes back on the user-interface
 * thread. Choosing a year reads that year's months at once under a wait cursor, then redraws the
 * month chart, the table and the ranking, and redraws the year chart only when its page changes.
 * months_, years_ and yearBars_ hold what is on show, and the link handlers read them to build
 * entry filters.
 */
#include "frmstats.h"

#include "data/connection.h"
#include "data/sqltexts.h"
#include "figuretext.h"
#include "platform/appinfo.h"
#include "platform/clock.h"
#include "platform/widgets/forms.h"
#include "platform/messagebox.h"
#include "platform/savetarget.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/twips.h"
#include "rankingpage.h"
#include "savedialog.h"
#include "statstable.h"
#include "statstexts.h"
#include "totalschart.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolTip>

namespace velmora {
namespace {

using namespace stats;

// These sizes are in twips and twipsToPx turns them into pixels. The table keeps a fixed width and
// the charts share the rest.
constexpr double kClientWidth = 13200;
constexpr double kClientHeight = 7500;
constexpr double kTableWidth = 4500;
// The chart of all years shows a page of this many: at the window's width
// more years' labels no longer fit under their bars, and the chart builds
// graphic items for each bar and label on the user-interface thread (ten
// thousand years held it up for seconds). The chooser lists every year.
constexpr int kYearBars = 8;

QString t(const char16_t *text) { return QString::fromUtf16(text); }

// The main window waits while the figures are read; the pointer says so.
struct BusyCursor {
    // The override cursor is pushed on construction and popped on destruction, so an exception
    // thrown by showYear still restores the pointer.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QStringList monthCategories()
{
    QStringList out;
    // This gives twelve categories for months 1 to 12, in the order of YearMonths::months.
    for (int m = 1; m <= 12; ++m)
        out << t(kMonthName).arg(m);
    return out;
}

void drawMonths(TotalsChart *chart, const YearMonths &months)
{
    chart->setTotals(t(kMonthChartTitle).arg(yearText(months.year)), monthCategories(),
                     QList<Totals>(months.months.begin(), months.months.end()));
}

// The page of years that holds `chosen`, oldest on the left, as time runs
// on a chart; answers the years drawn, left to right.
QList<int> drawYears(TotalsChart *chart, const QList<YearTotals> &years, int chosen)
{
    // yearPage answers newest first; the reverse walk below draws the oldest year on the left.
    const QList<YearTotals> page = yearPage(years, chosen, kYearBars);
    QStringList categories;
    QList<Totals> values;
    QList<int> drawnYears;
    // The position of a bar is its index in drawnYears, which Chart2's barChosen handler relies on
    // through yearBars_.
    for (auto it = page.crbegin(); it != page.crend(); ++it) {
        categories << t(kYearNameText).arg(yearText(it->year));
        values << it->totals;
        drawnYears << it->year;
    }
    // When only part of the years fits, the title names the page's oldest year (page.last()), its
    // newest (page.first()) and the count of all years. With no years the page is empty and not
    // shorter than the list, so last() and first() are never called on it.
    const QString title = page.size() < years.size() ? t(kYearPageTitle)
                                                           .arg(yearText(page.last().year), yearText(page.first().year))
                                                           .arg(years.size())
                                                     : t(kYearChartTitle);
    chart->setTotals(title, categories, values);
    return drawnYears;
}

int runningLoaders = 0; // touched on the user-interface thread only

// Turns a failed read into an exception, so that the chooser handler's guarded call receives it.
void throwIf(const data::DbError &e)
{
    if (e.failed())
        throw UnhandledError(e.number, e.description);
}

} // namespace

FrmStats::FrmStats(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(t(kCaption));
    createControls();
    resize(sizeHint());
}

QSize FrmStats::sizeHint() const { return twipsToPx(kClientWidth, kClientHeight); }

QList<QWidget *> FrmStats::tabOrder() const
{
    // Tab order is chooser, save button, page tabs, table, then the ranking page's own controls.
    return QList<QWidget *>{Combo1, Command1, Tabs1->tabBar(), Grid1} + Ranking1->tabOrder();
}

void FrmStats::createControls()
{
    Label1 = new QLabel(t(kYearLabel), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setAccessibleName(t(kYearName));
    Combo1->setMinimumContentsLength(6);
    Label1->setBuddy(Combo1);
    Command1 = new QPushButton(t(kSaveButton), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAccessibleName(t(kSaveButton));

    Chart1 = new TotalsChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setAccessibleName(t(kMonthChartName));
    Chart2 = new TotalsChart(this);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    Chart2->setAccessibleName(t(kYearChartName));
    Label2 = new QLabel(t(kHoverHint), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAccessibleName(t(kHoverName));
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Label2->setFocusPolicy(Qt::NoFocus);
    Progress1 = new QProgressBar(this);
    Progress1->setObjectName(QStringLiteral("Progress1"));
    Progress1->setAccessibleName(t(kLoading));
    Progress1->setFormat(t(kLoading));
    Progress1->setTextVisible(true);
    Progress1->setRange(0, 0); // how long the queries take, nobody knows
    Progress1->hide();

    Grid1 = new StatsTable(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setAccessibleName(t(kTableName));
    Grid1->setFixedWidth(twipsToPx(kTableWidth));

    auto *bar = new QHBoxLayout;
    bar->addWidget(Label1);
    bar->addWidget(Combo1);
    bar->addStretch(1);
    bar->addWidget(Command1);
    auto *charts = new QVBoxLayout;
    charts->addWidget(Chart1, 1);
    charts->addWidget(Chart2, 1);
    charts->addWidget(Label2);
    charts->addWidget(Progress1);
    // On the monthly page the charts are stacked on the left with the hover label and progress bar
    // under them, and the fixed-width table is on the right.
    auto *monthly = new QWidget;
    auto *body = new QHBoxLayout(monthly);
    body->setContentsMargins(0, 0, 0, 0);
    body->addLayout(charts, 1);
    body->addWidget(Grid1);
    // It is created without a parent; addTab below reparents it into the tab widget.
    Ranking1 = new RankingPage;
    Ranking1->setObjectName(QStringLiteral("RankingPage1"));
    Tabs1 = new QTabWidget(this);
    Tabs1->setObjectName(QStringLiteral("Tabs1"));
    Tabs1->setAccessibleName(t(kPagesName));
    Tabs1->setDocumentMode(true);
    Tabs1->addTab(monthly, t(kMonthlyTab));
    Tabs1->addTab(Ranking1, t(kRankingTab));
    auto *all = new QVBoxLayout(this);
    all->addLayout(bar);
    all->addWidget(Tabs1, 1);

    const QList<QWidget *> order = tabOrder();
    // Each widget is linked to the next one, so n widgets give n−1 links.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    // activated fires only on a user's choice, so the setCurrentIndex call below does not fire it
    // again.
    connect(Combo1, &QComboBox::activated, this, [this](int index) {
        guarded([&] { showYear(Combo1->itemData(index).toInt()); });
        // A year that could not be read leaves the chooser on the year shown.
        Combo1->setCurrentIndex(Combo1->findData(months_.year));
    });
    connect(Command1, &QPushButton::clicked, this, [this] { savePicture(); });
    // Both charts feed the one hover label. An empty text brings back the hint.
    connect(Chart1, &TotalsChart::barHovered, this, [this](const QString &text) { showHover(text); });
    connect(Chart2, &TotalsChart::barHovered, this, [this](const QString &text) { showHover(text); });
    connectLinks();
}

void FrmStats::formLoad()
{
    // Until the figures arrive, both charts show the current year with zero totals. The year chart
    // draws no bars, so yearBars_ is empty and its bars lead nowhere.
    const int current = today().year();
    YearMonths empty;
    empty.year = current;
    drawMonths(Chart1, empty);
    yearBars_ = drawYears(Chart2, {}, current);
    Ranking1->setYear(current);
    Label2->hide();
    Progress1->show();
    // Saving is enabled again only by the finished handler below.
    Command1->setEnabled(false);

    // The thread owns what it reads until it has finished; a window closed
    // meanwhile only drops the result.
    auto figures = std::make_shared<Figures>();
    // queryFigures runs on the new thread and writes into the shared Figures. The user-interface
    // thread reads that result only after finished.
    QThread *loader = QThread::create([figures, current] { *figures = queryFigures(current); });
    loading_ = true;
    ++runningLoaders;
    // The context is the loader, not the window, so the count drops and the thread object is
    // deleted even when the window has already gone.
    connect(loader, &QThread::finished, loader, [loader] {
        --runningLoaders;
        loader->deleteLater();
    });
    // This runs on the user-interface thread, where the widgets may be touched. It clears loading_
    // and shows the figures.
    connect(loader, &QThread::finished, this, [this, figures] {
        loading_ = false;
        Progress1->hide();
        Label2->show();
        Command1->setEnabled(true);
        showFigures(*figures);
    });
    loader->start();
}

// Counts this window's loaders and the ranking pages' loaders together.
int FrmStats::loadersRunning() { return runningLoaders + RankingPage::loadersRunning(); }

void FrmStats::showFigures(const Figures &figures)
{
    if (figures.error.failed()) {
        // As when a form's loading fails: reported, and the window goes.
        reportUnhandled(UnhandledError(figures.error.number, figures.error.description));
        // When this window is the registered form instance, it is unloaded through the form
        // registry; otherwise it is only closed.
        if (forms().find(formName(kFrmStats)) == this)
            forms().unload(formName(kFrmStats));
        else
            close();
        return;
    }
    years_ = figures.years;
    months_ = figures.months;
    // years_ is newest first, so the chooser lists the newest year at the top.
    for (const YearTotals &y : years_)
        Combo1->addItem(yearText(y.year), y.year);
    // With no years at all the opening year is not in the chooser; findData gives -1 and the
    // chooser shows no selection.
    Combo1->setCurrentIndex(Combo1->findData(months_.year));
    if (years_.isEmpty())
        Label2->setText(t(kNoEntries));
    // yearBars_ is set again here, so clicks on Chart2's bars map to the years now drawn.
    yearBars_ = drawYears(Chart2, years_, months_.year);
    drawMonths(Chart1, months_);
    Ranking1->setYear(months_.year);
    Grid1->setYear(months_);
    emit loaded();
}

void FrmStats::showYear(int year)
{
    // The months are read synchronously. A failed read throws before months_ or any chart changes,
    // so the window stays on the year it showed.
    BusyCursor busy;
    YearMonths months;
    throwIf(queryMonths(year, months));
    // A page is known by its newest year; -1 means there are no years.
    const auto newest = [this](int chosen) {
        const QList<YearTotals> page = yearPage(years_, chosen, kYearBars);
        return page.isEmpty() ? -1 : page.first().year;
    };
    // The pages are compared before months_ changes. With 20 years and 8 per page, moving from the
    // 3rd newest year to the 5th keeps the page, while moving to the 9th turns it and redraws the
    // year chart.
    const bool otherPage = newest(year) != newest(months_.year);
    months_ = months;
    drawMonths(Chart1, months_);
    if (otherPage)
        yearBars_ = drawYears(Chart2, years_, months_.year);
    Grid1->setYear(months_);
    Ranking1->setYear(year);
}

void FrmStats::showHover(const QString &text)
{
    // An empty text restores the hint and hides the tooltip. Any other text shows in the label and
    // as a tooltip at the pointer.
    Label2->setText(text.isEmpty() ? t(kHoverHint) : text);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, this);
}

// Fresh charts are drawn on a hidden widget instead of grabbing Chart1 and Chart2, so the picture
// always holds both charts stacked at the window's size, whichever tab is open. The year chart
// gets the page that holds the shown year.
QImage FrmStats::chartsPicture() const
{
    QWidget sheet;
    // The sheet goes through show() and layout without ever appearing on screen.
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    auto *months = new TotalsChart(&sheet);
    auto *years = new TotalsChart(&sheet);
    drawMonths(months, months_);
    drawYears(years, years_, months_.year);
    auto *column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(months, 1);
    column->addWidget(years, 1);
    sheet.resize(size());
    sheet.show();
    // Pending layout requests are processed so the two charts have their geometry before
    // rendering.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // The image is sized in device pixels: a 1000×600 window at ratio 1.5 gives 1500×900. The
    // image's own ratio keeps drawing in logical coordinates.
    const qreal ratio = devicePixelRatioF();
    QImage picture((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, so it is filled white before the sheet is drawn on
    // it.
    picture.fill(Qt::white);
    sheet.render(&picture);
    return picture;
}

void FrmStats::savePicture()
{
    // The default folder is the pictures folder, or the home folder when that location is unknown
    // or missing.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QString path = chooseSaveFile(this, QDir(folder).filePath(t(kPictureName).arg(yearText(months_.year))));
    if (path.isEmpty())
        return;
    // A name without a suffix gets .png, the format written below.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    // The ledger's file, taken from the connection string, goes to checkSaveTarget together with
    // the chosen path.
    const QString ledger = data::connectionValue(QString::fromUtf16(data::sql::kConnectionString),
                                                 QStringLiteral("Data Source"));
    const SaveTarget target = checkSaveTarget(path, ledger);
    if (!target.allowed()) {
        msgBox(t(kNotSavedBecause).arg(target.refusal), t(kOutcomeTitle));
        return;
    }
    const QImage picture = chartsPicture();
    // Written beside the target and renamed over it: a failure leaves no
    // half-written picture and an older one as it was.
    QSaveFile file(target.path);
    // Open, write and commit are chained, so each step runs only after the one before it
    // succeeded. A QSaveFile that is not committed discards its temporary file when it goes out of
    // scope.
    const bool saved = file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
    if (!saved)
        msgBox(t(kNotSaved).arg(QDir::toNativeSeparators(path), file.errorString()), t(kOutcomeTitle));
}

} // namespace velmora
