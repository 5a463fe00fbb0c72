#include "launchcopies.h"

#include "launcher.h"

#include "backup/copies.h"
#include "backup/restore.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

namespace velmora::launcher {
namespace {

using namespace velmora::backup;

const QString kTitle = QStringLiteral("Velmora个人帐本");

QString dateOf(const CopyInfo &c)
{
    const QString date = c.made.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // Only a clock set wrong puts a copy after now.
    return c.doubtful ? date + QStringLiteral("（这个时间晚于现在，可疑：做这份备份时电脑的时钟可能不对）") : date;
}

// Takes the bar away after work that ended early, before any box.
void endProgress(const LaunchConfig &config)
{
    if (config.progress)
        config.progress(Stage::Copying, 1, 1);
}

// Offers the newest good copy for the ledger that `problem` describes.
// Answers Go when the ledger was restored or the user may go on without it.
Preparation offerRestore(const LaunchConfig &config, const QString &ledger, const LedgerCheck &state,
                         const QString &copies)
{
    const bool missing = state.state == LedgerState::Missing;
    const std::optional<GoodCopy> good = newestGoodCopy(copies, config.progress);
    endProgress(config);
    if (!good) {
        if (missing)
            return Preparation::Go; // the usual first start: a new ledger is offered
        msgBox(QStringLiteral("帐本文件 %1 已损坏，备份目录 %2 中也没有完好的备份。\n"
                              "损坏的文件没有改动。如有其他备份，可以在帐本目录中用 velmora-backup restore 文件 恢复。")
                   .arg(ledger, copies),
               kTitle, MsgIcon::Critical);
        return Preparation::Failed;
    }
    const QString head = missing ? QStringLiteral("找不到帐本文件 %1。").arg(ledger)
                                 : QStringLiteral("帐本文件 %1 已损坏，程序无法使用它。").arg(ledger);
    const QString keep = missing ? QString()
                                 : QStringLiteral("\n损坏的文件不会删除，它将改名为 %1.damaged-日期-时间 保留。").arg(ledger);
    const QString question = QStringLiteral("%1\n\n可以用最新的完好备份恢复：\n%2\n备份于 %3，共 %4 条帐目。%5\n\n现在恢复吗？")
                                 .arg(head, good->copy.path, dateOf(good->copy))
                                 .arg(good->summary.entries)
                                 .arg(keep);
    if (!config.askYesNo || !config.askYesNo(question))
        return missing ? Preparation::Go : Preparation::Declined;

    const RestoreResult r = restoreLedger(good->copy.path, ledger, copies, config.progress);
    endProgress(config);
    QString text;
    if (!r.aside.isEmpty())
        text = QStringLiteral("损坏的帐本已改名为 %1 保留。\n").arg(r.aside);
    if (r.error.failed()) {
        msgBox(text + QStringLiteral("帐本没有恢复：%1").arg(r.error.description), kTitle, MsgIcon::Critical);
        return Preparation::Failed;
    }
    msgBox(text + QStringLiteral("帐本已用 %1 的备份恢复，共 %2 条帐目。").arg(dateOf(good->copy)).arg(good->summary.entries),
           kTitle, MsgIcon::Information);
    return Preparation::Go;
}

} // namespace

Preparation prepareLedger(const LaunchConfig &config, const QString &ledger)
{
    const QString copies = backupsDirectory(config.dataDir);
    const LedgerCheck state = checkLedger(ledger, CheckDepth::Quick, true, config.progress);
    endProgress(config);
    switch (state.state) {
    case LedgerState::Healthy: {
        const AutoCopyResult r = makeAutomaticCopy(ledger, copies, config.progress);
        endProgress(config);
        if (r.kind == AutoCopyResult::Failed)
            msgBox(QStringLiteral("今天的自动备份没有完成，程序照常启动。\n%1").arg(r.error.description), kTitle,
                   MsgIcon::Critical);
        return Preparation::Go;
    }
    case LedgerState::Missing:
    case LedgerState::NotADatabase:
    case LedgerState::Damaged:
        return offerRestore(config, ledger, state, copies);
    case LedgerState::NotALedger:
        // No ledger tables at all: the program says what is wrong with it.
        if (state.error.number != data::kForeignSchema)
            break;
        // The ledger's tables with features this program does not know
        // (a collation, a trigger): whole, only foreign. Nothing to
        // restore over it and nothing to start.
        msgBox(QStringLiteral("%1\n程序没有启动，也没有改动任何文件。").arg(state.error.description), kTitle,
               MsgIcon::Critical);
        return Preparation::Failed;
    case LedgerState::Unreadable:
        break; // not ours to judge: the program says what is wrong with it
    }
    return Preparation::Go;
}

void showProgress(Stage stage, qint64 done, qint64 total)
{
    // Shown only when the work takes a while: a big ledger on a slow disk.
    static QPointer<QProgressDialog> bar;
    if (!bar && done >= total)
        return;
    const QString what = stage == Stage::Checking ? QStringLiteral("正在检查帐本……") : QStringLiteral("正在备份帐本……");
    if (!bar) {
        bar = new QProgressDialog(what, QString(), 0, 1000);
        bar->setWindowTitle(kTitle);
        bar->setMinimumDuration(300);
        bar->setCancelButton(nullptr);
    }
    bar->setLabelText(what);
    bar->setValue(total > 0 ? int(done * 1000 / total) : 0);
    if (done >= total)
        delete bar;
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool askYesNo(const QString &text)
{
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(QStringLiteral("恢复"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("不恢复"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace velmora::launcher
