#include "backupdialogs.h"

#include "data/entryfields.h"
#include "platform/appinfo.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

namespace velmora {
namespace {

const QString kFilter = QStringLiteral("帐本文件 (*.ycd);;所有文件 (*)");

class QtBackupDialogs final : public BackupDialogs {
public:
    QString saveFileName(QWidget *parent, const QString &proposed) override
    {
        // The menu asks before replacing a file itself, in its own words.
        return QFileDialog::getSaveFileName(parent, QStringLiteral("备份帐本"), proposed, kFilter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }
    QString openFileName(QWidget *parent, const QString &dir) override
    {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("恢复帐本"), dir, kFilter);
    }
    bool confirm(QWidget *parent, const QString &richText) override
    {
        QMessageBox box(QMessageBox::Question, QString::fromUtf16(data::kOutcomeTitle), richText,
                        QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::RichText);
        QPushButton *yes = box.addButton(QStringLiteral("确定"), QMessageBox::YesRole);
        box.setDefaultButton(box.addButton(QStringLiteral("取消"), QMessageBox::NoRole));
        box.exec();
        return box.clickedButton() == yes;
    }
    void progress(QWidget *parent, const QString &what, qint64 done, qint64 total) override
    {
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
        bar_->setValue(total > 0 ? int(done * 1000 / total) : 0);
        if (done >= total) {
            delete bar_;
            return;
        }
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
