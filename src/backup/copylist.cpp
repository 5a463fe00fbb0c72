/*
 * Reads and writes a folder's record of copies: a tab-separated text file under a comment header.
 * recordCopy reads the whole record, appends one line numbered past the highest sequence, and
 * writes it all back. writeCopyList replaces the file in one step and makes it owner read and
 * write only.
 */
#include "copylist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sqlite3.h>

namespace velmora::backup {

using data::DbError;

namespace {

// A record of some thousand lines at most; anything far bigger is not ours.
constexpr qint64 kMaxListBytes = 1 << 20;
// Its lines begin with '#', so readCopyList skips the header written each time.
const QString kHeader = QStringLiteral(
    "# Velmora个人帐本：本目录中由程序自己做的备份（序号、种类、时间、文件名）。\n"
    "# 只有这里记作 daily 的备份会被自动清理；before-restore 是恢复前的帐本，不会自动删除；这里没有记着的文件从不改动。");

bool plainName(const QString &name)
{
    // Accepts a name inside the folder only: no slash, not "." or "..", and not the record itself.
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..")
        && name != QString::fromUtf16(kCopyListName);
}

} // namespace

QString copyListPath(const QString &dir) { return QDir(dir).filePath(QString::fromUtf16(kCopyListName)); }

bool hasCopyList(const QString &dir) { return QFileInfo(copyListPath(dir)).isFile(); }

QList<CopyRecord> readCopyList(const QString &dir)
{
    QList<CopyRecord> out;
    QFile f(copyListPath(dir));
    // A record that is not a regular file, or is larger than the limit, reads as no record.
    if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly) || f.size() > kMaxListBytes)
        return out;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList parts = QString::fromUtf8(line).split(u'\t');
        if (parts.size() != 4)
            continue;
        bool ok = false;
        CopyRecord r;
        r.sequence = parts[0].toLongLong(&ok);
        r.kind = parts[1];
        r.made = QDateTime::fromString(parts[2], Qt::ISODate);
        r.fileName = parts[3];
        // Lines failing any check are dropped, so the next write leaves them out.
        if (ok && r.sequence > 0 && !r.kind.isEmpty() && r.made.isValid() && plainName(r.fileName))
            out.append(r);
    }
    return out;
}

DbError writeCopyList(const QString &dir, const QList<CopyRecord> &records)
{
    QByteArray text = kHeader.toUtf8() + '\n';
    for (const CopyRecord &r : records)
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(r.sequence)
                    .arg(r.kind, r.made.toString(Qt::ISODate), r.fileName)
                    .toUtf8();
    QSaveFile f(copyListPath(dir));
    // QSaveFile writes a temporary file and renames it over the record on commit.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        return {SQLITE_CANTOPEN, QStringLiteral("无法写入备份记录 %1：%2").arg(copyListPath(dir), f.errorString())};
    // The record names the copies, which hold the whole ledger.
    QFile::setPermissions(copyListPath(dir), QFile::ReadOwner | QFile::WriteOwner);
    return DbError::none();
}

DbError recordCopy(const QString &dir, const QString &path, const QString &kind, const QDateTime &made)
{
    QList<CopyRecord> records = readCopyList(dir);
    // The highest sequence, not the last line's: with 3, 7 and 5 recorded the new copy gets 8;
    // with none, 1.
    qint64 last = 0;
    for (const CopyRecord &r : records)
        last = std::max(last, r.sequence);
    records.append({last + 1, kind, made, QFileInfo(path).fileName()});
    return writeCopyList(dir, records);
}

} // namespace velmora::backup
