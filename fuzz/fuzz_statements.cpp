// (It works in a directory of its own: give it absolute corpus paths.)
// Hostile values in every field of the statement builders. Properties:
// a built statement translates to exactly one statement; with the text
// values' contents blanked out it has the same shape as with harmless
// values (no value escapes its literal); and an insert that runs stores
// every text value intact.
#include "data/ledgerfile.h"
#include "data/mdlsql.h"
#include "data/sqlitehandles.h"
#include "data/translate.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

using namespace velmora;
using namespace velmora::data;

namespace {

class SilentBoxes final : public MessageBoxes {
public:
    void show(const QString &, const QString &, MsgIcon) override {}
};

// The statement with the contents of its quoted texts removed.
QByteArray shape(const QByteArray &sql)
{
    QByteArray out;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        out += sql[i];
        if (sql[i] != '\'')
            continue;
        for (++i; i < sql.size(); ++i) {
            if (sql[i] == '\'') {
                if (i + 1 < sql.size() && sql[i + 1] == '\'') {
                    ++i;
                    continue;
                }
                out += '\'';
                break;
            }
        }
    }
    return out;
}

void checkShape(const Statement &hostile, const Statement &harmless)
{
    if (hostile.refused())
        return;
    const QDate day(2026, 12, 12);
    const Translation a = translateJet(hostile.text, day);
    if (!a.error.isEmpty())
        return; // refused before anything is sent: nothing can escape
    const Translation b = translateJet(harmless.text, day);
    if (!b.error.isEmpty() || shape(a.sql) != shape(b.sql))
        std::abort();
}

QString takeText(FuzzedDataProvider &p)
{
    const std::string s = p.ConsumeRandomLengthString(512);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SilentBoxes boxes;
    static QTemporaryDir *dir = [] {
        auto *d = new QTemporaryDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/velmora-fuzz-XXXXXX")
                                                                            : QDir::tempPath() + QStringLiteral("/velmora-fuzz-XXXXXX"));
        QDir::setCurrent(d->path());
        createLedgerFile(d->filePath(QStringLiteral("ace_ini.ycd")), QStringLiteral("admin"), QStringLiteral("secret"));
        setMessageBoxes(&boxes);
        return d;
    }();
    (void)dir;

    FuzzedDataProvider p(data, size);
    const QString user = takeText(p), pwd = takeText(p), title = takeText(p), place = takeText(p), kind = takeText(p);
    const QString amount = takeText(p), id = takeText(p);
    const QString date = QStringLiteral("2026-12-12 12:00:00");
    const QString okNumber = QStringLiteral("1");

    namespace s = statements;
    checkShape(s::signIn(user, pwd), s::signIn({}, {}));
    checkShape(s::changePassword(pwd, user), s::changePassword({}, {}));
    checkShape(s::insertEntry(title, amount, date, place, kind), s::insertEntry({}, amount, date, {}, {}));
    checkShape(s::updateEntry(title, amount, date, place, kind, id), s::updateEntry({}, amount, date, {}, {}, id));
    checkShape(s::deleteEntry(id), s::deleteEntry(id));

    // Only "admin" with the stored scramble may sign in.
    try {
        if (MdlSql::HasRows(s::signIn(user, pwd)) == 1
            && !(user.compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0 && pwd == QStringLiteral("secret")))
            std::abort();
    } catch (const std::exception &) {
    }

    const Statement ins = s::insertEntry(title, okNumber, date, place, kind);
    if (MdlSql::ExecSql(ins).isEmpty()) {
        SqliteDb db;
        db.open("ace_ini.ycd", SQLITE_OPEN_READWRITE);
        SqliteStmt st;
        st.prepare(db.get(), "select bTitle, bAddress, bLevel from BK_Books order by ID desc limit 1");
        if (st.step() != SQLITE_ROW)
            std::abort();
        for (int c = 0; c < 3; ++c) {
            const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), c)),
                                                     sqlite3_column_bytes(st.get(), c));
            if (stored != (c == 0 ? title : c == 1 ? place : kind))
                std::abort();
        }
        sqlite3_exec(db.get(), "delete from BK_Books", nullptr, nullptr, nullptr);
    } else if (!title.contains(QChar(u'\0')) && !place.contains(QChar(u'\0')) && !kind.contains(QChar(u'\0'))) {
        std::abort(); // a clean insert must run
    }
    return 0;
}
