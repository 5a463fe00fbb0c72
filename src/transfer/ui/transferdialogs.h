#pragma once
// The file dialogs of the import and the export, behind an interface so
// that tests answer them instead of a native dialog.
#include "transfer/exporter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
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
    // A bill archive's password, asked with `prompt` in a box that hides
    // what is typed; nothing when the user cancels.
    virtual std::optional<QByteArray> archivePassword(QWidget *parent, const QString &prompt)
    {
        (void)parent, (void)prompt;
        return std::nullopt;
    }
    // The bill to read from an archive that holds several; nothing when the
    // user cancels.
    virtual std::optional<QString> archiveMember(QWidget *parent, const QStringList &members)
    {
        (void)parent, (void)members;
        return std::nullopt;
    }
};

// The dialogs in use: Qt's file dialogs until something is installed.
TransferDialogs &transferDialogs();
// Installs `dialogs` (not owned); nullptr restores Qt's.
void setTransferDialogs(TransferDialogs *dialogs);

} // namespace velmora::transfer
