// Workbooks as the bill readers get them: .xlsx read as a stream, .xls
// through FreeXL from a memory file, cells as stored; and the kinds of file
// told apart. Every .xlsx is built here with libzip in the shapes the bills
// arrive in; the .xls fixtures are made by fixtures/make-xls.sh.
#include "sourcefixture.h"
#include "transferfixture.h"

#include "transfer/billreader.h"
#include "transfer/sources/archive.h"
#include "transfer/sources/filekind.h"
#include "transfer/sources/workbook.h"

#include <QTest>

using namespace velmora::transfer;
using namespace velmora::test;

// Lets FileKind be a column type in fileKinds_data.
Q_DECLARE_METATYPE(velmora::transfer::FileKind)

namespace {

// Expected both for an .xls with an opening password and for an encrypted .xlsx, which arrives as
// a compound file.
const QString kPasswordText = QStringLiteral("这个 Excel 文件设置了打开密码，请在 Excel 中取消密码并另存后再导入。");
const QString kPdfText =
    QStringLiteral("这是 PDF 文件，不能直接导入。请在银行 App 或网银中导出 Excel 或 CSV 格式的明细后再导入。");

// A compound file's header and one directory sector naming `streams`.
QByteArray compoundFile(const QList<QString> &streams)
{
    // Starts with the 8-byte compound-file signature; the rest of the 512-byte header is left
    // zero.
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.resize(512, '\0');
    // The root entry comes first, followed by one directory entry per requested stream.
    QList<QString> names{QStringLiteral("Root Entry")};
    names += streams;
    // Each directory entry is 128 bytes and holds its name as UTF-16 little-endian from offset 0.
    for (int i = 0; i < names.size(); ++i) {
        QByteArray entry(128, '\0');
        const QString &n = names[i];
        for (int c = 0; c < n.size(); ++c) {
            entry[2 * c] = char(n[c].unicode() & 0xFF);
            entry[2 * c + 1] = char(n[c].unicode() >> 8);
        }
        // Offset 64 holds the name's length in bytes including the terminating null; for example
        // "Root Entry" has 10 characters, giving 22.
        entry[64] = char((n.size() + 1) * 2);
        // Offset 66 holds the entry type: 5 for the root entry, 2 for a stream.
        entry[66] = i == 0 ? 5 : 2;
        bytes += entry;
    }
    // Padded to 2048 bytes, which leaves room for the header plus 12 entries of 128 bytes.
    bytes.resize(2048, '\0');
    return bytes;
}

// One sheet holding one row with the given cell XML. Shared string 0 is plain text; string 1 has
// two rich-text runs and a phonetic guide. cellXfs maps a cell's s attribute to a number format,
// so s=1 uses format 14, s=2 uses 22, s=3 to s=6 use 176, 177, 21 and 178, and s=7 uses 31.
// Formats 176 to 178 are the custom ones defined in numFmts.
QByteArray oneCellBook(const QByteArray &cellXml, bool date1904)
{
    XlsxBook book;
    book.sheets.append({QStringLiteral("Sheet1"), "<row r=\"1\">" + cellXml + "</row>"});
    book.sharedStrings = {"<t>纯文本</t>",
                          "<r><rPr><b/></rPr><t>生椰</t></r><r><t xml:space=\"preserve\"> 拿铁</t></r>"
                          "<rPh sb=\"0\" eb=\"1\"><t>なま</t></rPh>"};
    book.numFmts = "<numFmt numFmtId=\"176\" formatCode=\"yyyy/m/d\\ h:mm:ss\"/>"
                   "<numFmt numFmtId=\"177\" formatCode=\"&quot;d&quot;0.00\"/>"
                   "<numFmt numFmtId=\"178\" formatCode=\"[Red]0.00;[h]\"/>";
    book.cellXfs = {0, 14, 22, 176, 177, 21, 178, 31};
    book.date1904 = date1904;
    return makeXlsx(book);
}

// QStringList::contains compares whole cells, so a cell must equal the text exactly; a cell that
// only contains it does not count.
bool hasRowWith(const Table &t, const QString &text)
{
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.cells(r).contains(text))
            return true;
    return false;
}

} // namespace

class TstTransferWorkbooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wechatWorkbook_data();
    void wechatWorkbook();
    void cells_data();
    void cells();
    void cellPlacement();
    void sharedStringOrder_data();
    void sharedStringOrder();
    void sheetChoice();
    void badWorkbook_data();
    void badWorkbook();
    void xls();
    void xlsInCodePage936();
    void xlsPassword();
    void xlsDamaged();
    void fileKinds_data();
    void fileKinds();
};

void TstTransferWorkbooks::initTestCase()
{
    requireAes();
}

// The two bill layouts, each with and without an extra first row of eleven column names.
void TstTransferWorkbooks::wechatWorkbook_data()
{
    QTest::addColumn<bool>("layout2026");
    QTest::addColumn<bool>("columnNames");
    QTest::newRow("2025, amounts as text") << false << false;
    QTest::newRow("2026, amounts as numbers") << true << false;
    QTest::newRow("2025 under a row of column names") << false << true;
    QTest::newRow("2026 under a row of column names") << true << true;
}

// Every row of the bill comes out as the same texts its CSV holds, on the
// sheet's row number.
void TstTransferWorkbooks::wechatWorkbook()
{
    QFETCH(bool, layout2026);
    QFETCH(bool, columnNames);
    QList<QStringList> rows = wechatRows(layout2026);
    if (columnNames) {
        QStringList names;
        for (int c = 1; c <= 11; ++c)
            names << QStringLiteral("Column%1").arg(c);
        // The extra row moves every bill row down by one sheet row, and the reader must not
        // mistake it for the bill's header.
        rows.prepend(names);
    }
    const WorkbookResult r = readXlsx(xlsxOf(rows, {5}));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.table.kind, SourceKind::Xlsx);
    QCOMPARE(r.table.sheet, QStringLiteral("Sheet1"));
    QCOMPARE(r.table.rowCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        // Rows are stored without gaps here, so table row i is sheet row i + 1.
        QCOMPARE(r.table.line(i), i + 1);
        QCOMPARE(trimmed(r.table.cells(i)), rows[i]);
    }
}

