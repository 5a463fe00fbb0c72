// Creates a new ledger file ace_ini.ycd in a directory, with both tables and
// one user. It never overwrites an existing file.
//
//   velmora-newledger DIRECTORY USER PASSWORD
//
// A PASSWORD of "-" is read as one line from standard input instead, so
// that it never shows in the list of processes. USER must not be empty and
// PASSWORD is at most 10 characters, as the login takes them.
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
                             "USER must not be empty; PASSWORD has at most 10 characters.\n"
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
    // A ledger its user could never sign in to is no ledger: the name must
    // not be empty, and the password must fit the login's password field and
    // scramble to a text the ledger can hold.
    const QString user = args.at(2);
    if (user.isEmpty()) {
        std::fprintf(stderr, "velmora-newledger: 用户名不能为空，没有创建帐本。\n");
        return 1;
    }
    if (password.size() > velmora::MdlSql::kPasswordMaxLength) {
        std::fprintf(stderr, "velmora-newledger: 密码最多 %d 个字符（登录时的密码框只能输入这么多），没有创建帐本。\n",
                     velmora::MdlSql::kPasswordMaxLength);
        return 1;
    }
    const QString scrambled = velmora::MdlSql::EncodePwd(password);
    if (!velmora::MdlSql::IsStorablePwd(scrambled)) {
        std::fprintf(stderr, "velmora-newledger: 密码中含有不能使用的控制字符，没有创建帐本。\n");
        return 1;
    }
    const auto error = velmora::data::createLedgerFile(path, user, scrambled);
    if (error.failed()) {
        std::fprintf(stderr, "velmora-newledger: %s\n", qUtf8Printable(error.description));
        return 1;
    }
    std::printf("created %s for user %s\n", qUtf8Printable(path), qUtf8Printable(user));
    return 0;
}
