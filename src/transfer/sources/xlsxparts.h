#pragma once
// The parts of an .xlsx around its sheets: the workbook's list of sheets,
// the relationships that name their parts, the shared strings and which
// cell styles show dates. Each is read as an XML stream.
#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace velmora::transfer {

class MemoryZip;

namespace xlsx {

struct SheetPart {
    QString name;
    QString part; // the zip entry holding the sheet
};

struct Workbook {
    QList<SheetPart> sheets;
    bool date1904 = false;
    QString sharedStringsPart;
    QString stylesPart;
};

// The shared strings, back to back in UTF-8 (rich-text runs joined, the
// phonetic guides left out).
struct SharedStrings {
    QByteArray text;
    std::vector<quint32> ends;
    qsizetype size() const { return qsizetype(ends.size()); }
    QByteArrayView at(qsizetype i) const;
};

// What a cell style shows its number as.
enum class Shown : unsigned char { Number, Date, Time };

// The parts are inflated from `zip` within `budget` bytes in all, lowered
// by each part read. Each answers an error as the user reads it, or "".
QString readPart(const MemoryZip &zip, const QString &part, qint64 &budget, QByteArray &out, bool *missing = nullptr);
QString readWorkbook(const MemoryZip &zip, qint64 &budget, Workbook &out);
// The shared strings from their part's inflated bytes (`part` names it in
// messages); touches nothing but its arguments, so it may run beside a
// sheet being read.
QString readSharedStrings(QByteArray bytes, const QString &part, SharedStrings &out);
QString readStyles(const MemoryZip &zip, const QString &part, qint64 &budget, std::vector<Shown> &out);

// Whether a number format code shows a date or a time: a y, m, d, h or s
// outside quotes, brackets and escapes.
Shown shownByFormat(QStringView code);
Shown shownByBuiltIn(int numFmtId);

// A serial date as "yyyy-MM-dd HH:mm:ss" (Time: "HH:mm:ss" when it holds
// no day) rounded to the second; empty when it is no date Excel shows.
QByteArray serialText(double serial, bool date1904, Shown shown);

QString badXml(const QString &part, qint64 line);

} // namespace xlsx
} // namespace velmora::transfer
