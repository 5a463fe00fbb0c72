#include "exporter.h"

#include "owncsv.h"
#include "transfersql.h"

#include "data/connection.h"
#include "data/numbertext.h"
#include "data/sqlitehandles.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>
#include <cstring>

namespace velmora::transfer {
namespace {

constexpr qsizetype kChunk = 1 << 20;
constexpr int kProgressEvery = 4096;

QByteArrayView columnBytes(sqlite3_stmt *st, int c)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    return p ? QByteArrayView(p, sqlite3_column_bytes(st, c)) : QByteArrayView();
}

// A text cell as RFC 4180 quotes it, with the formula guard in front when
// a spreadsheet could run it.
void appendCsvText(QByteArray &out, QByteArrayView v)
{
    const bool guard = !v.isEmpty() && v.front() != '\0' && std::strchr("=+-@\t\r'", v.front()) != nullptr;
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

void appendNumber(QByteArray &out, double v)
{
    char buf[40];
    out.append(buf, data::numberTextUtf8(v, buf));
}

void appendCsvRow(QByteArray &out, sqlite3_stmt *st)
{
    char id[24];
    out.append(id, std::to_chars(id, id + sizeof id, sqlite3_column_int64(st, 0)).ptr - id);
    out += ',';
    appendCsvText(out, columnBytes(st, 1));
    out += ',';
    if (sqlite3_column_type(st, 2) != SQLITE_NULL)
        appendNumber(out, sqlite3_column_double(st, 2));
    out += ',';
    appendCsvText(out, columnBytes(st, 3));
    out += ',';
    appendCsvText(out, columnBytes(st, 4));
    out += ',';
    appendCsvText(out, columnBytes(st, 5));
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

void appendQifRecord(QByteArray &out, sqlite3_stmt *st)
{
    const QByteArrayView date = columnBytes(st, 3);
    out += 'D';
    if (date.size() >= 10) {
        out += date.sliced(5, 2);
        out += '/';
        out += date.sliced(8, 2);
        out += '/';
        out += date.sliced(0, 4);
    }
    out += '\n';
    const QByteArrayView kind = columnBytes(st, 5);
    double amount = sqlite3_column_double(st, 2);
    if (kind == QByteArrayView("支出"))
        amount = -amount;
    out += 'T';
    appendNumber(out, amount);
    out += '\n';
    appendQifLine(out, 'P', columnBytes(st, 1));
    appendQifLine(out, 'M', columnBytes(st, 4));
    appendQifLine(out, 'L', kind);
    out += "^\n";
}

} // namespace

ExportResult exportLedger(const QString &ledgerPath, const QString &outPath, ExportFormat format,
                          const Progress &progress)
{
    ExportResult out;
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
    QSaveFile file(outPath);
    if (!file.open(QIODevice::WriteOnly)) {
        out.error = QStringLiteral("无法写入文件 %1：%2").arg(outPath, file.errorString());
        return out;
    }
    QStringEncoder gbk("GB18030");
    if (format == ExportFormat::CsvGbk && !gbk.isValid()) {
        out.error = QStringLiteral("本系统的 Qt 不能写 GBK 编码，请改选 UTF-8 的 CSV。");
        return out;
    }
    QByteArray buf;
    buf.reserve(kChunk + 4096);
    const auto flush = [&]() -> bool {
        if (format == ExportFormat::CsvGbk) {
            const QByteArray encoded = gbk(QString::fromUtf8(buf));
            buf.clear();
            return file.write(encoded) == encoded.size();
        }
        const bool ok = file.write(buf) == buf.size();
        buf.clear();
        return ok;
    };
    if (format == ExportFormat::CsvUtf8)
        buf += "\xEF\xBB\xBF";
    if (format == ExportFormat::Qif)
        buf += "!Type:Cash\n";
    else
        buf += QByteArray(kOwnCsvHeader) + "\r\n";
    while ((rc = st.step()) == SQLITE_ROW) {
        if (format == ExportFormat::Qif)
            appendQifRecord(buf, st.get());
        else
            appendCsvRow(buf, st.get());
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
    // The last report comes before the file appears: 取消 up to then (or
    // the program ending) leaves no file.
    if (rc == SQLITE_DONE && progress && !progress(out.entries, std::max(total, out.entries))) {
        file.cancelWriting();
        out.cancelled = true;
        return out;
    }
    if (!flush() || rc == SQLITE_ROW || !file.commit()) {
        file.cancelWriting();
        out.error = QStringLiteral("无法写入文件 %1：%2").arg(outPath, file.errorString());
        return out;
    }
    return out;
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
