#pragma once
// The import window's two lists: the entries to be added, in the ledger's
// own columns, and the rows that will not be added with their reasons.
#include "transfer/bill.h"

#include <QAbstractTableModel>

namespace velmora::transfer {

class EntryPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(const BillRows &rows);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    BillRows rows_;
};

// Offered rows (a refund whose payment is not in the bill) carry a check
// box in their line column: unticked, as they are left out by default.
class SkippedModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(const QList<SkippedRow> &rows);
    // The entries of the offered rows the user ticked, in line order.
    QList<BillRow> chosen() const;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void chosenChanged();

private:
    QList<SkippedRow> rows_;
    QList<bool> ticked_;
};

} // namespace velmora::transfer
