#include "textsource.h"

#include "transfertexts.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <sys/stat.h>

namespace velmora::transfer {
namespace {

QString t(const char16_t *s) { return QString::fromUtf16(s); }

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
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out.text = utf8(body);
    if (!utf8.hasError()) {
        out.encoding = bom ? QStringLiteral("UTF-8（带 BOM）") : QStringLiteral("UTF-8");
        return out;
    }
    if (!bom) {
        // QStringConverter's enumeration lacks GB18030 on some Qt versions;
        // the decoder by name reaches it through ICU.
        QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
        if (gbk.isValid()) {
            out.text = gbk(body);
            if (!gbk.hasError()) {
                out.encoding = QStringLiteral("GBK");
                return out;
            }
        }
    }
    out.text.clear();
    out.error = t(texts::kBadEncoding);
    return out;
}

} // namespace velmora::transfer
