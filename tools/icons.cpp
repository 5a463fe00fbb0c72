// Writes the program's icon as PNG files into a hicolor icon theme tree:
//
//   velmora-icons OUTDIR NAME SIZE...
//
// gives OUTDIR/SIZExSIZE/apps/NAME.png for every SIZE. It draws with the
// same code as the running program, so the launcher's icon and the main
// window's icon never drift apart. It runs at build time, without a display.
#include "shell/appicon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

int main(int argc, char **argv)
{
    // A build machine has no display; the drawing needs none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: velmora-icons OUTDIR NAME SIZE...\n");
        return 2;
    }
    const QDir out(args.at(1));
    const QString name = args.at(2);
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "velmora-icons: not a size: %s\n", qUtf8Printable(args.at(i)));
            return 2;
        }
        const QString dir = out.filePath(QStringLiteral("%1x%1/apps").arg(size));
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "velmora-icons: cannot create %s\n", qUtf8Printable(dir));
            return 1;
        }
        const QString file = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        const QPixmap icon = velmora::velmoraIcon(size);
        if (icon.size() != QSize(size, size) || !icon.save(file, "PNG")) {
            std::fprintf(stderr, "velmora-icons: cannot write %s\n", qUtf8Printable(file));
            return 1;
        }
    }
    return 0;
}
