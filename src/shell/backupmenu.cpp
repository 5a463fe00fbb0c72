/*
 * Adds the backup and restore items to the file menu and runs each as a dialog-driven sequence on
 * the live ledger in the working directory. Backup asks for a destination, has it checked against
 * the live ledger, confirms replacing an existing file, copies with progress and reports the
 * outcome. Restore checks the chosen copy, quick-checks the current ledger, shows both side by
 * side for confirmation, restores and, on success, ends the program. Every dialog goes through
 * backupDialogs(); each long step reports through progressTo and is followed by endProgress to
 * take the bar away.
 */
#include "backupmenu.h"

#include "backupdialogs.h"
#include "backup/places.h"
#include "backup/restore.h"
#include "data/entryfields.h"
#include "journal/journalfile.h"
#include "platform/messagebox.h"
#include "platform/savetarget.h"
#include "platform/unhandlederror.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace velmora {
namespace {

using namespace velmora::backup;

const QString kTitle = QString::fromUtf16(data::kOutcomeTitle);

// The ledger the program works on: the file of the connection string, in
// the working directory.
QString liveLedger() { return QDir::current().absoluteFilePath(QString::fromUtf16(kLedgerFileName)); }

// Maps the backup layer's stage reports onto the progress dialog, labelling the checking stage and
// every other stage as copying.
Progress progressTo(QWidget *window)
{
    return [window](Stage stage, qint64 done, qint64 total) {
        backupDialogs().progress(window,
                                 stage == Stage::Checking ? QStringLiteral("正在检查帐本……")
                                                          : QStringLiteral("正在复制帐本……"),
                                 done, total);
    };
}

// Takes the bar away after work that ended early.
void endProgress(QWidget *window) { backupDialogs().progress(window, QString(), 1, 1); }

// Escaped, so file names and dates appear literally inside the rich-text question.
QString cell(const QString &text) { return QStringLiteral("<td>%1</td>").arg(text.toHtmlEscaped()); }

// One column of the side-by-side comparison.
QStringList column(const LedgerCheck &c)
{
    // An unreadable ledger fills only the first row; its other two cells stay empty.
    if (!c.healthy())
        return {QStringLiteral("无法读取"), QString(), QString()};
    const LedgerSummary &s = c.summary;
    return {QString::number(s.entries), s.firstDate.isEmpty() ? QStringLiteral("—") : s.firstDate,
            s.lastDate.isEmpty() ? QStringLiteral("—") : s.lastDate};
}

QString comparison(const QString &chosen, const LedgerCheck &current, const LedgerCheck &restored)
{
    const QStringList rows = {QStringLiteral("帐目数"), QStringLiteral("最早的帐目"), QStringLiteral("最新的帐目")};
    const QStringList a = column(current), b = column(restored);
    QString table = QStringLiteral("<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\"><tr><th></th>"
                                   "<th>当前帐本</th><th>要恢复的帐本</th></tr>");
    for (int i = 0; i < rows.size(); ++i)
        table += QStringLiteral("<tr>") + cell(rows[i]) + cell(a[i]) + cell(b[i]) + QStringLiteral("</tr>");
    table += QStringLiteral("</table>");
    return QStringLiteral("<p>用 %1 替换当前帐本吗？</p>%2<p>替换前，当前帐本会先备份。</p>")
        .arg(chosen.toHtmlEscaped(), table);
}

} // namespace

BackupMenuItems addBackupItems(QMenu *file, QAction *before, QWidget *window)
{
    BackupMenuItems items;
    items.backup = new QAction(QStringLiteral("备份帐本…"), file);
    items.backup->setObjectName(QStringLiteral("mnuBackup"));
    items.restore = new QAction(QStringLiteral("恢复帐本…"), file);
    items.restore->setObjectName(QStringLiteral("mnuRestore"));
    file->insertAction(before, items.backup);
    file->insertAction(before, items.restore);
    QObject::connect(items.backup, &QAction::triggered, window,
                     [window] { guarded([window] { backupLedgerInteractively(window); }); });
    QObject::connect(items.restore, &QAction::triggered, window,
                     [window] { guarded([window] { restoreLedgerInteractively(window); }); });
    return items;
}

