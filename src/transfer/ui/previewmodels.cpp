/*
 * Backs the import window's two flat tables: the bill rows that will become entries, in six
 * columns, and the skipped rows with their reasons. Each model is filled only through setRows,
 * which resets it whole. In SkippedModel a list of tick states follows rows_ index for index;
 * setData changes it and emits chosenChanged, and chosen() reads it back as entries.
 */
#include "previewmodels.h"

#include "data/numbertext.h"

#include <QBrush>

namespace velmora::transfer {

void EntryPreviewModel::setRows(const BillRows &rows)
{
    // A full reset rather than row inserts, so views drop every cached index and ask again for the
    // counts.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int EntryPreviewModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int EntryPreviewModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 6; }

QVariant EntryPreviewModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against rows_ as well, since a view may still hold an index from before a
    // reset.
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::TextAlignmentRole)
        return {};
    const BillRow r = rows_.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return r.entry.title;
        case 1:
            return data::numberText(r.entry.amount);
        case 2:
            return r.entry.date;
        case 3:
            return r.entry.place;
        case 4:
            return r.entry.kind;
        // Column 5, and any column past it, shows the row's note.
        default:
            return r.note;
        }
    }
    // Expenses in red, as the ledger's grid marks them.
    if (role == Qt::ForegroundRole && r.entry.kind == u"支出")
        return QBrush(Qt::red);
    // Only the amount column is right-aligned; the others take the view's default.
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant EntryPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section < rows_.size() ? QVariant(rows_.line(section)) : QVariant();
    static const char16_t *const names[] = {u"名称", u"金额", u"日期", u"地点", u"状态", u"说明"};
    return section >= 0 && section < 6 ? QString::fromUtf16(names[section]) : QVariant();
}

void SkippedModel::setRows(const QList<SkippedRow> &rows)
{
    beginResetModel();
    rows_ = rows;
    // ticked_ is rebuilt in step with rows_: an index is ticked only if its row is offered and
    // already marked chosen, so rows that are not offered hold false.
    ticked_.clear();
    for (const SkippedRow &r : rows)
        ticked_.append(r.offered() && r.chosen);
    endResetModel();
}

QList<BillRow> SkippedModel::chosen() const
{
    QList<BillRow> out;
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (ticked_.at(i) && rows_.at(i).offered())
            out.append({rows_.at(i).line, rows_.at(i).offer, rows_.at(i).reason});
    return out;
}

Qt::ItemFlags SkippedModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0 && index.row() < rows_.size() && rows_.at(index.row()).offered())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool SkippedModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Going through flags() means only offered rows in column 0 accept a tick; every other request
    // is refused with false.
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    // Qt::PartiallyChecked clears the tick, as Unchecked does.
    ticked_[index.row()] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit chosenChanged();
    return true;
}

int SkippedModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int SkippedModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant SkippedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const SkippedRow &r = rows_.at(index.row());
    if (role == Qt::CheckStateRole && index.column() == 0 && r.offered())
        return ticked_.at(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::AccessibleTextRole && index.column() == 0 && r.offered())
        return QStringLiteral("第 %1 行，勾选后导入").arg(r.line);
    if (role != Qt::DisplayRole)
        return {};
    return index.column() == 0 ? QVariant(r.line) : QVariant(r.reason);
}

QVariant SkippedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == 0 ? QStringLiteral("行号") : QStringLiteral("原因");
}

} // namespace velmora::transfer
