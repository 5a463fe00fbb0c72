#include "application.h"

#include "platform/appinfo.h"
#include "platform/unhandlederror.h"

#include <QFont>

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
    // The forms are designed with 宋体 (a Song face), Verdana and MS Sans
    // Serif; map them to the faces the set-up installs.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
}

} // namespace velmora