// Each row gives the cell XML, whether the workbook uses the 1904 date system, and the text the
// cell must read as.
void TstTransferWorkbooks::cells_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("text");
    const auto add = [](const char *name, const QByteArray &cell, const char *text, bool date1904 = false) {
        QTest::newRow(name) << cell << date1904 << QString::fromUtf8(text);
    };
    add("shared string", "<c r=\"A1\" t=\"s\"><v>0</v></c>", "纯文本");
    // The runs are joined and the phonetic text inside rPh is dropped; the preserved leading space
    // of the second run is kept.
    add("rich-text runs joined, phonetic guide left out", "<c r=\"A1\" t=\"s\"><v>1</v></c>", "生椰 拿铁");
    add("inline string runs", "<c r=\"A1\" t=\"inlineStr\"><is><r><t>微信</t></r><r><t>支付</t></r></is></c>",
        "微信支付");
    add("inline string", "<c r=\"A1\" t=\"inlineStr\"><is><t>¥28.16</t></is></c>", "¥28.16");
    add("string formula's result", "<c r=\"A1\" t=\"str\"><f>B1&amp;\"\"</f><v>文本公式</v></c>", "文本公式");
    add("number formula's result", "<c r=\"A1\"><f>1+1</f><v>2</v></c>", "2");
    add("boolean", "<c r=\"A1\" t=\"b\"><v>1</v></c>", "TRUE");
    add("error", "<c r=\"A1\" t=\"e\"><v>#N/A</v></c>", "#N/A");
    add("28.16", "<c r=\"A1\"><v>28.16</v></c>", "28.16");
    // A value written with 17 significant digits reads back as its shortest form.
    add("28.16 written with 17 digits", "<c r=\"A1\"><v>28.159999999999997</v></c>", "28.16");
    add("28.160", "<c r=\"A1\" s=\"0\"><v>28.160</v></c>", "28.16");
    add("negative", "<c r=\"A1\"><v>-0.5</v></c>", "-0.5");
    add("15 digits", "<c r=\"A1\"><v>123456789012345</v></c>", "123456789012345");
    add("a thousand billion and cents", "<c r=\"A1\"><v>999999999999.99</v></c>", "999999999999.99");
    add("1e15", "<c r=\"A1\"><v>1E+15</v></c>", "1E+15");
    add("empty cell", "<c r=\"A1\" s=\"1\"/>", "");
    // s=1 selects format 14, a date format, so serial 45678 is shown as a date at midnight.
    add("date", "<c r=\"A1\" s=\"1\"><v>45678</v></c>", "2025-01-21 00:00:00");
    add("date and time", "<c r=\"A1\" s=\"2\"><v>45678.5</v></c>", "2025-01-21 12:00:00");
    add("custom date format", "<c r=\"A1\" s=\"3\"><v>45678.25</v></c>", "2025-01-21 06:00:00");
    // .999999 of a day is 86399.91 seconds; rounding to the nearest second gives 86400, which
    // carries into the next day.
    add("rounded up to the next day", "<c r=\"A1\" s=\"3\"><v>45678.999999</v></c>", "2025-01-22 00:00:00");
    // .00001157 of a day is about 0.9997 seconds, which rounds to 1 second.
    add("rounded to the nearest second", "<c r=\"A1\" s=\"2\"><v>45678.00001157</v></c>", "2025-01-21 00:00:01");
    add("Chinese built-in date format", "<c r=\"A1\" s=\"7\"><v>45678</v></c>", "2025-01-21 00:00:00");
    add("1900-01-01", "<c r=\"A1\" s=\"1\"><v>1</v></c>", "1900-01-01 00:00:00");
    add("1900-02-28", "<c r=\"A1\" s=\"1\"><v>59</v></c>", "1900-02-28 00:00:00");
    // The 1900 system counts a 29 February 1900, so serial 60 reads as that day and serial 61 as 1
    // March.
    add("the leap day 1900 did not have", "<c r=\"A1\" s=\"1\"><v>60</v></c>", "1900-02-29 00:00:00");
    add("1900-03-01", "<c r=\"A1\" s=\"1\"><v>61</v></c>", "1900-03-01 00:00:00");
    // In the 1904 system, serial 0 is 1904-01-01.
    add("1904 system, day 0", "<c r=\"A1\" s=\"1\"><v>0</v></c>", "1904-01-01 00:00:00", true);
    add("1904 system", "<c r=\"A1\" s=\"2\"><v>43000.75</v></c>", "2021-09-23 18:00:00", true);
    add("time of day", "<c r=\"A1\" s=\"5\"><v>0.5</v></c>", "12:00:00");
    // Format 177 has its d inside quotes and format 178 has h only inside brackets, so neither
    // makes the number a date.
    add("quoted d is no date", "<c r=\"A1\" s=\"4\"><v>5</v></c>", "5");
    add("bracketed h is no date", "<c r=\"A1\" s=\"6\"><v>12.5</v></c>", "12.5");
    // A negative serial under a date format stays a plain number.
    add("negative serial is no date", "<c r=\"A1\" s=\"1\"><v>-3</v></c>", "-3");
    add("ISO date cell", "<c r=\"A1\" t=\"d\"><v>2025-01-21T08:09:10Z</v></c>", "2025-01-21 08:09:10");
}

void TstTransferWorkbooks::cells()
{
    QFETCH(QByteArray, cell);
    QFETCH(bool, date1904);
    QFETCH(QString, text);
    const WorkbookResult r = readXlsx(oneCellBook(cell, date1904));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.table.rowCount(), 1);
    QCOMPARE(r.table.cell(0, 0), text);
    // An empty cell is not stored, so the row then has no cells at all.
    QCOMPARE(r.table.cellCount(0), text.isEmpty() ? 0 : 1);
}

