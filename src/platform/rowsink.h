#pragma once
// Where a query's rows go, one at a time, as UTF-8 texts: the data layer
// fills it (data/rowquery.h) and the grid copies it (widgets/flexgrid.h),
// neither knowing the other.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace velmora {

class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void columns(const QList<QByteArray> &names) = 0;
    // `cells` holds `count` texts, valid only during the call.
    virtual void row(const QByteArrayView *cells, int count) = 0;
};

} // namespace velmora
