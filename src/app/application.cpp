#include "application.h"

#include "platform/appinfo.h"
#include "platform/startup.h"
#include "platform/unhandlederror.h"

#include <QFileInfo>
#include <cstdio>

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "0.0.0"
#endif

namespace velmora {

VelmoraApplication::VelmoraApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool VelmoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const UnhandledError &e) {
        reportUnhandled(e);
    } catch (const std::exception &e) {
        reportUnhandled(UnhandledError(-1, QString::fromLocal8Bit(e.what())));
    }
    return false;
}

void setUpApplication()
{
    QCoreApplication::setApplicationName(QString::fromUtf16(kApplicationTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    // Without the fonts or Qt's translation the program still works, with
    // other faces and English buttons; the terminal says what to install.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    for (const QString &missing : installAppEnvironment())
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(missing));
}

} // namespace velmora