// Cells land in the columns their references name, rows on their row
// numbers; rows and cells without references follow the one before.
void TstTransferWorkbooks::cellPlacement()
{
    // Row 2 has no r, so it becomes row 2 after row 1. Its first two cells take A and B, E2 jumps
    // to E, and the unreferenced cell after it takes F. Rows 3 and 4 are absent from the table.
    // XFD5 is empty and is not stored, so row 5 ends at B. The last row is the largest Excel
    // allows, with its cell in column 16384.
    XlsxBook book;
    book.sheets.append({QStringLiteral("明细"),
                        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C1\"><v>3</v></c></row>"
                        "<row><c><v>4</v></c><c><v>5</v></c><c r=\"E2\"><v>6</v></c><c><v>7</v></c></row>"
                        "<row r=\"5\"><c r=\"B5\"><v>8</v></c><c r=\"XFD5\"/></row>"
                        "<row r=\"1048576\"><c r=\"XFD1048576\"><v>9</v></c></row>"});
    const WorkbookResult r = readXlsx(makeXlsx(book));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.table.sheet, QStringLiteral("明细"));
    QCOMPARE(r.table.rowCount(), 4);
    QCOMPARE(r.table.line(0), 1);
    QCOMPARE(r.table.cells(0), QStringList({"1", "", "3"}));
    QCOMPARE(r.table.line(1), 2);
    QCOMPARE(r.table.cells(1), QStringList({"4", "5", "", "", "6", "7"}));
    QCOMPARE(r.table.line(2), 5);
    QCOMPARE(r.table.cells(2), QStringList({"", "8"}));
    QCOMPARE(r.table.line(3), 1048576);
    QCOMPARE(r.table.cellCount(3), 16384);
    QCOMPARE(r.table.cell(3, 16383), QStringLiteral("9"));
}

// The first sheet a reader recognises, else the first sheet.
// The shared strings are read beside the first sheet: the table and the
// first fault found are still those of reading the parts in order. An
// empty shared string leaves its cell unstored, an index beyond the
// strings is told before a later fault of the sheet, and a fault of the
// strings before any of the sheet.
void TstTransferWorkbooks::sharedStringOrder_data()
{
    // The strings are: index 0 "a", index 1 empty, index 2 two runs that read "bc".
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QList<QByteArray>>("strings");
    QTest::addColumn<QStringList>("table"); // each row's cells joined by "|"
    QTest::addColumn<QString>("fragment");  // of the error, if any
    const QList<QByteArray> abc{"<t>a</t>", "<t></t>", "<r><t>b</t></r><r><t>c</t></r>"};
    const auto s = [](const char *ref, int i) {
        return "<c r=\"" + QByteArray(ref) + "\" t=\"s\"><v>" + QByteArray::number(i) + "</v></c>";
    };
    // Row 1 gives "bc", 1.5, nothing in C and "a" in D. Row 3 has a cell in C only. Row 2, which
    // is absent, gets no table row.
    QTest::newRow("strings in their places")
        << "<row r=\"1\">" + s("A1", 2) + "<c r=\"B1\"><v>1.5</v></c>" + s("D1", 0) + "</row><row r=\"3\">" + s("C3", 2)
               + "</row>"
        << abc << QStringList{QStringLiteral("bc|1.5||a"), QStringLiteral("||bc")} << QString();
    // String 1 is empty, so its cell is not stored. Row 1 keeps its later "a" in C, row 2 ends
    // after A, and row 3 is still a row with no cells.
    QTest::newRow("an empty string ends no row")
        << "<row r=\"1\">" + s("A1", 0) + s("B1", 1) + s("C1", 0) + "</row><row r=\"2\">" + s("A2", 0) + s("B2", 1)
               + "</row><row r=\"3\">" + s("A3", 1) + "</row>"
        << abc << QStringList{QStringLiteral("a||a"), QStringLiteral("a"), QStringLiteral("")} << QString();
    // Index 3 is one past the three strings. That fault, in row 1, is reported rather than the
    // unclosed cell in row 2.
    QTest::newRow("index beyond the strings before a broken row")
        << "<row r=\"1\">" + s("A1", 0) + s("B1", 3) + "</row><row r=\"2\"><c><v>1</v></row>" << abc << QStringList()
        << QStringLiteral("单元格 B1 引用的第 3 个共享字符串不存在");
    // The sheet ends in an unclosed row as well, but the fault in the strings is the one reported.
    QTest::newRow("broken strings before a broken sheet")
        << "<row r=\"1\">" + s("A1", 0) + "</row><row>" << QList<QByteArray>{"<t>a</t>", "<t>b"} << QStringList()
        << QStringLiteral("xl/sharedStrings.xml 的 XML 格式有误");
    // XFE is one column past the last, yet the broken strings are reported first.
    QTest::newRow("broken strings before a sheet beyond Excel")
        << QByteArray("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>") << QList<QByteArray>{"<t>a"} << QStringList()
        << QStringLiteral("xl/sharedStrings.xml 的 XML 格式有误");
}

