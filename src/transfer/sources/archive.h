#pragma once
// Bills mailed as a .zip, often with a password (WeChat Pay and Alipay:
// traditional zip encryption or WinZip AES). A member is read whole into
// memory before anything parses it, and never reaches the disk.
#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora::transfer {

struct ArchiveMember {
    QString name;      // as stored in the archive
    bool encrypted = false;
};

struct ArchiveListing {
    QList<ArchiveMember> bills; // the members that may be bills (.csv, .txt, .xlsx, .xls, .qif)
    QString error;              // non-empty: the archive cannot be read, and why
};

ArchiveListing listArchive(const QByteArray &zip);

enum class MemberStatus { Ok, NeedPassword, WrongPassword, Failed };

struct MemberBytes {
    MemberStatus status = MemberStatus::Failed;
    QByteArray bytes;
    QString error; // Failed: why, as the user reads it
};

// The member `name`, decrypted with `password` when it is encrypted.
MemberBytes readArchiveMember(const QByteArray &zip, const QString &name, const QByteArray &password = {});

} // namespace velmora::transfer
