/*
 * Wraps a libzip archive opened over a QByteArray in memory, answering entry names, encryption and
 * lookups, and inflating one entry at a time into memory. read counts the bytes as they come and
 * stops at the caller's budget or at a ratio to the compressed size, lowering the budget only when
 * an entry is read whole.
 */
#include "zipread.h"

#include <QStringDecoder>
#include <zip.h>

namespace velmora::transfer {

MemoryZip::MemoryZip(const QByteArray &bytes) : bytes_(bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The final 0 tells libzip not to free the buffer, which bytes_ keeps alive; on a failed open
    // the source is freed here, while on success the archive owns it.
    zip_source_t *source = zip_source_buffer_create(bytes_.constData(), zip_uint64_t(bytes_.size()), 0, &error);
    if (source) {
        zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!zip_)
            zip_source_free(source);
    }
    zip_error_fini(&error);
}

MemoryZip::~MemoryZip()
{
    // Discards the archive without writing anything back.
    if (zip_)
        zip_discard(zip_);
}

qint64 MemoryZip::count() const
{
    return zip_ ? zip_get_num_entries(zip_, 0) : 0;
}

QByteArray MemoryZip::rawName(qint64 index) const
{
    const char *n = zip_get_name(zip_, zip_uint64_t(index), ZIP_FL_ENC_RAW);
    return n ? QByteArray(n) : QByteArray();
}

QString MemoryZip::name(qint64 index) const
{
    const QByteArray raw = rawName(index);
    // Tried in order: strict UTF-8, then GB18030 where Qt has that codec, then Latin-1, which
    // decodes any bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(raw);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
    if (gbk.isValid()) {
        text = gbk(raw);
        if (!gbk.hasError())
            return text;
    }
    return QString::fromLatin1(raw);
}

bool MemoryZip::encrypted(qint64 index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) != 0)
        return false;
    return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

qint64 MemoryZip::locate(const char *name) const
{
    // -1 when the archive never opened.
    return zip_ ? zip_name_locate(zip_, name, ZIP_FL_NOCASE | ZIP_FL_ENC_RAW) : -1;
}

MemoryZip::Inflate MemoryZip::read(qint64 index, const QByteArray &password, qint64 &budget, int maxRatio,
                                   QByteArray &out) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (!zip_ || zip_stat_index(zip_, zip_uint64_t(index), 0, &st) != 0)
        return Inflate::Damaged;
    const bool isEncrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    // Encryption is checked before opening, so a missing password is told apart from a wrong one.
    if (isEncrypted && password.isEmpty())
        return Inflate::NeedPassword;
    if (isEncrypted && !zip_encryption_method_supported(st.encryption_method, 0))
        return Inflate::Unsupported;
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
        return Inflate::Unsupported;
    const QByteArray pw = password; // keeps the NUL libzip wants after the bytes
    zip_file_t *file = isEncrypted ? zip_fopen_index_encrypted(zip_, zip_uint64_t(index), 0, pw.constData())
                                   : zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(zip_));
        // Cleared so the archive's error does not linger into later calls.
        zip_error_clear(zip_);
        if (code == ZIP_ER_WRONGPASSWD)
            return Inflate::WrongPassword;
        if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_COMPNOTSUPP)
            return Inflate::Unsupported;
        return Inflate::Damaged;
    }
    // The compressed size bounds what libzip reads of the archive, so it is
    // the honest measure of the entry's density.
    const qint64 compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : bytes_.size();
    // E.g. 1000 compressed bytes and a maxRatio of 100 allow 100000 bytes; a maxRatio of 0 leaves
    // only the budget.
    const qint64 ratioLimit = maxRatio > 0 ? qMax<qint64>(compressed, 1) * maxRatio : budget;
    const qint64 limit = qMin(budget, ratioLimit);
    const qint64 start = out.size();
    constexpr qint64 kChunk = 1 << 16;
    Inflate result = Inflate::Ok;
    for (;;) {
        const qint64 at = out.size();
        // Capacity doubles, so growth by 64 KiB chunks stays amortized; each chunk is read into
        // the resized tail, then the size is cut back to what came.
        if (out.capacity() < at + kChunk)
            out.reserve(qMax(out.capacity() * 2, at + kChunk));
        out.resize(at + kChunk);
        const zip_int64_t n = zip_fread(file, out.data() + at, zip_uint64_t(kChunk));
        if (n < 0) {
            out.resize(at);
            const int code = zip_error_code_zip(zip_file_get_error(file));
            // After a password, a failed check of the whole entry (CRC for
            // the traditional cipher, whose header checks one byte only; the
            // authentication code for AES) or a garbled stream is the
            // password's fault, not the archive's.
            result = isEncrypted && (code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA
                                     || code == ZIP_ER_WRONGPASSWD)
                         ? Inflate::WrongPassword
                         : Inflate::Damaged;
            break;
        }
        out.resize(at + n);
        if (out.size() - start > limit) {
            // The cause is told by which limit was passed: with a 10 MiB budget and a 1 MiB ratio
            // limit, an entry passing 1 MiB is TooDense.
            result = out.size() - start > budget ? Inflate::TooLarge : Inflate::TooDense;
            break;
        }
        // A read of 0 bytes is the entry's end.
        if (n == 0)
            break;
    }
    zip_fclose(file);
    // The budget is lowered only on success; on any failure out is cut back to its size before the
    // call.
    if (result == Inflate::Ok)
        budget -= out.size() - start;
    else
        out.resize(start);
    return result;
}

} // namespace velmora::transfer