void TstTransferWorkbooks::sharedStringOrder()
{
    QFETCH(QByteArray, rows);
    QFETCH(QList<QByteArray>, strings);
    QFETCH(QStringList, table);
    QFETCH(QString, fragment);
    XlsxBook book;
    book.sheets.append({QStringLiteral("Sheet1"), rows});
    book.sharedStrings = strings;
    const WorkbookResult r = readXlsx(makeXlsx(book));
    if (!fragment.isEmpty()) {
        QVERIFY2(r.error.contains(fragment), qPrintable(r.error));
        // Any fault leaves the table empty, even when earlier rows were read.
        QCOMPARE(r.table.rowCount(), 0);
        return;
    }
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QStringList got;
    for (int row = 0; row < r.table.rowCount(); ++row)
        got << r.table.cells(row).join(u'|');
    QCOMPARE(got, table);
}

void TstTransferWorkbooks::sheetChoice()
{
    XlsxBook book;
    // An explanation sheet and a summary sheet come before the sheet that holds the bill.
    book.sheets.append({QStringLiteral("说明"), sheetRows({{QStringLiteral("本文件由网上银行导出")}}, book.sharedStrings)});
    book.sheets.append({QStringLiteral("汇总"), sheetRows({{QStringLiteral("合计"), QStringLiteral("5")}}, book.sharedStrings)});
    book.sheets.append({QStringLiteral("明细"), sheetRows(wechatRows(true), book.sharedStrings, {5})});
    const QByteArray bytes = makeXlsx(book);
    const SheetTest wechatHeader = [](const Table &t) { return hasRowWith(t, QStringLiteral("交易时间")); };

    // The test accepts only a sheet with the bill's header cell, so the third sheet is chosen.
    WorkbookResult r = readXlsx(bytes, wechatHeader);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.table.sheet, QStringLiteral("明细"));
    QCOMPARE(r.table.rowCount(), wechatRows(true).size());

    // When no sheet passes the test, the first sheet is returned, as it is when no test is given.
    r = readXlsx(bytes, [](const Table &t) { return hasRowWith(t, QStringLiteral("记账日")); });
    QCOMPARE(r.table.sheet, QStringLiteral("说明"));
    QCOMPARE(r.table.cell(0, 0), QStringLiteral("本文件由网上银行导出"));
    QCOMPARE(readXlsx(bytes).table.sheet, QStringLiteral("说明"));
}

