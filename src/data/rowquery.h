#pragma once
// Runs a query and hands every row to a sink as UTF-8 texts: the browser's
// grid copies the whole result this way and keeps it after the connection
// has closed. Numbers come as the user sees them (numbertext.h), null as "".
#include "dberror.h"
#include "platform/rowsink.h"
#include "statements.h"

namespace velmora::data {

using RowSink = velmora::RowSink;

DbError queryRows(const Statement &query, RowSink &sink);

} // namespace velmora::data
