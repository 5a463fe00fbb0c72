#include "transferdialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora::transfer {
namespace {

// In the documents folder: the working directory may be the program's own
// folder, where no save is allowed.
QString proposedExportPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("帐目.csv"));
}

class QtTransferDialogs final : public TransferDialogs {
public:
    QString openBill(QWidget *parent) override
    {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("导入帐单"), QString(),
                                            QStringLiteral("帐单文件 (*.csv *.txt *.qif);;所有文件 (*)"));
    }

    std::optional<ExportTarget> saveExport(QWidget *parent) override
    {
        const QString utf8 = QStringLiteral("CSV，UTF-8（Excel 可直接打开） (*.csv)");
        const QString gbk = QStringLiteral("CSV，GBK (*.csv)");
        const QString qif = QStringLiteral("QIF (*.qif)");
        QString chosen = utf8;
        QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("导出帐目"), proposedExportPath(),
                                                    utf8 + QStringLiteral(";;") + gbk + QStringLiteral(";;") + qif, &chosen);
        if (path.isEmpty())
            return std::nullopt;
        ExportTarget t;
        t.format = chosen == qif ? ExportFormat::Qif : chosen == gbk ? ExportFormat::CsvGbk : ExportFormat::CsvUtf8;
        const QString suffix = t.format == ExportFormat::Qif ? QStringLiteral("qif") : QStringLiteral("csv");
        if (QFileInfo(path).suffix().isEmpty())
            path += u'.' + suffix;
        t.path = path;
        return t;
    }
};

QtTransferDialogs qtDialogs;
TransferDialogs *installed = nullptr;

} // namespace

TransferDialogs &transferDialogs() { return installed ? *installed : qtDialogs; }
void setTransferDialogs(TransferDialogs *dialogs) { installed = dialogs; }

} // namespace velmora::transfer