void TstTransferWorkbooks::badWorkbook_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fragment");
    // Builds one sheet with a single shared string "a"; passing false leaves the shared-strings
    // part out of the file.
    const auto sheet = [](const QByteArray &rows, bool sharedStrings = true) {
        XlsxBook book;
        book.sheets.append({QStringLiteral("Sheet1"), rows});
        book.sharedStrings = {"<t>a</t>"};
        book.sharedStringsPart = sharedStrings;
        return makeXlsx(book);
    };
    // Without the shared-strings part, even index 0 does not exist.
    QTest::newRow("no shared strings part") << sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", false)
                                            << QStringLiteral("单元格 A1 引用的第 0 个共享字符串不存在");
    QTest::newRow("shared string index out of range")
        << sheet("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>1</v></c></row>") << QStringLiteral("单元格 B1 引用的第 1 个共享字符串不存在");
    QTest::newRow("negative shared string index")
        << sheet("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>-1</v></c></row>") << QStringLiteral("共享字符串不存在");
    // XFE is column 16385 and 1048577 is one row past the last, so the reference is out of range.
    QTest::newRow("column beyond XFD") << sheet("<row r=\"1\"><c r=\"XFE1048577\"><v>1</v></c></row>")
                                       << QStringLiteral("单元格位置“XFE1048577”超出了 Excel 的范围");
    QTest::newRow("row beyond 1048576") << sheet("<row><c r=\"A99999999999\"><v>1</v></c></row>")
                                        << QStringLiteral("“A99999999999”超出了 Excel 的范围");
    QTest::newRow("row 1048577") << sheet("<row r=\"1048577\"><c><v>1</v></c></row>")
                                 << QStringLiteral("“1048577”超出了 Excel 的范围");
    // A million cells without references in one row run past column 16384.
    QByteArray million = "<row r=\"1\">";
    for (int i = 0; i < 1000000; ++i)
        million += "<c><v>1</v></c>";
    QTest::newRow("a million columns in one row") << sheet(million + "</row>") << QStringLiteral("第 1 行超过 16384 列");
    QTest::newRow("malformed XML") << sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></row>")
                                   << QStringLiteral("xl/worksheets/sheet1.xml 的 XML 格式有误");
    QTest::newRow("unclosed XML") << sheet("<row r=\"1\"><c r=\"A1\"><v>1") << QStringLiteral("XML 格式有误");
    QTest::newRow("sheet part missing")
        << makeZip({{"xl/workbook.xml", "<workbook><sheets><sheet name=\"明细\" r:id=\"rId1\" "
                                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/>"
                                        "</sheets></workbook>"}})
        << QStringLiteral("找不到工作表“明细”的内容（xl/worksheets/sheet1.xml）");
    QTest::newRow("no workbook part") << makeZip({{"xl/styles.xml", "<styleSheet/>"}})
                                      << QStringLiteral("找不到工作簿的目录");
    // 129 MB of spaces in the sheet XML inflate past the 128 MB limit. The buffer is cleared once
    // the row holds the finished file.
    QByteArray huge(129 * 1024 * 1024, ' ');
    QTest::newRow("parts inflating beyond 128 MB") << sheet(huge) << QStringLiteral("解压后超过 128 MB");
    huge.clear();
    const QByteArray good = xlsxOf(wechatRows(false));
    // Half of a valid file, cut off in the middle of the archive.
    QTest::newRow("truncated") << good.left(good.size() / 2) << QStringLiteral("Excel 文件已损坏");
    // A zip local-header signature followed by junk.
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04garbage")
                               << QStringLiteral("Excel 文件已损坏，无法读取：文件不完整，或不是 xlsx 格式");
}

void TstTransferWorkbooks::badWorkbook()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fragment);
    const WorkbookResult r = readXlsx(bytes);
    QVERIFY2(r.error.contains(fragment), qPrintable(r.error));
    QCOMPARE(r.table.rowCount(), 0);
}

