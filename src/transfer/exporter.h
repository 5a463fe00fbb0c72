#pragma once
// Every entry of the ledger (debts too), in ID order, to CSV or QIF,
// streamed: the file appears complete or not at all.
#include "committer.h"

namespace velmora::transfer {

enum class ExportFormat {
    CsvUtf8,  // UTF-8 with a byte-order mark, as Excel on a Chinese system wants it
    CsvGbk,   // GBK (GB18030 for the few characters GBK lacks)
    Qif,      // one !Type:Cash block, UTF-8
};

struct ExportResult {
    qint64 entries = 0;
    // 编号 of the entries whose texts held a NUL or bytes that are no
    // UTF-8, written with U+FFFD in their place.
    QList<qint64> repaired;
    bool cancelled = false;
    QString error;
};

ExportResult exportLedger(const QString &ledgerPath, const QString &outPath, ExportFormat format,
                          const Progress &progress = {});

// "导出完成：…" for a finished export to `path`, naming the entries whose
// texts were repaired.
QString exportOutcomeText(const ExportResult &result, const QString &path);

// "csv", "csv-gbk", "qif"; nothing for other names.
std::optional<ExportFormat> exportFormatFromName(const QString &name);

} // namespace velmora::transfer
