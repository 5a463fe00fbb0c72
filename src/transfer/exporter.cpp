/*
 * Streams every ledger entry into a CSV or QIF file through QSaveFile, which replaces the target
 * only on commit. exportLedger checks the target, opens the ledger, counts entries for progress,
 * and then steps the all-entries statement. One ExportRow appends each row as UTF-8 into a buffer,
 * which is flushed (and re-encoded for GBK) whenever it reaches a chunk. Cancelling, or any read
 * or write failure, calls cancelWriting so no partial file remains, and exportOutcomeText turns
 * the result into the closing message.
 */
#include "exporter.h"

#include "exportrow.h"
#include "readers/owncsv.h"
#include "transfersql.h"
#include "transfertexts.h"

#include "data/connection.h"
#include "data/sqlitehandles.h"
#include "platform/savetarget.h"

#include <QDir>
#include <QSaveFile>
#include <QStringEncoder>
#include <cerrno>

namespace velmora::transfer {
namespace {

// 1 MiB of UTF-8. The buffer reserves 4096 bytes more, because a flush only follows a row that has
// already pushed it past this size.
constexpr qsizetype kChunk = 1 << 20;
constexpr int kProgressEvery = 4096;
constexpr qsizetype kRepairedNamed = 20; // entries named one by one in the outcome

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
        // The count only scales progress: if it fails, total stays 0 and the reports use the
        // entries done so far.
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
    // Rows are assembled as UTF-8 and converted a chunk at a time; the encoder is checked only
    // when GBK is asked for.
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
    // errno is read straight after the write, before anything else can change it. Only the first
    // failure's text and errno are kept.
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
    // The byte-order mark and the header go into the buffer like a row, so for GBK they are
    // encoded with the first chunk.
    if (format == ExportFormat::CsvUtf8)
        buf += "\xEF\xBB\xBF";
    if (format == ExportFormat::Qif)
        buf += "!Type:Cash\n";
    else
        buf += QByteArray(kOwnCsvHeader) + "\r\n";
    ExportRow row;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (format == ExportFormat::Qif)
            row.appendQif(buf, st.get());
        else
            row.appendCsv(buf, st.get());
        if (row.repaired())
            out.repaired.append(sqlite3_column_int64(st.get(), 0));
        ++out.entries;
        // A failed flush leaves rc at SQLITE_ROW, which the checks below treat as a write failure.
        if (buf.size() >= kChunk && !flush())
            break;
        // max() keeps total at or above done when entries were added after the count: 5000 counted
        // and 8192 written reports 8192 of 8192.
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
    // Cleared so that a commit failing without setting errno yields 0, not a stale code. If the
    // final flush fails, failure is already set and commit is skipped.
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
    return out;
}

QString exportOutcomeText(const ExportResult &result, const QString &path)
{
    QString text = QString::fromUtf16(texts::kExportDone).arg(result.entries).arg(QDir::toNativeSeparators(path));
    if (result.repaired.isEmpty())
        return text;
    QStringList ids;
    // With 25 repaired IDs, the first 20 are joined by 、 and kExportRepairedMore adds the total,
    // 25.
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
