#include "sourcefixture.h"

#include <QRegularExpression>
#include <memory>
#include <zip.h>

namespace velmora::test {

QByteArray makeZip(const QList<ZipEntry> &entries, ZipCipher cipher, const QByteArray &password)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *za = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!za)
        qFatal("zip_open_from_source: %s", zip_error_strerror(&error));
    zip_source_keep(target);
    for (const ZipEntry &e : entries) {
        zip_source_t *s = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const bool utf8 = QString::fromUtf8(e.name).toUtf8() == e.name;
        const zip_int64_t i = zip_file_add(za, e.name.constData(), s, utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437);
        if (i < 0)
            qFatal("zip_file_add: %s", zip_strerror(za));
        zip_set_file_compression(za, zip_uint64_t(i), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        if (cipher != ZipCipher::None
            && zip_file_set_encryption(za, zip_uint64_t(i),
                                       cipher == ZipCipher::Aes256 ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE,
                                       password.constData()) != 0)
            qFatal("zip_file_set_encryption: %s", zip_strerror(za));
    }
    if (zip_close(za) != 0)
        qFatal("zip_close: %s", zip_strerror(za));
    QByteArray out;
    zip_stat_t st;
    if (zip_source_open(target) == 0 && zip_source_stat(target, &st) == 0) {
        out.resize(qsizetype(st.size));
        const zip_int64_t n = zip_source_read(target, out.data(), st.size);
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
    for (int i = 0; i < book.sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        sheets += "<sheet name=\"" + book.sheets[i].name.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + relType + "worksheet\" Target=\"worksheets/sheet" + n
                + ".xml\"/>";
        parts.append(ZipEntry{"xl/worksheets/sheet" + n + ".xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<dimension ref=\"A1\"/><sheetData>"
                          + book.sheets[i].rowsXml + "</sheetData></worksheet>"});
    }
    rels += "<Relationship Id=\"rIdS\" Type=\"" + relType + "styles\" Target=\"styles.xml\"/>";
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
    parts.append(ZipEntry{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"});
    return makeZip(parts);
}

namespace {

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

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
    static const QRegularExpression plainNumber(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    QByteArray xml;
    for (int r = 0; r < rows.size(); ++r) {
        const QByteArray n = QByteArray::number(r + 1);
        xml += "<row r=\"" + n + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString &text = rows[r][c];
            if (text.isEmpty())
                continue;
            const QByteArray ref = columnName(c) + n;
            if (numberColumns.contains(c) && plainNumber.match(text).hasMatch()) {
                xml += "<c r=\"" + ref + "\"><v>" + text.toUtf8() + "</v></c>";
            } else {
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
    book.sheets.append({QStringLiteral("Sheet1"), sheetRows(rows, book.sharedStrings, numberColumns)});
    return makeXlsx(book);
}

} // namespace velmora::test
