#include "exporter.h"

#include "owncsv.h"
#include "transfersql.h"
#include "transfertexts.h"

#include "data/connection.h"
#include "data/numbertext.h"
#include "data/sqlitehandles.h"
#include "platform/savetarget.h"

#include <QDir>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace velmora::transfer {
namespace {

constexpr qsizetype kChunk = 1 << 20;
constexpr int kProgressEvery = 4096;
constexpr qsizetype kRepairedNamed = 20; // entries named one by one in the outcome

QByteArrayView columnBytes(sqlite3_stmt *st, int c)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    return p ? QByteArrayView(p, sqlite3_column_bytes(st, c)) : QByteArrayView();
}

// True when `v` is UTF-8 without a NUL. Every text is looked at, so the
// common cases (ASCII, the three-byte forms of Chinese) are read here and
// only the rest is left to Qt's full check.
bool cleanUtf8(QByteArrayView v)
{
    const auto *p = reinterpret_cast<const uchar *>(v.data());
    const auto *const end = p + v.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            if (c == 0)
                return false;
            ++p;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
                return false;
            p += 3;
        } else {
            const QByteArrayView rest(p, end - p);
            return rest.isValidUtf8() && std::memchr(p, 0, size_t(rest.size())) == nullptr;
        }
    }
    return true;
}

// The texts of one row as the export writes them. Another tool may have
// left a NUL or bytes that are no UTF-8 in the ledger; written as they are
// they would make the whole file unreadable to the import, so each becomes
// U+FFFD and the entry is named to the user.
class RowTexts {
public:
    QByteArrayView text(sqlite3_stmt *st, int c)
    {
        const QByteArrayView v = columnBytes(st, c);
        if (cleanUtf8(v))
            return v;
        repaired_ = true;
        QString s = QString::fromUtf8(v); // each sequence that is no UTF-8 becomes U+FFFD
        s.replace(QChar(0), QChar(QChar::ReplacementCharacter));
        QByteArray &slot = slots_[c];
        slot = s.toUtf8();
        return slot;
    }
    bool repaired() const { return repaired_; }
    void clear() { repaired_ = false; }

private:
    QByteArray slots_[6];
    bool repaired_ = false;
};

// A text cell as RFC 4180 quotes it, with the formula guard in front when
// a spreadsheet could run it.
void appendCsvText(QByteArray &out, QByteArrayView v)
{
    // Most texts start with a letter or a Chinese character: only a first
    // byte that may begin a blank or a sign is looked at further.
    const quint8 first = v.isEmpty() ? 0 : quint8(v.front());
    const bool guard = (first < 0x80 ? std::strchr(" \t\r=+-@'", first) != nullptr && first != 0
                                     : first == 0xC2 || first == 0xE3 || first == 0xEF)
        && needsFormulaGuardUtf8(v);
    bool quote = false;
    for (char c : v)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        if (guard)
            out += '\'';
        out += v;
        return;
    }
    out += '"';
    if (guard)
        out += '\'';
    for (char c : v) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// What a failed write tells the user: a full disk in plain words (it is
// what a user can act on), anything else as the system says it. `error` is
// errno just after the failing call: Qt's own text for a failed commit is
// no more than "Unknown error".
QString writeFailure(const QString &path, const QString &systemText, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("无法写入文件 %1：磁盘已满，请腾出空间或另选一个位置。").arg(QDir::toNativeSeparators(path));
    return QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), systemText);
}

void appendNumber(QByteArray &out, double v)
{
    char buf[40];
    out.append(buf, data::numberTextUtf8(v, buf));
}

// The amount as the ledger holds it: a number as the program writes
// numbers (an infinite one as "1.#INF", which the import reports as a bad
// row); a text that is no number as that text, so that the import reports
// it too, instead of the export turning it into 0.
void appendCsvAmount(QByteArray &out, sqlite3_stmt *st, RowTexts &texts)
{
    const int type = sqlite3_column_type(st, 2);
    if (type == SQLITE_NULL)
        return;
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        const QByteArrayView v = texts.text(st, 2);
        if (!data::parseDecimal(v)) {
            appendCsvText(out, v);
            return;
        }
    }
    appendNumber(out, sqlite3_column_double(st, 2));
}

void appendCsvRow(QByteArray &out, sqlite3_stmt *st, RowTexts &texts)
{
    char id[24];
    out.append(id, std::to_chars(id, id + sizeof id, sqlite3_column_int64(st, 0)).ptr - id);
    out += ',';
    appendCsvText(out, texts.text(st, 1));
    out += ',';
    appendCsvAmount(out, st, texts);
    out += ',';
    appendCsvText(out, texts.text(st, 3));
    out += ',';
    appendCsvText(out, texts.text(st, 4));
    out += ',';
    appendCsvText(out, texts.text(st, 5));
    out += "\r\n";
}

// QIF is one field a line: a line break inside a text becomes a blank.
void appendQifLine(QByteArray &out, char code, QByteArrayView v)
{
    out += code;
    for (char c : v)
        out += (c == '\n' || c == '\r') ? ' ' : c;
    out += '\n';
}

