// The .xlsx half of workbook.h: a sheet's XML streamed cell by cell
// straight into a Table.
#include "workbook.h"

#include "filekind.h"
#include "sourcetexts.h"
#include "xlsxparts.h"
#include "zipread.h"

#include "data/numbertext.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace velmora::transfer {
namespace {

using namespace xlsx;

constexpr int kMaxColumns = 16384;   // XFD
constexpr int kMaxRows = 1048576;
// Beyond these a sheet is no bill, and holding it would cost gigabytes: a
// shared string may be referenced by every cell.
constexpr qint64 kMaxCells = 20'000'000;
constexpr qint64 kMaxTextBytes = 2 * kMaxInflatedBytes;

struct Context {
    const SharedStrings &strings;
    const std::vector<Shown> &styles;
    bool date1904 = false;
};

QString damaged(const QString &why)
{
    return QString::fromUtf16(texts::kXlsxDamaged).arg(why);
}

QString badReference(QStringView ref)
{
    return damaged(QString::fromUtf16(texts::kXlsxBadReference).arg(ref.left(24)));
}

// "A1" to column 0 and row 1; false beyond XFD or row 1048576.
bool parseAnyReference(QStringView ref, int &col, int &row)
{
    qsizetype i = 0;
    col = 0;
    while (i < ref.size() && i < 4 && ref[i].toUpper() >= u'A' && ref[i].toUpper() <= u'Z')
        col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    if (i == 0 || col > kMaxColumns)
        return false;
    --col;
    const QStringView digits = ref.mid(i);
    if (digits.isEmpty() || digits.size() > 7)
        return false;
    bool ok = false;
    row = digits.toInt(&ok);
    return ok && row >= 1 && row <= kMaxRows && digits[0] != u'+' && digits[0] != u'-';
}

// The same for the references every cell of a sheet Excel wrote carries,
// plain ASCII letters and digits, read without a call per character; any
// other text is read as above.
bool parseReference(QStringView ref, int &col, int &row)
{
    const qsizetype n = ref.size();
    qsizetype i = 0;
    int c = 0;
    for (; i < n && i < 4; ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch >= u'a' && ch <= u'z')
            c = c * 26 + (ch - u'a' + 1);
        else if (ch >= u'A' && ch <= u'Z')
            c = c * 26 + (ch - u'A' + 1);
        else
            break;
    }
    if (i == 0 || n - i < 1 || n - i > 7)
        return parseAnyReference(ref, col, row);
    int r = 0;
    for (qsizetype j = i; j < n; ++j) {
        const char16_t ch = ref[j].unicode();
        if (ch < u'0' || ch > u'9')
            return parseAnyReference(ref, col, row);
        r = r * 10 + (ch - u'0');
    }
    col = c - 1;
    row = r;
    return c <= kMaxColumns && r >= 1 && r <= kMaxRows;
}

QString columnName(int col)
{
    QString name;
    for (++col; col > 0; col = (col - 1) / 26)
        name.prepend(QChar(u'A' + (col - 1) % 26));
    return name;
}

// The text of an inline string, appended to `out`: its runs joined, the
// phonetic guides left out. The reader stands on the opening element.
void appendRuns(QXmlStreamReader &xml, QByteArray &out)
{
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && isName(xml.name(), u"is"))
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (isName(xml.name(), u"rPh"))
            xml.skipCurrentElement();
        else if (isName(xml.name(), u"t"))
            appendElementText(xml, out);
    }
}

// What a cell's type attribute says its value is.
enum class CellType { Number, Shared, Boolean, Date, Text };

CellType cellType(QStringView t)
{
    if (isName(t, u"s"))
        return CellType::Shared;
    if (isName(t, u"b"))
        return CellType::Boolean;
    if (isName(t, u"d"))
        return CellType::Date;
    if (isName(t, u"str") || isName(t, u"e") || isName(t, u"inlineStr"))
        return CellType::Text;
    return CellType::Number;
}

