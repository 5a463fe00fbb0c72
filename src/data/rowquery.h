#pragma once
// Runs a query and hands every row to a sink as UTF-8 texts: the browser's
// grid copies the whole result this way and keeps it after the connection
// has closed. Numbers come as the user sees them (numbertext.h), null as "".
#include "dberror.h"
#include "statements.h"

#include <QByteArrayView>
#include <QList>

namespace velmora::data {

class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void columns(const QList<QByteArray> &names) = 0;
    // `cells` holds `count` texts, valid only during the call.
    virtual void row(const QByteArrayView *cells, int count) = 0;
};

DbError queryRows(const Statement &query, RowSink &sink);

} // namespace velmora::data
