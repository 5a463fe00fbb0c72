// A writer process for the crash and concurrency tests: runs a fixed
// sequence of inserts, updates and deletes through ExecSql in the ledger of
// the working directory, and prints "ack N" once statement N has returned
// without error (or "err N <description>" when it failed).
//
//   ledgerwriter DIRECTORY FIRST COUNT [PREFIX]
//   ledgerwriter DIRECTORY lock MILLISECONDS
//
// The second form holds the ledger locked exclusively, as another program
// might, printing "locked" once it has the lock.
//
// Statement N works on slot N / 3, named PREFIX + slot: N % 3 == 0 inserts
// it with amount 1, 1 sets its amount to 2, 2 deletes it for even slots and
// sets the amount to 3 for odd ones.
#include "data/mdlsql.h"

#include <QCoreApplication>
#include <QDir>
#include "data/sqlitehandles.h"

#include <QThread>
#include <cstdio>

using namespace velmora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    QDir::setCurrent(args.at(1));
    if (args.at(2) == QStringLiteral("lock")) {
        data::SqliteDb db;
        if (db.open("ace_ini.ycd", SQLITE_OPEN_READWRITE) != SQLITE_OK
            || sqlite3_exec(db.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 1;
        std::printf("locked\n");
        std::fflush(stdout);
        QThread::msleep(args.at(3).toULong());
        return 0;
    }
    const qint64 first = args.at(2).toLongLong();
    const qint64 count = args.at(3).toLongLong();
    const QString prefix = args.size() > 4 ? args.at(4) : QStringLiteral("e");
    const QString date = QStringLiteral("2026-12-12 12:00:00");

    for (qint64 n = first; n < first + count; ++n) {
        const QString title = prefix + QString::number(n / 3);
        QString result;
        if (n % 3 == 0) {
            result = MdlSql::ExecSql(data::statements::insertEntry(title, QStringLiteral("1"), date, QStringLiteral("写入"),
                                                                   QStringLiteral("收入")));
        } else {
            const QString id = MdlSql::GetFirstValue(QStringLiteral("select ID from BK_Books where bTitle='%1'").arg(title));
            if (id.isEmpty()) {
                std::printf("skip %lld\n", n); // the insert of this slot was lost before it was acknowledged
                std::fflush(stdout);
                continue;
            }
            if (n % 3 == 2 && (n / 3) % 2 == 0)
                result = MdlSql::ExecSql(data::statements::deleteEntry(id));
            else
                result = MdlSql::ExecSql(data::statements::updateEntry(title, n % 3 == 1 ? QStringLiteral("2") : QStringLiteral("3"),
                                                                       date, QStringLiteral("写入"), QStringLiteral("收入"), id));
        }
        if (result.isEmpty())
            std::printf("ack %lld\n", n);
        else
            std::printf("err %lld %s\n", n, qUtf8Printable(result));
        std::fflush(stdout);
    }
    return 0;
}
