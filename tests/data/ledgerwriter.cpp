// A writer process for the crash and concurrency tests: runs a fixed
// sequence of inserts, updates and deletes through ExecSql in the ledger of
// the working directory, and prints "ack N" once statement N has returned
// without error (or "err N <description>" when it failed). A statement the
// other writer kept out (the file in use past the busy timeout) was not
// run: the writer prints "retry N" and sends it again, as a user would.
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
#include "data/sqlitehandles.h"
#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <cstdio>

using namespace velmora;

namespace {

// The texts of the boxes the routines showed, for telling a lookup that
// failed from one that found nothing.
class Boxes final : public MessageBoxes {
public:
    void show(const QString &text, const QString &, MsgIcon) override { shown << text; }
    QStringList shown;
};

// The other writer held the file past the busy timeout: nothing ran.
bool keptOut(const QString &description) { return description.contains(QStringLiteral("正被另一个程序使用")); }

constexpr int kMaxTries = 100;

} // namespace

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

    Boxes boxes;
    setMessageBoxes(&boxes);
    for (qint64 n = first; n < first + count; ++n) {
        const QString title = prefix + QString::number(n / 3);
        QString result;
        for (int attempt = 1;; ++attempt) {
            boxes.shown.clear();
            if (n % 3 == 0) {
                result = MdlSql::ExecSql(data::statements::insertEntry(title, QStringLiteral("1"), date,
                                                                       QStringLiteral("写入"), QStringLiteral("收入")));
            } else {
                const QString id =
                    MdlSql::GetFirstValue(QStringLiteral("select ID from BK_Books where bTitle='%1'").arg(title));
                if (!boxes.shown.isEmpty()) {
                    result = boxes.shown.join(u' '); // the lookup itself was refused
                } else if (id.isEmpty()) {
                    result = QStringLiteral("skip"); // the insert of this slot was lost before it was acknowledged
                    break;
                } else if (n % 3 == 2 && (n / 3) % 2 == 0) {
                    result = MdlSql::ExecSql(data::statements::deleteEntry(id));
                } else {
                    result = MdlSql::ExecSql(data::statements::updateEntry(
                        title, n % 3 == 1 ? QStringLiteral("2") : QStringLiteral("3"), date, QStringLiteral("写入"),
                        QStringLiteral("收入"), id));
                }
            }
            if (!keptOut(result) || attempt == kMaxTries)
                break;
            std::printf("retry %lld\n", n);
            std::fflush(stdout);
        }
        if (result == QStringLiteral("skip"))
            std::printf("skip %lld\n", n);
        else if (result.isEmpty())
            std::printf("ack %lld\n", n);
        else
            std::printf("err %lld %s\n", n, qUtf8Printable(result));
        std::fflush(stdout);
    }
    setMessageBoxes(nullptr);
    return 0;
}
