/*
 * Builds the per-user folder path from the environment.
 */
#include "userfolder.h"

#include <QDir>

namespace velmora {

QString userDataDirectory(const QProcessEnvironment &env)
{
    QString base = env.value(QStringLiteral("XDG_DATA_HOME"));
    // A relative XDG_DATA_HOME is ignored; if HOME is also empty, Qt's home path is used, so
    // HOME=/home/a gives /home/a/.local/share/velmora-books.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        QString home = env.value(QStringLiteral("HOME"));
        if (home.isEmpty())
            home = QDir::homePath();
        base = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(base + QStringLiteral("/velmora-books"));
}

} // namespace velmora
