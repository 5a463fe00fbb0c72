/*
 * Gives the Qt dialogs' answers to the import and export questions, and lets another
 * TransferDialogs take their place. Each dialog method checks for quitting both before the dialog
 * opens and after it closes. A dialog closed by the quit therefore never counts as an answer.
 * transferDialogs() hands out the installed object when there is one, and the built-in one
 * otherwise.
 */
#include "transferdialogs.h"

#include "platform/quitguard.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QStandardPaths>

namespace velmora::transfer {
namespace {

// In the documents folder: the working directory may be the program's own
// folder, where no save is allowed.
QString proposedExportPath()
{
    // The home folder is used when no documents location is known or it is not a folder.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("帐目.csv"));
}

class QtTransferDialogs final : public TransferDialogs {
public:
    std::optional<QByteArray> archivePassword(QWidget *parent, const QString &prompt) override
    {
        if (quitRequested())
            return std::nullopt;
        bool ok = false;
        // Password mode hides the typed characters; ok stays false when the box is dismissed.
        const QString typed = QInputDialog::getText(parent, QStringLiteral("导入帐单"), prompt, QLineEdit::Password,
                                                    QString(), &ok);
        if (!ok || quitRequested())
            return std::nullopt;
        return typed.toUtf8();
    }

    std::optional<QString> archiveMember(QWidget *parent, const QStringList &members) override
    {
        if (quitRequested())
            return std::nullopt;
        bool ok = false;
        // The list is not editable and starts on the first member, so the user picks from the
        // listed names only.
        const QString chosen = QInputDialog::getItem(parent, QStringLiteral("导入帐单"),
                                                     QStringLiteral("压缩包里有几个帐单文件，请选择要导入的一个："),
                                                     members, 0, false, &ok);
        if (!ok || quitRequested())
            return std::nullopt;
        return chosen;
    }

    // While the program ends, a dialog is not shown, and one ended by the
    // quitting answers 取消 whatever it held.
    QString openBill(QWidget *parent) override
    {
        if (quitRequested())
            return {};
        const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("导入帐单"), QString(),
                                                          QStringLiteral("帐单文件 (*.csv *.txt *.qif *.xlsx *.xls *.zip);;所有文件 (*)"));
        return quitRequested() ? QString() : path;
    }

    std::optional<ExportTarget> saveExport(QWidget *parent) override
    {
        const QString utf8 = QStringLiteral("CSV，UTF-8（Excel 可直接打开） (*.csv)");
        const QString gbk = QStringLiteral("CSV，GBK (*.csv)");
        const QString qif = QStringLiteral("QIF (*.qif)");
        if (quitRequested())
            return std::nullopt;
        // Starts as the UTF-8 filter so the dialog preselects it; the dialog then writes back the
        // filter the user left selected.
        QString chosen = utf8;
        QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("导出帐目"), proposedExportPath(),
                                                    utf8 + QStringLiteral(";;") + gbk + QStringLiteral(";;") + qif, &chosen);
        if (path.isEmpty() || quitRequested())
            return std::nullopt;
        ExportTarget t;
        // The format is read from the filter text; anything other than the GBK or QIF filter means
        // UTF-8.
        t.format = chosen == qif ? ExportFormat::Qif : chosen == gbk ? ExportFormat::CsvGbk : ExportFormat::CsvUtf8;
        const QString suffix = t.format == ExportFormat::Qif ? QStringLiteral("qif") : QStringLiteral("csv");
        // A suffix is added only when the name has none: "帐目" with QIF chosen becomes "帐目.qif",
        // while "a.txt" stays as typed.
        if (QFileInfo(path).suffix().isEmpty())
            path += u'.' + suffix;
        t.path = path;
        return t;
    }
};

// The built-in instance, handed out whenever installed is null.
QtTransferDialogs qtDialogs;
TransferDialogs *installed = nullptr;

} // namespace

TransferDialogs &transferDialogs() { return installed ? *installed : qtDialogs; }
void setTransferDialogs(TransferDialogs *dialogs) { installed = dialogs; }

} // namespace velmora::transfer
