#pragma once
// A cell's place in a sheet as Excel names it: "AB12" is column 27 (from
// 0) and row 12 (from 1).
#include <QString>
#include <QStringView>

namespace velmora::transfer::xlsx {

inline constexpr int kMaxColumns = 16384; // XFD
inline constexpr int kMaxRows = 1048576;

// "A1" to column 0 and row 1; false beyond XFD or row 1048576.
bool parseReference(QStringView ref, int &col, int &row);
// 0 to "A", 27 to "AB".
QString columnName(int col);

} // namespace velmora::transfer::xlsx