// A shared string's index as written ("0" to "99999999"), or -1 for
// anything else, which the caller reads the long way.
qlonglong plainIndex(QStringView value)
{
    if (value.isEmpty() || value.size() > 8)
        return -1;
    qlonglong i = 0;
    for (const QChar d : value) {
        if (d < u'0' || d > u'9')
            return -1;
        i = i * 10 + (d.unicode() - u'0');
    }
    return i;
}

class SheetReader {
public:
    SheetReader(const Context &context, Table &table) : ctx_(context), table_(table) {}

    QString read(const QByteArray &bytes, const QString &part)
    {
        // Through a device the reader decodes a few kilobytes at a time;
        // handed the array it would hold the whole part again as UTF-16.
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&device);
        while (!xml.atEnd() && error_.isEmpty()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QStringView name = xml.name();
                if (isName(name, u"row"))
                    startRow(xml);
                else if (isName(name, u"c") && inRow_)
                    cell(xml);
            } else if (token == QXmlStreamReader::EndElement && inRow_ && isName(xml.name(), u"row")) {
                endRow();
            }
        }
        if (error_.isEmpty() && xml.hasError())
            error_ = badXml(part, xml.lineNumber());
        return error_;
    }

private:
    void startRow(const QXmlStreamReader &xml)
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView r = attributes.value(QLatin1String("r"));
        if (r.isEmpty()) {
            ++row_;
        } else {
            bool ok = false;
            const int n = r.size() <= 7 ? r.toInt(&ok) : 0;
            if (!ok || n < 1 || n > kMaxRows) {
                error_ = badReference(r);
                return;
            }
            row_ = n;
        }
        inRow_ = true;
        nextCol_ = 0;
        stored_ = 0;
    }

    void endRow()
    {
        table_.endRow(row_);
        inRow_ = false;
    }

    void cell(QXmlStreamReader &xml)
    {
        int col = nextCol_;
        CellType type = CellType::Number;
        int style = 0;
        {
            // What the attributes say is read once, into plain values,
            // before the cell's children move the reader on.
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringView ref = attributes.value(QLatin1String("r"));
            if (!ref.isEmpty()) {
                int refRow = 0;
                if (!parseReference(ref, col, refRow)) {
                    error_ = badReference(ref);
                    return;
                }
                col = qMax(col, nextCol_); // a cell out of order joins the row's end
            }
            if (col >= kMaxColumns) {
                error_ = damaged(QString::fromUtf16(texts::kXlsxTooManyColumns).arg(row_));
                return;
            }
            type = cellType(attributes.value(QLatin1String("t")));
            style = attributes.value(QLatin1String("s")).toInt();
        }
        nextCol_ = col + 1;
        value_.resize(0);
        bool isInline = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && isName(xml.name(), u"c"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (isName(xml.name(), u"v")) {
                value_.resize(0);
                appendElementText(xml, value_);
            } else if (isName(xml.name(), u"is")) {
                inline_.resize(0);
                appendRuns(xml, inline_);
                isInline = true;
            } else {
                xml.skipCurrentElement(); // a formula: its stored result is the cell
            }
        }
        if (xml.hasError())
            return;
        const QByteArrayView text = isInline ? QByteArrayView(inline_) : cellText(type, style, col);
        if (text.isEmpty() || !error_.isEmpty())
            return;
        // Empty cells are stored only before a filled one: trailing blanks
        // (a formatted column XFD, say) cost nothing.
        cells_ += col + 1 - stored_;
        bytes_ += text.size();
        if (cells_ > kMaxCells || bytes_ > kMaxTextBytes) {
            error_ = QString::fromUtf16(texts::kSheetTooLarge);
            return;
        }
        for (; stored_ < col; ++stored_)
            table_.addCellUtf8({});
        table_.addCellUtf8(text);
        stored_ = col + 1;
    }

    // A view of the cell's text: into the shared strings, or into scratch_.
    QByteArrayView cellText(CellType type, int style, int col)
    {
        const QString &value = value_;
        switch (type) {
        case CellType::Shared: {
            if (value.isEmpty())
                return {};
            qlonglong i = plainIndex(value);
            bool ok = i >= 0;
            if (!ok)
                i = QStringView(value).toLongLong(&ok);
            if (!ok || i < 0 || i >= ctx_.strings.size()) {
                error_ = damaged(QString::fromUtf16(texts::kXlsxBadString)
                                     .arg(columnName(col) + QString::number(row_), value.left(24)));
                return {};
            }
            return ctx_.strings.at(i);
        }
        case CellType::Boolean:
            return value.isEmpty() ? QByteArrayView() : value == u"1" ? QByteArrayView("TRUE") : QByteArrayView("FALSE");
        case CellType::Date:
            return scratch_ = value.left(19).replace(u'T', u' ').toUtf8();
        case CellType::Text:
            return utf8(value);
        case CellType::Number:
            break;
        }
        if (value.isEmpty())
            return {};
        bool ok = false;
        const double number = QStringView(value).toDouble(&ok);
        if (!ok)
            return utf8(value);
        const Shown shown = style >= 0 && size_t(style) < ctx_.styles.size() ? ctx_.styles[size_t(style)]
                                                                               : Shown::Number;
        if (shown != Shown::Number) {
            const QByteArray date = serialText(number, ctx_.date1904, shown);
            if (!date.isEmpty())
                return scratch_ = date;
        }
        scratch_.resize(40);
        scratch_.resize(velmora::data::numberTextUtf8(number, scratch_.data()));
        return scratch_;
    }

    QByteArrayView utf8(QStringView text)
    {
        scratch_.resize(0);
        appendUtf8(scratch_, text);
        return scratch_;
    }

    const Context &ctx_;
    Table &table_;
    QString value_;      // the cell's <v>, its buffer kept from cell to cell
    QByteArray inline_;  // the cell's inline string
    QByteArray scratch_;
    QString error_;
    int row_ = 0;
    bool inRow_ = false;
    int nextCol_ = 0;
    int stored_ = 0;
    qint64 cells_ = 0;
    qint64 bytes_ = 0;
};

} // namespace

