#pragma once
// The file dialogs of the import and the export, behind an interface so
// that tests answer them instead of a native dialog.
#include "transfer/exporter.h"

#include <QString>
#include <optional>

class QWidget;

namespace velmora::transfer {

struct ExportTarget {
    QString path;
    ExportFormat format = ExportFormat::CsvUtf8;
};

class TransferDialogs {
public:
    virtual ~TransferDialogs() = default;
    // The bill to import; empty when the user cancels.
    virtual QString openBill(QWidget *parent) = 0;
    // Where and how to export; nothing when the user cancels.
    virtual std::optional<ExportTarget> saveExport(QWidget *parent) = 0;
};

// The dialogs in use: Qt's file dialogs until something is installed.
TransferDialogs &transferDialogs();
// Installs `dialogs` (not owned); nullptr restores Qt's.
void setTransferDialogs(TransferDialogs *dialogs);

} // namespace velmora::transfer
