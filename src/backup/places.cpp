/*
 * Works out the folders and file names the backup code writes to, from the per-user data folder
 * derived from the environment; choosing a folder only reads the file system and never creates
 * one.
 */
#include "places.h"

#include "copies.h"
#include "platform/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora::backup {

QString automaticCopiesDirectory(const QProcessEnvironment &env)
{
    return backupsDirectory(userDataDirectory(env));
}

QString unfinishedCopiesList(const QProcessEnvironment &env)
{
    return QDir(userDataDirectory(env)).filePath(QStringLiteral("unfinished-copies.list"));
}

QString safetyCopyDirectory(const QString &chosen, const QProcessEnvironment &env)
{
    const QString automatic = automaticCopiesDirectory(env);
    // An automatic-copies folder that does not exist yet is not made here, so the safety copy then
    // goes beside the chosen file.
    if (QFileInfo(automatic).isDir())
        return automatic;
    return QFileInfo(chosen).absolutePath();
}

QString proposedBackupPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back when no documents folder is known or it is not a directory.
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::currentPath();
    return QDir(dir).filePath(copyFileName(clock().now()));
}

} // namespace velmora::backup