// A 建设银行 statement made by LibreOffice: Chinese text, numbers as the
// program writes them, dates and times of date cells, the sheet's row
// numbers; read through a memory file.
void TstTransferWorkbooks::xls()
{
    const QByteArray bytes = fixture(QStringLiteral("ccb.xls"));
    QCOMPARE(detectFileKind(bytes), FileKind::Xls);
    // Without a sheet test, the first sheet, 说明, is read.
    WorkbookResult r = readXls(bytes);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.table.kind, SourceKind::Xls);
    QCOMPARE(r.table.sheet, QStringLiteral("说明"));
    QCOMPARE(r.table.cells(0), QStringList{QStringLiteral("本文件由网上银行导出")});

    // The sheet with the 记账日 header is chosen; its 8 rows keep the sheet's row numbers 1 to 8.
    r = readXls(bytes, [](const Table &t) { return hasRowWith(t, QStringLiteral("记账日")); });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.table.sheet, QStringLiteral("交易明细"));
    QCOMPARE(r.table.rowCount(), 8);
    QCOMPARE(r.table.line(0), 1);
    QCOMPARE(r.table.cells(0), QStringList{QStringLiteral("China Construction Bank")});
    QCOMPARE(r.table.cells(1), QStringList({QStringLiteral("开户机构：中国建设银行北京海淀支行"), "", QStringLiteral("币种：人民币")}));
    QCOMPARE(r.table.line(3), 4);
    QCOMPARE(r.table.cells(3).join(u','),
             QStringLiteral("记账日,交易日期,交易时间,支出,收入,账户余额,币种,摘要,对方账号,对方户名,交易地点"));
    // Text cells keep the trailing spaces they were stored with; numbers come out as 28.16 and
    // 1000.5, with no padded decimals.
    QCOMPARE(r.table.cells(4).join(u','),
             QStringLiteral("20250301  ,20250301,08:15:02,28.16,,1000.5,人民币,消费,,财付通-瑞幸咖啡,北京"));
    // Twelve digits with cents and a 16-digit account number keep all their digits.
    QCOMPARE(r.table.cells(5).join(u','),
             QStringLiteral("20250302,20250302,12:00:00,,123456789012.34,123456790012.84,人民币,工资,6222000000000000,北京某公司"));
    // Date cells with a time give the full date and time, a date cell without one gives midnight,
    // and the plain number 7 stays 7.
    QCOMPARE(r.table.cells(6), QStringList({"2025-03-03 09:30:15", "2025-03-03 00:00:00", "7"}));
    QCOMPARE(r.table.line(7), 8);
    QCOMPARE(r.table.cells(7), QStringList{QStringLiteral("以上数据仅供参考，具体以账务记录为准。")});
}

// An Excel 5.0/95 workbook (BIFF5) keeps its strings as bytes of the code
// page its CODEPAGE record names: 936 for the older 建设银行 statements
// (fixtures/make-xls-biff5.py). They come out as Chinese, and the bill reads
// as the bank's statement.
void TstTransferWorkbooks::xlsInCodePage936()
{
    const QByteArray bytes = fixture(QStringLiteral("ccb-biff5.xls"));
    QCOMPARE(detectFileKind(bytes), FileKind::Xls);
    const WorkbookResult r = readXls(bytes);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.table.sheet, QStringLiteral("交易明细"));
    QCOMPARE(r.table.cells(1), QStringList({QStringLiteral("开户机构：中国建设银行北京海淀支行"), "", QStringLiteral("币种：人民币")}));
    QCOMPARE(r.table.cells(3).join(u','),
             QStringLiteral("记账日,交易日期,交易时间,支出,收入,账户余额,币种,摘要,对方账号,对方户名,交易地点"));
    QCOMPARE(r.table.cells(4).join(u','),
             QStringLiteral("20250301,20250301,08:15:02,28.16,,1000.5,人民币,消费,,财付通-瑞幸咖啡,北京"));

    // The whole file read as a bill yields 62 entries, each shown by entryText as
    // title|amount|date|place|kind.
    const Bill bill = readBill(bytes).bill;
    QVERIFY2(bill.error.isEmpty(), qPrintable(bill.error));
    QCOMPARE(formatName(bill), QStringLiteral("中国建设银行活期明细"));
    QCOMPARE(bill.rows.size(), 62);
    QCOMPARE(entryText(bill.rows.at(0).entry), QStringLiteral("消费|28.16|2025-03-01 08:15:02|财付通-瑞幸咖啡|支出"));
    QCOMPARE(entryText(bill.rows.at(1).entry), QStringLiteral("工资|8000|2025-03-02 12:00:00|北京某公司|收入"));
    QCOMPARE(entryText(bill.rows.at(61).entry), QStringLiteral("超市购物|69|2025-03-12 09:59:00|物美超市（海淀店）|支出"));
}

