#include "filekind.h"

#include "sourcetexts.h"
#include "zipread.h"

#include <QString>
#include <cstring>

namespace velmora::transfer {
namespace {

constexpr char kCompoundSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// A compound file's directory is an array of 128-byte entries in sectors
// of 512 or 4096 bytes that start at multiples of their size, so every
// entry starts at a multiple of 128 in the file. An entry's name is UTF-16LE
// in its first 64 bytes, its length in bytes (with the closing NUL) at 64,
// its type at 66 (2: a stream). Looking at every such slot for the names
// wanted costs one comparison per 128 bytes and needs no walk through the
// file's allocation tables, which a damaged file could send in circles.
bool isStreamEntry(const char *e, const char16_t *name)
{
    const size_t n = std::char_traits<char16_t>::length(name);
    const auto length = quint16(uchar(e[64]) | uchar(e[65]) << 8);
    if (length != (n + 1) * 2 || e[66] != 2)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const auto c = char16_t(uchar(e[2 * i]) | uchar(e[2 * i + 1]) << 8);
        if (QChar::toLower(char32_t(c)) != QChar::toLower(char32_t(name[i])))
            return false;
    }
    return e[2 * n] == 0 && e[2 * n + 1] == 0;
}

FileKind compoundKind(const QByteArray &bytes)
{
    bool workbook = false;
    for (qsizetype at = 512; at + 128 <= bytes.size(); at += 128) {
        const char *e = bytes.constData() + at;
        if (isStreamEntry(e, u"EncryptedPackage"))
            return FileKind::EncryptedOffice;
        if (isStreamEntry(e, u"Workbook") || isStreamEntry(e, u"Book"))
            workbook = true;
    }
    return workbook ? FileKind::Xls : FileKind::OtherCompound;
}

} // namespace

FileKind detectFileKind(const QByteArray &bytes)
{
    if (bytes.startsWith("%PDF-"))
        return FileKind::Pdf;
    if (bytes.startsWith(QByteArrayView(kCompoundSignature, 8)))
        return compoundKind(bytes);
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06")) {
        MemoryZip zip(bytes);
        return zip.isOpen() && zip.locate("xl/workbook.xml") >= 0 ? FileKind::Xlsx : FileKind::Zip;
    }
    return FileKind::Text;
}

QString refusalText(FileKind kind)
{
    switch (kind) {
    case FileKind::Pdf:
        return QString::fromUtf16(texts::kPdfFile);
    case FileKind::EncryptedOffice:
        return QString::fromUtf16(texts::kExcelPassword);
    case FileKind::OtherCompound:
        return QString::fromUtf16(texts::kOtherCompound);
    default:
        return {};
    }
}

} // namespace velmora::transfer
