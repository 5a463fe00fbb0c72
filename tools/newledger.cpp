// Creates a new ledger file ace_ini.ycd in a directory, with both tables and
// one user. It never overwrites an existing file.
//
//   velmora-newledger DIRECTORY USER PASSWORD
//
// A PASSWORD of "-" is read as one line from standard input instead, so
// that it never shows in the list of processes.
#include "data/ledgerfile.h"
#include "users/encodepwd.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: velmora-newledger DIRECTORY USER PASSWORD\n"
                             "Creates DIRECTORY/ace_ini.ycd with one user; never overwrites a file.\n"
                             "A PASSWORD of - is read from standard input.\n");
        return 2;
    }
    const QDir dir(args.at(1));
    if (!dir.exists()) {
        std::fprintf(stderr, "velmora-newledger: directory %s does not exist\n", qUtf8Printable(args.at(1)));
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("ace_ini.ycd"));
    QString password = args.at(3);
    if (password == QStringLiteral("-")) {
        QTextStream in(stdin);
        password = in.readLine();
    }
    const auto error = velmora::data::createLedgerFile(path, args.at(2), velmora::MdlSql::EncodePwd(password));
    if (error.failed()) {
        std::fprintf(stderr, "velmora-newledger: %s\n", qUtf8Printable(error.description));
        return 1;
    }
    std::printf("created %s for user %s\n", qUtf8Printable(path), qUtf8Printable(args.at(2)));
    return 0;
}
