#include "startup.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace velmora {
namespace {

const QString kSong = QStringLiteral("Noto Serif CJK SC");
const QString kSans = QStringLiteral("Noto Sans CJK SC");
const QString kLatin = QStringLiteral("DejaVu Sans");
const QString kQtTranslation = QStringLiteral("qtbase_zh_CN");

void installFontSubstitutions()
{
    // The forms are designed with 宋体 (a Song face), Verdana and MS Sans
    // Serif; map them to the faces the set-up installs. Latin text falls
    // back through the same faces, never to whatever serif face the
    // system would pick.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {kSong, kSans});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {kLatin, kSans});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {kLatin, kSans});
}

// The one translator installed, per application object.
QPointer<QTranslator> &installedTranslator()
{
    static QPointer<QTranslator> t;
    return t;
}

} // namespace

QStringList requiredFontFamilies() { return {kSong, kSans, kLatin}; }

bool installQtTranslation(const QString &dir)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(kQtTranslation, dir)) {
        delete translator;
        return false;
    }
    if (installedTranslator())
        QCoreApplication::removeTranslator(installedTranslator());
    delete installedTranslator();
    QCoreApplication::installTranslator(translator);
    installedTranslator() = translator;
    return true;
}

QStringList installAppEnvironment()
{
    QStringList missing;
    if (!QCoreApplication::instance())
        return {QStringLiteral("no application object")};
    if (!installedTranslator()) {
        const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!installQtTranslation(dir))
            missing << QStringLiteral("Qt's Chinese translation %1.qm is not in %2 "
                                      "(Debian package qt6-translations-l10n)")
                           .arg(kQtTranslation, dir);
    }
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        installFontSubstitutions();
        const QStringList families = QFontDatabase::families();
        for (const QString &f : requiredFontFamilies())
            if (!families.contains(f))
                missing << QStringLiteral("font %1 is not installed (Debian packages fonts-noto-cjk, "
                                          "fonts-dejavu-core)")
                               .arg(f);
    }
    return missing;
}

} // namespace velmora