// FreeXL tells a workbook with an opening password; its cells are not read.
void TstTransferWorkbooks::xlsPassword()
{
    const QByteArray bytes = fixture(QStringLiteral("ccb-password.xls"));
    QCOMPARE(detectFileKind(bytes), FileKind::Xls);
    const WorkbookResult r = readXls(bytes);
    // The exact password text is returned and no rows are read.
    QCOMPARE(r.error, kPasswordText);
    QCOMPARE(r.table.rowCount(), 0);
}

void TstTransferWorkbooks::xlsDamaged()
{
    const QByteArray bytes = fixture(QStringLiteral("ccb.xls"));
    // A cut header, half a file, plain text and no bytes at all must each give an error and an
    // empty table.
    for (const QByteArray &bad : {bytes.left(1024), bytes.left(bytes.size() / 2), QByteArray("not a workbook"),
                                  QByteArray()}) {
        const WorkbookResult r = readXls(bad);
        QVERIFY2(!r.error.isEmpty(), "a damaged .xls was read");
        QCOMPARE(r.table.rowCount(), 0);
    }
}

// Each row gives bytes, the kind they must be detected as, and the refusal text for that kind,
// empty when the kind can be read.
void TstTransferWorkbooks::fileKinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("CSV") << QByteArray("交易时间,金额\n2026-03-01,1\n") << FileKind::Text << QString();
    QTest::newRow("xlsx") << xlsxOf(wechatRows(true)) << FileKind::Xlsx << QString();
    // An encrypted archive is still detected as Zip, with no refusal at this stage.
    QTest::newRow("bill archive") << makeZip({{"bill.csv", "a,b\n"}}, ZipCipher::Aes256, "pw") << FileKind::Zip
                                  << QString();
    // A 22-byte end-of-central-directory record alone forms an archive with no entries.
    QTest::newRow("empty archive") << QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0') << FileKind::Zip << QString();
    QTest::newRow("xls") << fixture(QStringLiteral("ccb.xls")) << FileKind::Xls << QString();
    // A compound file with these two streams is an encrypted Office file and gets the password
    // text.
    QTest::newRow("encrypted xlsx")
        << compoundFile({QStringLiteral("EncryptionInfo"), QStringLiteral("EncryptedPackage")})
        << FileKind::EncryptedOffice << kPasswordText;
    QTest::newRow("Word document") << compoundFile({QStringLiteral("WordDocument"), QStringLiteral("1Table")})
                                   << FileKind::OtherCompound
                                   << QStringLiteral("这个文件是 Office 复合文档，但里面没有 Excel 工作簿（可能是 Word 或其他程序的文件），不能导入。");
    // 600 bytes keep the header and only 88 bytes of the root entry, so no stream names can be
    // read; this is still refused as another kind of compound file.
    QTest::newRow("compound file, no directory") << compoundFile({}).left(600) << FileKind::OtherCompound
                                                 << QStringLiteral("这个文件是 Office 复合文档，但里面没有 Excel 工作簿（可能是 Word 或其他程序的文件），不能导入。");
    QTest::newRow("PDF") << QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj") << FileKind::Pdf << kPdfText;
}

void TstTransferWorkbooks::fileKinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FileKind, kind);
    QFETCH(QString, refusal);
    // Detection works on the bytes alone; refusalText gives the text for the detected kind.
    QCOMPARE(detectFileKind(bytes), kind);
    QCOMPARE(refusalText(kind), refusal);
    // A file named .xlsx or .xls that is one of these is refused the same way.
    if (!refusal.isEmpty()) {
        QCOMPARE(readXlsx(bytes).error, refusal);
        QCOMPARE(readXls(bytes).error, refusal);
    }
}

QTEST_GUILESS_MAIN(TstTransferWorkbooks)
#include "tst_transferworkbooks.moc"
