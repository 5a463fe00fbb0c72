#pragma once
// Making a new ledger file: both tables and one user. The program itself
// never does this; the ledger tool does.
#include "dberror.h"

namespace velmora::data {

// Creates `path` with the ledger's tables and the user `user` whose
// scrambled password is `scrambledPwd`. Never overwrites: an existing path
// fails and is left untouched. The file appears complete or not at all.
DbError createLedgerFile(const QString &path, const QString &user, const QString &scrambledPwd);

} // namespace velmora::data
