/*
 * Formats an unhandled error's number and description into the report text and shows it through
 * msgBox as a critical box titled with the application title.
 */
#include "unhandlederror.h"

#include "messagebox.h"

namespace velmora {

QString unhandledErrorText(int number, const QString &description)
{
    return QStringLiteral("运行时错误 '%1':\n\n%2").arg(number).arg(description);
}

void reportUnhandled(const UnhandledError &e)
{
    msgBox(unhandledErrorText(e.number(), e.description()), applicationTitle(), MsgIcon::Critical);
}

} // namespace velmora

#include "appinfo.h"

namespace velmora {

QString applicationTitle() { return QString::fromUtf16(kApplicationTitle); }

} // namespace velmora
