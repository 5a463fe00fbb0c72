#include "launcher.h"
#include "launchcopies.h"

#include "backup/places.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace velmora::launcher {
namespace {

const QString kTitle = QStringLiteral("Velmora个人帐本");
// Creating a ledger takes well under a second; a tool that does not answer
// in this time is stuck, and the user should hear about it.
constexpr int kToolTimeoutMs = 60000;

void fail(const QString &text) { msgBox(text, kTitle, MsgIcon::Critical); }

bool ensureDirectory(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists()) {
        fail(QStringLiteral("无法使用帐本目录 %1：同名文件已存在，它不是目录。").arg(path));
        return false;
    }
    if (!QDir().mkpath(path)) {
        fail(QStringLiteral("无法创建帐本目录 %1。").arg(path));
        return false;
    }
    // The ledger is the user's own; nobody else needs to list it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

bool createLedger(const LaunchConfig &config, const NewUser &user)
{
    QProcess tool;
    tool.setProgram(config.newLedgerPath);
    // The password goes through a pipe, never onto the command line where
    // every user of the machine could read it.
    tool.setArguments({config.dataDir, user.name, QStringLiteral("-")});
    tool.start();
    if (!tool.waitForStarted()) {
        fail(QStringLiteral("无法运行建帐工具 %1：%2").arg(config.newLedgerPath, tool.errorString()));
        return false;
    }
    tool.write(user.password.toUtf8() + '\n');
    tool.closeWriteChannel();
    if (!tool.waitForFinished(kToolTimeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        fail(QStringLiteral("建帐工具 %1 没有响应，已停止它。帐本没有创建。").arg(config.newLedgerPath));
        return false;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        fail(QStringLiteral("帐本没有创建。\n%1").arg(why.isEmpty() ? tool.errorString() : why));
        return false;
    }
    return true;
}

} // namespace

QString ledgerDirectory(const QProcessEnvironment &env)
{
    // The ledger and its automatic copies live under one per-user folder.
    return backup::userDataDirectory(env);
}

Outcome launch(const LaunchConfig &config)
{
    if (!ensureDirectory(config.dataDir))
        return Outcome::Failed;

    const QFileInfo ledger(QDir(config.dataDir).filePath(QString::fromUtf16(kLedgerFileName)));
    // A link to nowhere or a directory in the ledger's place: the program
    // could not open it, and creating one there would mean replacing it.
    if ((ledger.exists() && !ledger.isFile()) || (!ledger.exists() && ledger.isSymLink())) {
        fail(QStringLiteral("%1 不是帐本文件。").arg(ledger.filePath()));
        return Outcome::Failed;
    }
    switch (prepareLedger(config, ledger.filePath())) {
    case Preparation::Go:
        break;
    case Preparation::Declined:
        return Outcome::Declined;
    case Preparation::Failed:
        return Outcome::Failed;
    }
    if (!QFileInfo::exists(ledger.filePath())) {
        const std::optional<NewUser> user = config.askNewUser ? config.askNewUser(config.dataDir) : std::nullopt;
        if (!user)
            return Outcome::Declined;
        if (!createLedger(config, *user))
            return Outcome::Failed;
    }

    if (!QProcess::startDetached(config.programPath, {}, config.dataDir)) {
        fail(QStringLiteral("无法启动 %1。").arg(config.programPath));
        return Outcome::Failed;
    }
    return Outcome::Started;
}

} // namespace velmora::launcher
