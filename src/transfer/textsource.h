#pragma once
// A bill file's bytes turned into text: the size limit, binary files,
// byte-order marks and the choice between UTF-8 and GBK.
#include <QByteArray>
#include <QString>

namespace velmora::transfer {

// Bills of a few years hold some ten megabytes; anything far above that is
// not a bill, and reading it whole would only stall the program.
inline constexpr qint64 kMaxBillBytes = 128LL * 1024 * 1024;

struct FileBytes {
    QByteArray bytes;
    QString error;
};

// Reads `path` whole, refusing missing, unreadable and oversized files
// before anything is read.
FileBytes readBillFile(const QString &path);

// A bill's text as UTF-8: the file's own bytes when it is UTF-8 (shared,
// never copied), else the bytes converted once. Readers split it where it
// stands; only the cells they use become QStrings.
struct DecodedText {
    QByteArray owner;     // holds the bytes `utf8` points into
    QByteArrayView utf8;  // the text, without a byte-order mark
    QString encoding;     // as the user reads it
    QString error;
    QString text() const { return QString::fromUtf8(utf8); }
};

// UTF-8 with or without a byte-order mark, else GBK (read as GB18030,
// which agrees with GBK on every GBK character). NUL bytes, UTF-16 and
// text that is neither are refused with a clear message.
DecodedText decodeBill(const QByteArray &bytes);

} // namespace velmora::transfer
