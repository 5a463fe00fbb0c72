#include "flexgrid.h"

#include "flexgridmodel.h"
#include "twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

namespace velmora {
namespace {

constexpr double kFixedColTwips = 285;

// Copies a query's rows into a fresh store, the column names as row 0 and
// an empty fixed column in front of every row.
class Loader final : public RowSink {
public:
    FlexGridStore store;
    bool sawColumns = false;

    void columns(const QList<QByteArray> &names) override
    {
        sawColumns = true;
        names_ = names; // the views below point into this copy
        store.reset(int(names.size()) + 1);
        buf_.assign(std::size_t(names.size()) + 1, QByteArrayView());
        for (qsizetype i = 0; i < names_.size(); ++i)
            buf_[std::size_t(i) + 1] = QByteArrayView(names_[i]);
        store.appendRow(buf_.data(), int(buf_.size()));
    }

    void row(const QByteArrayView *cells, int count) override
    {
        const int n = std::min(count, int(buf_.size()) - 1);
        for (int c = 0; c < n; ++c)
            buf_[std::size_t(c) + 1] = cells[c];
        for (std::size_t c = std::size_t(n) + 1; c < buf_.size(); ++c)
            buf_[c] = QByteArrayView();
        store.appendRow(buf_.data(), int(buf_.size()));
    }

private:
    QList<QByteArray> names_;
    std::vector<QByteArrayView> buf_;
};

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent), model_(new FlexGridModel(this))
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    setFont(f);
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    // Every size is fixed and uniform: nothing ever measures a million rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(twipsToPx(kFixedColTwips));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A column takes exactly the width it is given, however narrow: the
    // header's own minimum follows its font and would widen narrow columns.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    applyRowHeight();
    resetColumns();

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid()) {
            row_ = current.row() + 1;
            col_ = current.column() + 1;
        }
    });
    // A width the user drags is kept; one set in twips reads back exactly.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int px) {
        const auto c = std::size_t(section) + 1;
        if (c < colTwips_.size() && twipsToPx(colTwips_[c]) != px)
            colTwips_[c] = pxToTwips(px);
    });
}

bool FlexGrid::bind(const std::function<bool(RowSink &)> &fill)
{
    Loader loader;
    if (!fill(loader))
        return false;
    if (!loader.sawColumns)
        loader.store = FlexGridStore(1, 1);
    loader.store.shrinkToFit();
    model_->replace(std::move(loader.store));
    row_ = 1;
    col_ = 1;
    applyRowHeight();
    resetColumns();
    return true;
}

void FlexGrid::showRows(std::vector<int> rows)
{
    model_->showRows(std::move(rows));
    row_ = 1;
    col_ = 1;
}

void FlexGrid::showAllRows()
{
    model_->showAllRows();
    row_ = 1;
    col_ = 1;
}

bool FlexGrid::showsSomeRows() const { return model_->showsSomeRows(); }
const FlexGridStore &FlexGrid::boundRows() const { return model_->store(); }

int FlexGrid::Rows() const { return model_->gridRows(); }
int FlexGrid::Cols() const { return model_->store().cols(); }

QString FlexGrid::TextMatrix(int row, int col) const { return QString::fromUtf8(cellUtf8(row, col)); }

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    setCellUtf8(row, col, QByteArrayView(utf8));
}

QByteArrayView FlexGrid::cellUtf8(int row, int col) const
{
    return model_->store().cell(model_->storeRow(row), col);
}

void FlexGrid::setCellUtf8(int row, int col, QByteArrayView utf8) { model_->setCell(model_->storeRow(row), col, utf8); }

double FlexGrid::ColWidth(int col) const
{
    if (col < 0 || std::size_t(col) >= colTwips_.size())
        return 0;
    return colTwips_[std::size_t(col)];
}

void FlexGrid::setColWidth(int col, double twips)
{
    if (col < 0 || std::size_t(col) >= colTwips_.size() || twips < 0)
        return;
    colTwips_[std::size_t(col)] = twips;
    if (col == 0)
        verticalHeader()->setFixedWidth(twipsToPx(twips));
    else
        horizontalHeader()->resizeSection(col - 1, twipsToPx(twips));
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= Rows())
        return;
    row_ = row;
    syncCurrentLater();
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= Cols())
        return;
    col_ = col;
    syncCurrentLater();
}

void FlexGrid::setCellForeColor(const QColor &color)
{
    if (color.isValid())
        model_->setMarkColor(color);
    model_->setMarked(model_->storeRow(row_), col_, color.isValid());
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    return model_->store().marked(model_->storeRow(row), col) ? model_->markColor() : QColor();
}

void FlexGrid::setRowHeightMin(double twips)
{
    rowHeightMin_ = twips < 0 ? 0 : twips;
    applyRowHeight();
}

std::size_t FlexGrid::byteCount() const { return model_->store().byteCount(); }
std::size_t FlexGrid::textBytes() const { return model_->store().textBytes(); }

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (idx.isValid()) {
        row_ = idx.row() + 1;
        col_ = idx.column() + 1;
    }
    QTableView::mouseDoubleClickEvent(event);
    emit DblClick();
}

void FlexGrid::applyRowHeight()
{
    const int fontRow = fontMetrics().height() + 4;
    const int px = std::max(fontRow, twipsToPx(rowHeightMin_));
    QHeaderView *rows = verticalHeader();
    if (rows->minimumSectionSize() == std::min(px, fontRow) && rows->defaultSectionSize() == px)
        return;
    // The header would report every one of a million rows resized, one
    // signal each, and the view would queue a repaint for each; the rows
    // are all alike, so the view is brought up to date once instead.
    const bool blocked = rows->blockSignals(true);
    rows->setMinimumSectionSize(std::min(px, fontRow));
    rows->setDefaultSectionSize(px);
    rows->blockSignals(blocked);
    updateGeometries();
    viewport()->update();
}

void FlexGrid::resetColumns()
{
    // The fixed column keeps its width across bindings; the fields start
    // at the default width.
    const double fixed = colTwips_.empty() ? kFixedColTwips : colTwips_[0];
    const double def = pxToTwips(horizontalHeader()->defaultSectionSize());
    colTwips_.assign(std::size_t(std::max(Cols(), 1)), def);
    colTwips_[0] = fixed;
    for (int c = 1; c < Cols(); ++c)
        horizontalHeader()->resizeSection(c - 1, horizontalHeader()->defaultSectionSize());
}

void FlexGrid::syncCurrentLater()
{
    // The view's own current cell follows once, from the event loop, and
    // without scrolling: a formatting walk moves the cursor many times.
    if (syncPosted_)
        return;
    syncPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            syncPosted_ = false;
            if (row_ < 1 || col_ < 1)
                return;
            const QModelIndex idx = model_->index(row_ - 1, col_ - 1);
            if (!idx.isValid())
                return;
            const int r = row_, c = col_;
            const bool scroll = hasAutoScroll();
            setAutoScroll(false);
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
            setAutoScroll(scroll);
            row_ = r;
            col_ = c;
        },
        Qt::QueuedConnection);
}

} // namespace velmora
