#pragma once
// Zip archives and .xlsx workbooks built in memory with libzip, in the
// shapes the bills arrive in: the tests make their fixtures at run time.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velmora::test {

enum class ZipCipher { None, Aes256, Traditional };

struct ZipEntry {
    QByteArray name; // as stored; a name that is no UTF-8 is stored without the UTF-8 flag
    QByteArray data;
    bool stored = false; // no compression
};

QByteArray makeZip(const QList<ZipEntry> &entries, ZipCipher cipher = ZipCipher::None,
                   const QByteArray &password = {});

struct XlsxSheet {
    QString name;
    QByteArray rowsXml; // the content of <sheetData>
    QByteArray partXml{}; // when not empty, the whole part instead
};

struct XlsxBook {
    QList<XlsxSheet> sheets;
    QList<QByteArray> sharedStrings; // the content of each <si>
    bool sharedStringsPart = true;
    QByteArray numFmts;    // <numFmt> elements
    QList<int> cellXfs{0}; // numFmtId of each cell style
    bool date1904 = false;
};

QByteArray makeXlsx(const XlsxBook &book);

// Rows as <sheetData> content, every text a shared string appended to
// `strings`; cells of the columns in `numberColumns` that read as plain
// numbers are stored as numbers, and empty cells are left out.
QByteArray sheetRows(const QList<QStringList> &rows, QList<QByteArray> &strings,
                     const QSet<int> &numberColumns = {});

// A WeChat Pay bill as its workbook holds it: 2025 with "¥" amounts as
// text, 2026 with one more note line ("4. 本账单中所有时间均为UTC+08:00时间")
// and the amounts (column 5) meant to be stored as numbers.
QList<QStringList> wechatRows(bool layout2026);

// The row without its trailing empty cells.
QStringList trimmed(QStringList cells);

// `n` bytes that do not compress, the same on every run.
QByteArray randomBytes(qsizetype n);

// Fails the test unless libzip can decrypt (and, for the fixtures, write)
// WinZip AES: without it Alipay's archives cannot be read.
void requireAes();

// One sheet of `rows` as a whole workbook.
QByteArray xlsxOf(const QList<QStringList> &rows, const QSet<int> &numberColumns = {});

} // namespace velmora::test