WorkbookResult readXlsx(const QByteArray &bytes, const SheetTest &recognised)
{
    WorkbookResult out;
    const MemoryZip zip(bytes);
    if (!zip.isOpen()) {
        // An .xlsx with an opening password is no zip but a compound file.
        const QString refusal = refusalText(detectFileKind(bytes));
        out.error = refusal.isEmpty() ? damaged(QString::fromUtf16(texts::kXlsxNotZip)) : refusal;
        return out;
    }
    qint64 budget = kMaxInflatedBytes;
    Workbook book;
    SharedStrings strings;
    std::vector<Shown> styles;
    out.error = readWorkbook(zip, budget, book);
    if (out.error.isEmpty() && !book.sharedStringsPart.isEmpty())
        out.error = readSharedStrings(zip, book.sharedStringsPart, budget, strings);
    if (out.error.isEmpty() && !book.stylesPart.isEmpty())
        out.error = readStyles(zip, book.stylesPart, budget, styles);
    if (!out.error.isEmpty())
        return out;
    const Context context{strings, styles, book.date1904};
    for (int i = 0; i < book.sheets.size(); ++i) {
        QByteArray xml;
        bool missing = false;
        QString error = readPart(zip, book.sheets[i].part, budget, xml, &missing);
        if (error.isEmpty() && missing)
            error = damaged(QString::fromUtf16(texts::kXlsxMissingPart).arg(book.sheets[i].name, book.sheets[i].part));
        Table table;
        table.kind = SourceKind::Xlsx;
        table.sheet = book.sheets[i].name;
        if (error.isEmpty())
            error = SheetReader(context, table).read(xml, book.sheets[i].part);
        if (!error.isEmpty()) {
            out.error = error;
            out.table = Table();
            return out;
        }
        const bool chosen = !recognised || recognised(table);
        if (i == 0 || chosen)
            out.table = std::move(table);
        if (chosen)
            break;
    }
    return out;
}

} // namespace velmora::transfer