void backupLedgerInteractively(QWidget *window)
{
    const QString path = backupDialogs().saveFileName(window, proposedBackupPath());
    if (path.isEmpty())
        return;
    // The absolute path of the choice is checked against the live ledger; a refusal carries its
    // own reason, shown under the failure line.
    const SaveTarget target = checkSaveTarget(QFileInfo(path).absoluteFilePath(), liveLedger());
    if (!target.allowed()) {
        msgBox(QStringLiteral("帐本没有备份。\n%1").arg(target.refusal), kTitle, MsgIcon::Critical);
        return;
    }
    const QString dest = target.path;
    const bool exists = QFileInfo::exists(dest);
    // Replacing is asked here because the save dialog was opened without its own overwrite prompt;
    // declining leaves the existing file untouched.
    if (exists && !backupDialogs().confirm(window, QStringLiteral("<p>%1 已经存在。要替换它吗？</p>").arg(dest.toHtmlEscaped())))
        return;
    // Overwrite::Replace is passed only after the user agreed to replace an existing file,
    // otherwise Overwrite::Never.
    const auto e = copyLedger(liveLedger(), dest, exists ? Overwrite::Replace : Overwrite::Never, progressTo(window));
    endProgress(window);
    if (e.failed()) {
        msgBox(QStringLiteral("帐本没有备份。\n%1").arg(e.description), kTitle, MsgIcon::Critical);
        return;
    }
    msgBox(QStringLiteral("帐本已备份到 %1").arg(dest), kTitle);
}

void restoreLedgerInteractively(QWidget *window)
{
    const QString automatic = automaticCopiesDirectory();
    // Starts in the automatic copies directory when it exists, otherwise in the directory of the
    // proposed backup path.
    const QString start = QFileInfo(automatic).isDir() ? automatic : QFileInfo(proposedBackupPath()).absolutePath();
    const QString path = backupDialogs().openFileName(window, start);
    if (path.isEmpty())
        return;
    const QString chosen = QFileInfo(path).absoluteFilePath();
    const QString live = liveLedger();
    const LedgerCheck restored = checkRestoreSource(chosen, live, progressTo(window));
    endProgress(window);
    if (!restored.healthy()) {
        msgBox(QStringLiteral("帐本没有恢复。\n%1").arg(restored.error.description), kTitle, MsgIcon::Critical);
        return;
    }
    // The current ledger gets only a Quick check, for the comparison table; an unreadable one
    // still reaches the question, with 无法读取 in its column.
    const LedgerCheck current = checkLedger(live, CheckDepth::Quick, true, progressTo(window));
    endProgress(window);
    if (!backupDialogs().confirm(window, comparison(chosen, current, restored)))
        return;

    const RestoreResult r = restoreLedger(chosen, live, safetyCopyDirectory(chosen), progressTo(window));
    endProgress(window);
    // The safety-copy and renamed-original notes are collected before the error check, so they are
    // reported even when the restore fails.
    QString before;
    if (!r.safetyCopy.isEmpty())
        before = QStringLiteral("恢复前的帐本已备份到 %1\n").arg(r.safetyCopy);
    if (!r.aside.isEmpty())
        before += QStringLiteral("原来的帐本已损坏，已改名为 %1\n").arg(r.aside);
    if (r.error.failed()) {
        msgBox(before + QStringLiteral("帐本没有恢复。\n%1").arg(r.error.description), kTitle, MsgIcon::Critical);
        return;
    }
    // The undo journal follows the ledger's path, so it outlives the
    // restore: say so, since its entries predate the restored file.
    QString bin;
    if (QFileInfo::exists(journal::journalPathFor(live)))
        bin = QStringLiteral("\n回收站里仍保留着恢复之前删除和修改的帐目；撤销只改动与记录相符的帐目。");
    msgBox(before + QStringLiteral("帐本已恢复，请重新登录。") + bin, kTitle);
    // Only reached after a successful restore; Qt's implementation exits the event loop with code
    // 0.
    backupDialogs().endProgram();
}

} // namespace velmora
