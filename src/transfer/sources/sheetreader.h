#pragma once
// One worksheet of an .xlsx read as an XML stream into a Table: shared and
// inline strings as text, numbers as the program writes numbers, serial
// dates under a date style as "yyyy-MM-dd HH:mm:ss", empty cells empty.
#include "table.h"
#include "xlsxparts.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace velmora::transfer::xlsx {

// What the workbook around a sheet says about its cells.
struct SheetContext {
    const SharedStrings &strings;
    const std::vector<Shown> &styles;
    bool date1904 = false;
};

// Reads the sheet part `bytes` (named `part` in messages) into `table`;
// answers an error as the user reads it, or "".
QString readSheet(const QByteArray &bytes, const QString &part, const SheetContext &context, Table &table);

} // namespace velmora::transfer::xlsx
