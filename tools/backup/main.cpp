// velmora-backup: copies of the ledger for users without the launcher. Run
// in the ledger's folder, like the program:
//
//   velmora-backup backup [FILE]   copy ace_ini.ycd to FILE (never replaced)
//   velmora-backup restore FILE    put the ledger FILE in its place
//   velmora-backup check           is ace_ini.ycd whole?
//
// Exit status: 0 done, 1 failed (the reason on stderr), 2 wrong usage.
#include "backup/copies.h"
#include "backup/places.h"
#include "backup/restore.h"
#include "platform/savetarget.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace velmora::backup;
using velmora::checkSaveTarget;
using velmora::SaveTarget;

namespace {

void say(const QString &text) { std::printf("%s\n", qUtf8Printable(text)); }
// Returns 1 so callers can write "return fail(...)" and give the documented failure status in one
// step.
int fail(const QString &text)
{
    std::fprintf(stderr, "velmora-backup: %s\n", qUtf8Printable(text));
    return 1;
}

QString ledgerPath() { return QDir::current().filePath(QString::fromUtf16(kLedgerFileName)); }

QString describe(const LedgerSummary &s)
{
    // An empty ledger has no first or last date, so only the count is shown.
    if (s.entries == 0)
        return QStringLiteral("0 条帐目");
    return QStringLiteral("%1 条帐目，%2 至 %3").arg(s.entries).arg(dayOf(s.firstDate), dayOf(s.lastDate));
}

int backup(const QString &file)
{
    // With no FILE, the path comes from proposedBackupPath(). A given FILE is made absolute first.
    // checkSaveTarget also gets the ledger's own path, and its refusal text becomes the error.
    const SaveTarget target = checkSaveTarget(file.isEmpty() ? proposedBackupPath() : QFileInfo(file).absoluteFilePath(),
                                              ledgerPath());
    if (!target.allowed())
        return fail(target.refusal);
    const QString dest = target.path;
    // Overwrite::Never keeps the usage promise that an existing FILE is never replaced.
    if (const auto e = copyLedger(ledgerPath(), dest, Overwrite::Never); e.failed())
        return fail(e.description);
    say(QStringLiteral("帐本已备份到 %1").arg(dest));
    return 0;
}

int restore(const QString &file)
{
    const QString chosen = QFileInfo(file).absoluteFilePath();
    const RestoreResult r = restoreLedger(chosen, ledgerPath(), safetyCopyDirectory(chosen));
    // The safety copy and the renamed ledger are reported before the error check, so the user
    // learns where those files went even when the restore itself fails.
    if (!r.safetyCopy.isEmpty())
        say(QStringLiteral("当前帐本已先备份到 %1").arg(r.safetyCopy));
    if (!r.aside.isEmpty())
        say(QStringLiteral("损坏的帐本已改名为 %1").arg(r.aside));
    if (r.error.failed())
        return fail(r.error.description);
    say(QStringLiteral("帐本已恢复，请重新登录。"));
    return 0;
}

int check()
{
    const LedgerCheck c = checkLedger(ledgerPath(), CheckDepth::Full, true);
    if (c.healthy()) {
        say(QStringLiteral("帐本 %1 完好：%2。").arg(ledgerPath(), describe(c.summary)));
        return 0;
    }
    // The status from fail is dropped here so the newest good copy can still be named; 1 is
    // returned below.
    fail(c.error.description);
    if (const auto good = newestGoodCopy(automaticCopiesDirectory()))
        std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("最新的完好备份是 %1（%2）。可以用 velmora-backup restore %1 恢复。")
                                                        .arg(good->copy.path, describe(good->summary))));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own name, so args[0] is the command. For "velmora-backup backup",
    // args is ["backup"], and value(1) gives an empty FILE.
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QLatin1String("backup") && args.size() <= 2)
        return backup(args.value(1));
    if (command == QLatin1String("restore") && args.size() == 2)
        return restore(args.at(1));
    if (command == QLatin1String("check") && args.size() == 1)
        return check();
    // Any other command or argument count ends here, with exit status 2.
    std::fprintf(stderr, "%s", qUtf8Printable(QStringLiteral(
        "用法：velmora-backup backup [文件] | restore 文件 | check\n"
        "在 ace_ini.ycd 所在的文件夹里运行。\n"
        "  backup [文件]  把帐本备份到文件（默认在文档文件夹），从不覆盖已有的文件\n"
        "  restore 文件   先检查文件、把当前帐本另存一份，再用文件恢复帐本\n"
        "  check          检查帐本；帐本损坏或不存在时退出状态为 1\n")));
    return 2;
}
