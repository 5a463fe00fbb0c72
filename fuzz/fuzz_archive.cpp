// A bill archive over any bytes: listing it and reading its members, with
// no password, a wrong one and the seeds' own ("123456"), never crashes or
// hangs; a member read is never larger than the bill limit, and a workbook
// inside goes on to the .xlsx reader as the import would take it.
#include "transfer/sources/archive.h"
#include "transfer/sources/filekind.h"
#include "transfer/sources/workbook.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace velmora::transfer;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ArchiveListing listing = listArchive(bytes);
    if (!listing.error.isEmpty() && !listing.bills.isEmpty())
        std::abort();
    int tried = 0;
    for (const ArchiveMember &member : listing.bills) {
        if (++tried > 4)
            break;
        for (const QByteArray &password : {QByteArray(), QByteArray("wrong"), QByteArray("123456")}) {
            const MemberBytes m = readArchiveMember(bytes, member.name, password);
            if (m.bytes.size() > 128LL * 1024 * 1024 || (m.status != MemberStatus::Ok && !m.bytes.isEmpty())
                || (m.status == MemberStatus::Failed && m.error.isEmpty()))
                std::abort();
            if (m.status == MemberStatus::Ok && detectFileKind(m.bytes) == FileKind::Xlsx)
                readXlsx(m.bytes);
        }
    }
    return 0;
}
