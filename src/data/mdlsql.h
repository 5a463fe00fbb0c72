#pragma once
// The routines every form runs statements through. Each call opens its own
// connection, runs exactly one statement and closes the connection again.
#include "statements.h"

namespace velmora::MdlSql {

// The connection string, a fresh copy on every call.
QString GetConnStr();

// Runs a statement that returns no rows. Returns the empty text when it ran;
// otherwise shows the error's description in a box under the application
// title and returns that description. A statement meant to change a row
// (Statement::noRowText) that changed none has failed in the same way.
QString ExecSql(const data::Statement &statement);

// 1 when the query yields a row, 0 when it yields none. Reports nothing: a
// failure is thrown as an UnhandledError to the caller.
qint16 HasRows(const data::Statement &query);

// The first column of the last row the query yields, as text ("" for no
// row). A failure, a null value included, shows the description and the
// query under "提示" and returns what had been read so far.
QString GetFirstValue(const data::Statement &query);

} // namespace velmora::MdlSql
