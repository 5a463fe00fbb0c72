#pragma once
// What a file is, told from its first bytes and, for a compound file, its
// directory: the import takes each kind down its own path, and refuses the
// kinds it cannot read with a message saying what to do instead.
#include <QByteArray>
#include <QString>

namespace velmora::transfer {

enum class FileKind {
    Text,           // anything else: a delimited text or QIF
    Xlsx,           // a zip holding xl/workbook.xml
    Zip,            // any other zip: a bill archive
    Xls,            // an OLE2 compound file with a Workbook or Book stream
    EncryptedOffice, // a compound file holding an EncryptedPackage stream
    OtherCompound,  // a compound file that is no workbook
    Pdf,
};

FileKind detectFileKind(const QByteArray &bytes);

// The message for the kinds the import refuses (EncryptedOffice,
// OtherCompound, Pdf); empty for the others.
QString refusalText(FileKind kind);

} // namespace velmora::transfer
