#include "textsource.h"

#include "transfertexts.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <sys/stat.h>

#include <algorithm>

namespace velmora::transfer {
namespace {

QString t(const char16_t *s) { return QString::fromUtf16(s); }

// Whether `bytes` are UTF-8 throughout, checked a megabyte at a time so
// that no UTF-16 copy of the whole file is ever made.
bool validUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    constexpr qsizetype kChunk = 1 << 20;
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = std::min(at + kChunk, bytes.size());
        // Cut before a character, never inside one.
        while (end < bytes.size() && end > at && (uchar(bytes[end]) & 0xC0) == 0x80)
            --end;
        if (end == at)
            return false;
        const QString chunk = utf8(bytes.sliced(at, end - at)); // decodes only when made a QString
        if (utf8.hasError())
            return false;
        at = end;
    }
    return true;
}

} // namespace

FileBytes readBillFile(const QString &path)
{
    FileBytes out;
    const QFileInfo info(path);
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISDIR(st.st_mode)) {
        out.error = t(texts::kCannotRead).arg(path, QStringLiteral("文件不存在或是一个目录"));
        return out;
    }
    // Opening a pipe waits for a writer that may never come, and a device
    // has no end: neither is a bill.
    if (!S_ISREG(st.st_mode)) {
        out.error = t(texts::kCannotRead).arg(path, t(texts::kNotRegular));
        return out;
    }
    if (info.size() > kMaxBillBytes) {
        out.error = t(texts::kTooLarge).arg(info.size() / (1024 * 1024)).arg(kMaxBillBytes / (1024 * 1024));
        return out;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = t(texts::kCannotRead).arg(path, f.errorString());
        return out;
    }
    // The file may have grown since its size was checked: read at most the limit.
    out.bytes = f.read(kMaxBillBytes + 1);
    if (out.bytes.size() > kMaxBillBytes) {
        out.bytes.clear();
        out.error = t(texts::kTooLarge).arg(kMaxBillBytes / (1024 * 1024)).arg(kMaxBillBytes / (1024 * 1024));
    }
    return out;
}

DecodedText decodeBill(const QByteArray &bytes)
{
    DecodedText out;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        out.error = t(texts::kUtf16);
        return out;
    }
    if (bytes.contains('\0')) {
        out.error = t(texts::kBinaryFile);
        return out;
    }
    QByteArrayView body(bytes);
    const bool bom = body.startsWith("\xEF\xBB\xBF");
    if (bom)
        body = body.sliced(3);
    if (body.trimmed().isEmpty()) {
        out.error = t(texts::kEmptyFile);
        return out;
    }
    if (validUtf8(body)) {
        out.owner = bytes;
        out.utf8 = QByteArrayView(out.owner).sliced(bom ? 3 : 0);
        out.encoding = bom ? QStringLiteral("UTF-8（带 BOM）") : QStringLiteral("UTF-8");
        return out;
    }
    if (!bom) {
        // QStringConverter's enumeration lacks GB18030 on some Qt versions;
        // the decoder by name reaches it through ICU.
        QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
        if (gbk.isValid()) {
            const QString text = gbk(body);
            if (!gbk.hasError()) {
                out.owner = text.toUtf8();
                out.utf8 = out.owner;
                out.encoding = QStringLiteral("GBK");
                return out;
            }
        }
    }
    out.error = t(texts::kBadEncoding);
    return out;
}

} // namespace velmora::transfer
