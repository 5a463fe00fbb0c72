/*
 * Qt's implementation of the backup dialogs, used unless setBackupDialogs installs another. Each
 * question answers 取消 without showing anything once quitting is requested, and again if quitting
 * began while it was open. The progress bar is created by the first unfinished report and deleted
 * by the finishing one, pumping events under an EventPump in between.
 */
#include "backupdialogs.h"

#include "data/entryfields.h"
#include "platform/appinfo.h"
#include "platform/quitguard.h"
#include "platform/widgets/quitting.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

namespace velmora {
namespace {

const QString kFilter = QStringLiteral("帐本文件 (*.ycd);;所有文件 (*)");

// While the program ends, no dialog is shown, and one that the quitting
// ended answers 取消 whatever it held.
class QtBackupDialogs final : public BackupDialogs {
public:
    QString saveFileName(QWidget *parent, const QString &proposed) override
    {
        if (quitRequested())
            return {};
        // The menu asks before replacing a file itself, in its own words.
        const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("备份帐本"), proposed, kFilter,
                                                          nullptr, QFileDialog::DontConfirmOverwrite);
        // Quitting may have started while the native dialog ran; its choice is then dropped.
        return quitRequested() ? QString() : path;
    }
    QString openFileName(QWidget *parent, const QString &dir) override
    {
        if (quitRequested())
            return {};
        const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("恢复帐本"), dir, kFilter);
        return quitRequested() ? QString() : path;
    }
    bool confirm(QWidget *parent, const QString &richText) override
    {
        if (quitRequested())
            return false;
        QMessageBox box(QMessageBox::Question, QString::fromUtf16(data::kOutcomeTitle), richText,
                        QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::RichText);
        QPushButton *yes = box.addButton(QStringLiteral("确定"), QMessageBox::YesRole);
        // 取消 is the default button, so Enter alone never confirms; only a click on 确定 answers yes.
        box.setDefaultButton(box.addButton(QStringLiteral("取消"), QMessageBox::NoRole));
        box.exec();
        return box.clickedButton() == yes && !quitRequested();
    }
    void progress(QWidget *parent, const QString &what, qint64 done, qint64 total) override
    {
        // A finishing report with no bar open does nothing, so a report that ends work too quick
        // for a bar is harmless.
        if (!bar_ && done >= total)
            return;
        if (!bar_) {
            bar_ = new QProgressDialog(what, QString(), 0, 1000, parent);
            bar_->setWindowTitle(QString::fromUtf16(data::kOutcomeTitle));
            bar_->setWindowModality(Qt::WindowModal);
            bar_->setMinimumDuration(300);
            bar_->setCancelButton(nullptr);
        }
        bar_->setLabelText(what);
        // Scaled to 0–1000: 3 of 4 gives 750, 250 of 1000 gives 250, and a zero total shows 0.
        bar_->setValue(total > 0 ? int(done * 1000 / total) : 0);
        if (done >= total) {
            // bar_ is a QPointer, so it becomes null here and the next unfinished report creates a
            // fresh bar.
            delete bar_;
            return;
        }
        const EventPump pump;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void endProgram() override { QCoreApplication::exit(0); }

private:
    QPointer<QProgressDialog> bar_;
};

QtBackupDialogs g_qt;
BackupDialogs *g_dialogs = nullptr;

} // namespace

BackupDialogs &backupDialogs() { return g_dialogs ? *g_dialogs : g_qt; }
void setBackupDialogs(BackupDialogs *dialogs) { g_dialogs = dialogs; }

} // namespace velmora
