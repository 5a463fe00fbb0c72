/*
 * Connects the File menu's import and export items to their work. Import asks for a path, then
 * shows or focuses the import window and gives it the file unless it is busy. Export asks for a
 * target and runs on a worker thread, while a nested event loop keeps the window responsive. It
 * then reports the cancellation, the error or the outcome in a message box.
 */
#include "transfermenu.h"

#include "frmimport.h"
#include "transferdialogs.h"
#include "transfer/transfertexts.h"

#include "platform/messagebox.h"
#include "platform/quitguard.h"
#include "platform/widgets/forms.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QProgressDialog>
#include <QThread>
#include <atomic>

namespace velmora::transfer {

void addTransferMenuItems(QMenu *file, QAction *before)
{
    auto *import = new QAction(QStringLiteral("导入帐单…"), file);
    import->setObjectName(QStringLiteral("mnuImport"));
    auto *exportAction = new QAction(QStringLiteral("导出帐目…"), file);
    exportAction->setObjectName(QStringLiteral("mnuExport"));
    file->insertAction(before, import);
    file->insertAction(before, exportAction);
    // The lambdas capture the menu's parent widget, which becomes the parent of the dialogs.
    QWidget *window = file->parentWidget();
    QObject::connect(import, &QAction::triggered, file, [window] { importBill(window); });
    QObject::connect(exportAction, &QAction::triggered, file, [window] { exportEntries(window); });
}

void registerTransferForms()
{
    forms().registerForm(QString::fromUtf16(kFrmImport), Forms::Kind::MdiChild, [] { return new FrmImport; });
}

void importBill(QWidget *parent)
{
    const QString path = transferDialogs().openBill(parent);
    if (path.isEmpty())
        return;
    if (auto *f = qobject_cast<FrmImport *>(forms().showAndFocus(QString::fromUtf16(kFrmImport)))) {
        // A busy import window keeps its current file, and the new choice is dropped.
        if (!f->busy())
            f->openFile(path);
    }
}

void exportEntries(QWidget *parent)
{
    const auto target = transferDialogs().saveExport(parent);
    if (!target)
        return;
    // The export runs off the user-interface thread while a progress
    // dialog shows how far it is and offers to stop it.
    QProgressDialog progress(QStringLiteral("正在导出帐目……"), QStringLiteral("取消"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("dlgExportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // The 0 to 0 range shows a busy indicator until the first report sets a real maximum.
    progress.setMinimumDuration(300);
    std::atomic<bool> cancel{false};
    ExportResult result;
    QEventLoop loop;
    QThread *worker = QThread::create([&] {
        result = exportLedger(ledgerPathOfProgram(), target->path, target->format, [&](qint64 done, qint64 total) {
            // The callback runs on the worker thread, so the dialog is updated through a queued
            // call on its own thread; values are clamped to INT_MAX because QProgressDialog takes
            // int.
            QMetaObject::invokeMethod(&progress, [&progress, done, total] {
                progress.setMaximum(int(std::min<qint64>(total, INT_MAX)));
                progress.setValue(int(std::min<qint64>(done, INT_MAX)));
            }, Qt::QueuedConnection);
            return !cancel.load();
        });
    });
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel = true; });
    // Quitting stops it as 取消 does: the partial file goes.
    const CancelScope quitting([&cancel] { cancel = true; });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // The loop returns on the worker's finished signal; wait() then makes sure the thread has
    // ended before it is deleted and before result is read.
    loop.exec();
    worker->wait();
    delete worker;
    progress.reset();
    const QString title = QString::fromUtf16(texts::kOutcomeTitle);
    if (result.cancelled)
        msgBox(QStringLiteral("导出已取消，没有写入文件。"), title);
    else if (!result.error.isEmpty())
        msgBox(result.error, title);
    else
        msgBox(exportOutcomeText(result, target->path), title);
}

} // namespace velmora::transfer
