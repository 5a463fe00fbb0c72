/*
 * Builds zip archives and .xlsx workbooks entirely in memory with libzip, so the tests can create
 * their fixtures at run time. makeZip writes entries into an in-memory source and then reads the
 * finished archive back as bytes. makeXlsx assembles the workbook, relationship, style,
 * shared-string and sheet parts, and hands them to makeZip without a cipher. sheetRows turns plain
 * rows into sheet XML, and collects text into a shared-string list that the caller puts into the
 * book. wechatRows and randomBytes supply fixed content: a sample WeChat bill and bytes that do
 * not compress.
 */
#include "sourcefixture.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <zip.h>

namespace velmora::test {

QByteArray makeZip(const QList<ZipEntry> &entries, ZipCipher cipher, const QByteArray &password)
{
    zip_error_t error;
    zip_error_init(&error);
    // The target starts as an empty buffer; the archive is written into it only when zip_close
    // runs.
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *za = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!za)
        qFatal("zip_open_from_source: %s", zip_error_strerror(&error));
    // This extra reference keeps target alive after zip_close frees the archive, so the written
    // bytes can still be read back. zip_source_free at the end releases that reference.
    zip_source_keep(target);
    for (const ZipEntry &e : entries) {
        // With freep 0 the buffer does not own the entry's bytes, so each e.data must stay alive
        // until zip_close reads it.
        zip_source_t *s = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        // A name that survives a UTF-8 decode and re-encode unchanged gets the UTF-8 flag; ASCII
        // names pass this test too. For example, the UTF-8 bytes of "账单.csv" round-trip unchanged,
        // while GBK bytes for the same name do not, and are stored under the CP437 flag exactly as
        // given.
        const bool utf8 = QString::fromUtf8(e.name).toUtf8() == e.name;
        const zip_int64_t i = zip_file_add(za, e.name.constData(), s, utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437);
        if (i < 0)
            qFatal("zip_file_add: %s", zip_strerror(za));
        // Level 9 applies to deflate only; stored entries ignore it.
        zip_set_file_compression(za, zip_uint64_t(i), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        // Every entry gets the same cipher and the same password.
        if (cipher != ZipCipher::None
            && zip_file_set_encryption(za, zip_uint64_t(i),
                                       cipher == ZipCipher::Aes256 ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE,
                                       password.constData()) != 0)
            qFatal("zip_file_set_encryption: %s", zip_strerror(za));
    }
    // Only here is the whole archive written into target; a failure at this point ends the
    // process.
    if (zip_close(za) != 0)
        qFatal("zip_close: %s", zip_strerror(za));
    QByteArray out;
    zip_stat_t st;
    // If reopening or statting the source fails, out stays empty and the function returns an empty
    // array.
    if (zip_source_open(target) == 0 && zip_source_stat(target, &st) == 0) {
        out.resize(qsizetype(st.size));
        const zip_int64_t n = zip_source_read(target, out.data(), st.size);
        // A negative read count means a read error, and leaves out empty.
        out.resize(n < 0 ? 0 : qsizetype(n));
        zip_source_close(target);
    }
    zip_source_free(target);
    return out;
}

QByteArray makeXlsx(const XlsxBook &book)
{
    QList<ZipEntry> parts;
    QByteArray sheets;
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const QByteArray relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Sheets are numbered from 1. The second sheet, for example, gets sheetId 2 and relationship
    // rId2, which points at worksheets/sheet2.xml.
    for (int i = 0; i < book.sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        sheets += "<sheet name=\"" + book.sheets[i].name.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + relType + "worksheet\" Target=\"worksheets/sheet" + n
                + ".xml\"/>";
        // A non-empty partXml replaces the whole worksheet. Otherwise rowsXml is wrapped in
        // sheetData with a fixed dimension of A1, whatever the rows span.
        parts.append(ZipEntry{"xl/worksheets/sheet" + n + ".xml",
                              !book.sheets[i].partXml.isEmpty()
                                  ? book.sheets[i].partXml
                                  : "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                    "<dimension ref=\"A1\"/><sheetData>"
                                        + book.sheets[i].rowsXml + "</sheetData></worksheet>"});
    }
    // The styles and shared-strings relationships use the ids rIdS and rIdT, which cannot collide
    // with the numbered rIdN ids of the sheets.
    rels += "<Relationship Id=\"rIdS\" Type=\"" + relType + "styles\" Target=\"styles.xml\"/>";
    // With sharedStringsPart false, both this relationship and the part itself are left out, even
    // when sharedStrings holds entries.
    if (book.sharedStringsPart)
        rels += "<Relationship Id=\"rIdT\" Type=\"" + relType + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    parts.append(ZipEntry{"xl/workbook.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                      + QByteArray(book.date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") + "<sheets>"
                      + sheets + "</sheets></workbook>"});
    parts.append(ZipEntry{"xl/_rels/workbook.xml.rels", rels});
    QByteArray xfs;
    // One xf is written per cellXfs entry, in order, so a cell's style index selects that entry's
    // numFmtId. The default {0} yields a single style with format 0.
    for (int id : book.cellXfs)
        xfs += "<xf numFmtId=\"" + QByteArray::number(id) + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    parts.append(ZipEntry{"xl/styles.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>"
                      + book.numFmts
                      + "</numFmts><cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>" + xfs
                      + "</cellXfs></styleSheet>"});
    if (book.sharedStringsPart) {
        QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        for (const QByteArray &si : book.sharedStrings)
            sst += "<si>" + si + "</si>";
        parts.append(ZipEntry{"xl/sharedStrings.xml", sst + "</sst>"});
    }
    // The content-types part holds an empty Types element and declares no part.
    parts.append(ZipEntry{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"});
    return makeZip(parts);
}

namespace {

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Converts a 0-based column index to letters in bijective base 26. For example, 27 becomes 28
// after the increment: (28-1)%26 is 1, giving 'B', and (28-1)/26 is 1, which then gives 'A', so
// the result is "AB".
QByteArray columnName(int col)
{
    QByteArray name;
    for (++col; col > 0; col = (col - 1) / 26)
        name.prepend(char('A' + (col - 1) % 26));
    return name;
}

} // namespace

QByteArray sheetRows(const QList<QStringList> &rows, QList<QByteArray> &strings, const QSet<int> &numberColumns)
{
    // The pattern accepts only an optional minus sign, digits and an optional fraction.
    // "1,000.00", "¥28.16" and "1e5" stay text.
    static const QRegularExpression plainNumber(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    QByteArray xml;
    for (int r = 0; r < rows.size(); ++r) {
        const QByteArray n = QByteArray::number(r + 1);
        xml += "<row r=\"" + n + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString &text = rows[r][c];
            // An empty cell writes nothing, but later cells still take their letter from c, so
            // their positions are kept.
            if (text.isEmpty())
                continue;
            const QByteArray ref = columnName(c) + n;
            if (numberColumns.contains(c) && plainNumber.match(text).hasMatch()) {
                xml += "<c r=\"" + ref + "\"><v>" + text.toUtf8() + "</v></c>";
            } else {
                // The index is read before the append, so it is the position of the string
                // appended next. Indices continue after any strings the list already holds.
                xml += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(strings.size()) + "</v></c>";
                strings.append("<t xml:space=\"preserve\">" + escaped(text) + "</t>");
            }
        }
        xml += "</row>";
    }
    return xml;
}

QByteArray xlsxOf(const QList<QStringList> &rows, const QSet<int> &numberColumns)
{
    XlsxBook book;
    // sheetRows fills book.sharedStrings in place; that is how the sheet's strings reach the
    // shared-strings part.
    book.sheets.append({QStringLiteral("Sheet1"), sheetRows(rows, book.sharedStrings, numberColumns)});
    return makeXlsx(book);
}

QStringList trimmed(QStringList cells)
{
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}

QList<QStringList> wechatRows(bool layout2026)
{
    // The 2025 layout prefixes "¥", giving "¥28.16". The 2026 layout keeps the bare text.
    const auto amount = [&](const char *plain) {
        return layout2026 ? QString::fromLatin1(plain) : QStringLiteral("¥") + QString::fromLatin1(plain);
    };
    QList<QStringList> rows{
        {QStringLiteral("微信支付账单明细")},
        {QStringLiteral("微信昵称：[小维]")},
        {QStringLiteral("起始时间：[2026-03-01 00:00:00] 终止时间：[2026-03-31 23:59:59]")},
        {QStringLiteral("导出类型：[全部]")},
        {QStringLiteral("导出时间：[2026-04-01 10:00:00]")},
        {},
        {QStringLiteral("共3笔记录")},
        {QStringLiteral("收入：1笔 20.00元")},
        {QStringLiteral("支出：2笔 127.16元")},
        {QStringLiteral("注：")},
        {QStringLiteral("1. 充值/提现/理财通购买/零钱通存取/信用卡还款等交易，将计入中性交易")},
        {QStringLiteral("2. 本明细仅展示当前账单中的交易，不包括已删除的记录")},
        {QStringLiteral("3. 本明细仅供个人对账使用")},
    };
    // The extra note in 2026 pushes the blank line, the list title and the header down by one row.
    if (layout2026)
        rows.append({QStringLiteral("4. 本账单中所有时间均为UTC+08:00时间")});
    rows.append(QStringList());
    rows.append(QStringList{QStringLiteral("----------------------微信支付账单明细列表--------------------")});
    // Splitting the header on commas gives its 11 columns.
    rows.append(QStringLiteral("交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注")
                    .split(u','));
    rows.append({QStringLiteral("2026-03-01 08:15:02"), QStringLiteral("商户消费"), QStringLiteral("瑞幸咖啡"),
                 QStringLiteral("生椰拿铁"), QStringLiteral("支出"), amount("28.16"), QStringLiteral("零钱"),
                 QStringLiteral("支付成功"), QStringLiteral("4200001234"), QStringLiteral("10001"), QStringLiteral("/")});
    rows.append({QStringLiteral("2026-03-02 12:00:00"), QStringLiteral("转账"), QStringLiteral("张三"),
                 QStringLiteral("/"), QStringLiteral("收入"), amount(layout2026 ? "20" : "20.00"),
                 QStringLiteral("/"), QStringLiteral("已存入零钱"), QStringLiteral("1000050001"), QStringLiteral("/"),
                 QStringLiteral("/")});
    rows.append({QStringLiteral("2026-03-04 18:20:11"), QStringLiteral("商户消费"), QStringLiteral("京东"),
                 QStringLiteral("耳机"), QStringLiteral("支出"), amount(layout2026 ? "99" : "99.00"),
                 QStringLiteral("招商银行(1234)"), QStringLiteral("支付成功"), QStringLiteral("4200002222"),
                 QStringLiteral("20260304"), QStringLiteral("/")});
    return rows;
}

QByteArray randomBytes(qsizetype n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    // The fixed seed 42 produces the same sequence on every run.
    QRandomGenerator gen(42);
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), n / 4);
    return bytes;
}

void requireAes()
{
    // Flag 0 asks whether libzip can decrypt this method; the second check, with flag 1, asks
    // whether it can encrypt.
    QVERIFY2(zip_encryption_method_supported(ZIP_EM_AES_256, 0),
             "libzip cannot decrypt WinZip AES-256: it was built without a crypto library, so the password-protected "
             "bills of Alipay cannot be read. Install a libzip built with GnuTLS or OpenSSL (Debian: libzip4).");
    QVERIFY2(zip_encryption_method_supported(ZIP_EM_AES_256, 1), "libzip cannot write AES-256 for the fixtures");
}

} // namespace velmora::test
