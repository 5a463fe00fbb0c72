/*
 * Checks a zip held in memory, and lists or inflates its members that may be bills. Both public
 * calls open the zip afresh from the bytes and first run the same whole-archive checks: the
 * archive opens, holds at most kMaxEntries entries, and has no rooted or climbing names. A member
 * is therefore never read from an archive that listing would refuse. Reading passes a size budget
 * and a ratio limit to MemoryZip and turns each outcome into a status or a message for the user.
 */
#include "archive.h"

#include "sourcetexts.h"
#include "zipread.h"

#include <QStringList>

namespace velmora::transfer {
namespace {

// A bill archive holds a file or two; ten thousand entries is no bill.
constexpr qint64 kMaxEntries = 9999;
// The ratio limit handed to MemoryZip::read. A member that goes past it comes back as TooDense and
// is refused with this number in the message.
constexpr int kMaxRatio = 1000;

// Nothing here is ever written to disk, but a name that climbs out of the
// folder or starts at the root marks an archive made to attack unpackers;
// such an archive is no bill.
bool unsafeName(const QString &name)
{
    // "/a.csv", "\a.csv" and "C:a.csv" count as rooted. "a/../b.csv" and "a\..\b.csv" climb out,
    // but ".." only inside a part, as in "a..b.csv", passes.
    if (name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() >= 2 && name[1] == u':'))
        return true;
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return parts.contains(QStringLiteral(".."));
}

bool mayBeBill(const QString &name)
{
    // Folder entries, and the copies under __MACOSX/ that macOS adds, are never bills, even when
    // they carry a bill's extension.
    if (name.endsWith(u'/') || name.startsWith(QLatin1String("__MACOSX/")))
        return false;
    for (const char *ext : {".csv", ".txt", ".xlsx", ".xls", ".qif"})
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

// Why the archive as a whole is refused, or empty.
QString checkArchive(const MemoryZip &zip)
{
    if (!zip.isOpen())
        return QString::fromUtf16(texts::kZipDamaged);
    if (zip.count() > kMaxEntries)
        return QString::fromUtf16(texts::kZipTooManyEntries).arg(zip.count());
    for (qint64 i = 0; i < zip.count(); ++i) {
        const QString name = zip.name(i);
        if (unsafeName(name))
            return QString::fromUtf16(texts::kZipBadName).arg(name);
    }
    return {};
}

} // namespace

ArchiveListing listArchive(const QByteArray &bytes)
{
    ArchiveListing out;
    const MemoryZip zip(bytes);
    out.error = checkArchive(zip);
    if (!out.error.isEmpty())
        return out;
    for (qint64 i = 0; i < zip.count(); ++i) {
        const QString name = zip.name(i);
        if (mayBeBill(name))
            out.bills.append(ArchiveMember{name, zip.encrypted(i)});
    }
    if (out.bills.isEmpty())
        out.error = QString::fromUtf16(texts::kZipNoBill);
    return out;
}

MemberBytes readArchiveMember(const QByteArray &bytes, const QString &name, const QByteArray &password)
{
    MemberBytes out;
    const MemoryZip zip(bytes);
    out.error = checkArchive(zip);
    if (!out.error.isEmpty())
        return out;
    qint64 index = -1;
    // The first member with exactly this name is used; a later member with the same name is never
    // read.
    for (qint64 i = 0; i < zip.count() && index < 0; ++i)
        if (zip.name(i) == name)
            index = i;
    if (index < 0) {
        out.error = QString::fromUtf16(texts::kZipNoMember).arg(name);
        return out;
    }
    qint64 budget = kMaxInflatedBytes;
    // The size limit in whole mebibytes, rounded down, for the message only.
    const auto mb = kMaxInflatedBytes / (1024 * 1024);
    // Only Ok, NeedPassword and WrongPassword set a status. Every other outcome leaves the status
    // Failed and fills in the error.
    switch (zip.read(index, password, budget, kMaxRatio, out.bytes)) {
    case MemoryZip::Inflate::Ok:
        out.status = MemberStatus::Ok;
        break;
    case MemoryZip::Inflate::NeedPassword:
        out.status = MemberStatus::NeedPassword;
        break;
    case MemoryZip::Inflate::WrongPassword:
        out.status = MemberStatus::WrongPassword;
        break;
    case MemoryZip::Inflate::TooLarge:
        out.error = QString::fromUtf16(texts::kZipMemberTooLarge).arg(name).arg(mb);
        break;
    case MemoryZip::Inflate::TooDense:
        out.error = QString::fromUtf16(texts::kZipMemberBomb).arg(name).arg(kMaxRatio);
        break;
    case MemoryZip::Inflate::Damaged:
        out.error = QString::fromUtf16(texts::kZipMemberDamaged).arg(name);
        break;
    case MemoryZip::Inflate::Unsupported:
        out.error = QString::fromUtf16(texts::kZipUnsupported).arg(name);
        break;
    }
    return out;
}

} // namespace velmora::transfer