void appendQifRecord(QByteArray &out, sqlite3_stmt *st, RowTexts &texts)
{
    const QByteArrayView date = texts.text(st, 3);
    out += 'D';
    if (date.size() >= 10) {
        out += date.sliced(5, 2);
        out += '/';
        out += date.sliced(8, 2);
        out += '/';
        out += date.sliced(0, 4);
    }
    out += '\n';
    const QByteArrayView kind = texts.text(st, 5);
    const int type = sqlite3_column_type(st, 2);
    const QByteArrayView amountText = type == SQLITE_TEXT || type == SQLITE_BLOB ? texts.text(st, 2) : QByteArrayView();
    if (!amountText.isNull() && !data::parseDecimal(amountText)) {
        appendQifLine(out, 'T', amountText);
    } else {
        double amount = sqlite3_column_double(st, 2);
        if (kind == QByteArrayView("支出"))
            amount = -amount;
        out += 'T';
        appendNumber(out, amount);
        out += '\n';
    }
    appendQifLine(out, 'P', texts.text(st, 1));
    appendQifLine(out, 'M', texts.text(st, 4));
    appendQifLine(out, 'L', kind);
    out += "^\n";
}

} // namespace

ExportResult exportLedger(const QString &ledgerPath, const QString &outPath, ExportFormat format,
                          const Progress &progress)
{
    ExportResult out;
    const SaveTarget target = checkSaveTarget(outPath, ledgerPath);
    if (!target.allowed()) {
        out.error = target.refusal;
        return out;
    }
    data::SqliteDb db;
    const data::DbError e = data::openLedgerFile(ledgerPath, db);
    if (e.failed()) {
        out.error = e.description;
        return out;
    }
    qint64 total = 0;
    {
        data::SqliteStmt count;
        if (count.prepare(db.get(), QByteArray(sql::kCountEntries)) == SQLITE_OK && count.step() == SQLITE_ROW)
            total = sqlite3_column_int64(count.get(), 0);
    }
    data::SqliteStmt st;
    int rc = st.prepare(db.get(), QByteArray(sql::kAllEntries));
    if (rc != SQLITE_OK) {
        out.error = data::describe(rc, db, ledgerPath).description;
        return out;
    }
    QSaveFile file(target.path);
    if (!file.open(QIODevice::WriteOnly)) {
        out.error = writeFailure(outPath, file.errorString(), errno);
        return out;
    }
    QStringEncoder gbk("GB18030");
    if (format == ExportFormat::CsvGbk && !gbk.isValid()) {
        out.error = QStringLiteral("本系统的 Qt 不能写 GBK 编码，请改选 UTF-8 的 CSV。");
        return out;
    }
    QByteArray buf;
    buf.reserve(kChunk + 4096);
    // The first failure, kept before cancelling writes over it.
    QString failure;
    int failureErrno = 0;
    const auto flush = [&]() -> bool {
        bool ok;
        if (format == ExportFormat::CsvGbk) {
            const QByteArray encoded = gbk(QString::fromUtf8(buf));
            ok = file.write(encoded) == encoded.size();
        } else {
            ok = file.write(buf) == buf.size();
        }
        const int error = errno;
        buf.clear();
        if (!ok && failure.isEmpty()) {
            failure = file.errorString();
            failureErrno = error;
        }
        return ok;
    };
    if (format == ExportFormat::CsvUtf8)
        buf += "\xEF\xBB\xBF";
    if (format == ExportFormat::Qif)
        buf += "!Type:Cash\n";
    else
        buf += QByteArray(kOwnCsvHeader) + "\r\n";
    RowTexts texts;
    while ((rc = st.step()) == SQLITE_ROW) {
        texts.clear();
        if (format == ExportFormat::Qif)
            appendQifRecord(buf, st.get(), texts);
        else
            appendCsvRow(buf, st.get(), texts);
        if (texts.repaired())
            out.repaired.append(sqlite3_column_int64(st.get(), 0));
        ++out.entries;
        if (buf.size() >= kChunk && !flush())
            break;
        if (progress && out.entries % kProgressEvery == 0 && !progress(out.entries, std::max(total, out.entries))) {
            file.cancelWriting();
            out.cancelled = true;
            return out;
        }
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        file.cancelWriting();
        out.error = data::describe(rc, db, ledgerPath).description;
        return out;
    }
    errno = 0;
    if (rc == SQLITE_DONE && flush() && !file.commit() && failure.isEmpty()) {
        failureErrno = errno;
        failure = file.errorString();
    }
    if (rc == SQLITE_ROW || !failure.isEmpty()) {
        file.cancelWriting();
        out.error = writeFailure(outPath, failure, failureErrno);
        return out;
    }
    if (progress)
        progress(out.entries, std::max(total, out.entries));
    return out;
}

QString exportOutcomeText(const ExportResult &result, const QString &path)
{
    QString text = QString::fromUtf16(texts::kExportDone).arg(result.entries).arg(QDir::toNativeSeparators(path));
    if (result.repaired.isEmpty())
        return text;
    QStringList ids;
    for (qsizetype i = 0; i < result.repaired.size() && i < kRepairedNamed; ++i)
        ids << QString::number(result.repaired.at(i));
    QString named = ids.join(u'、');
    if (result.repaired.size() > kRepairedNamed)
        named = QString::fromUtf16(texts::kExportRepairedMore).arg(named).arg(result.repaired.size());
    return text + u'\n' + QString::fromUtf16(texts::kExportRepaired).arg(named);
}

std::optional<ExportFormat> exportFormatFromName(const QString &name)
{
    if (name == u"csv")
        return ExportFormat::CsvUtf8;
    if (name == u"csv-gbk")
        return ExportFormat::CsvGbk;
    if (name == u"qif")
        return ExportFormat::Qif;
    return std::nullopt;
}

} // namespace velmora::transfer
