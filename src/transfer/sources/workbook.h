#pragma once
// Excel workbooks as tables: .xlsx (a zip of XML parts, read as a stream)
// and .xls (BIFF, read by FreeXL). Cells as stored, never as displayed:
// text as text, numbers as the program writes numbers, dates stored as
// serial numbers under a date style as "yyyy-MM-dd HH:mm:ss", empty cells
// empty.
#include "table.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace velmora::transfer {

// Whether a sheet's rows hold a header some reader recognises.
using SheetTest = std::function<bool(const Table &sheet)>;

struct WorkbookResult {
    Table table;   // the chosen sheet, Table::kind and Table::sheet set
    QString error; // non-empty: the workbook cannot be read, and why
};

// The first sheet that `recognised` accepts, else the first sheet.
WorkbookResult readXlsx(const QByteArray &bytes, const SheetTest &recognised = {});
WorkbookResult readXls(const QByteArray &bytes, const SheetTest &recognised = {});

} // namespace velmora::transfer
