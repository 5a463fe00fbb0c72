// One worksheet's XML streamed cell by cell straight into a Table: cells as
// stored, never as displayed.
#include "sheetreader.h"

#include "cellref.h"
#include "sourcetexts.h"
#include "xmltext.h"
#include "zipread.h"

#include "data/numbertext.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <atomic>
#include <limits>
#include <utility>

namespace velmora::transfer::xlsx {
namespace {

using Context = SheetContext;

std::atomic<qint64> maxCells{kMaxCells};
std::atomic<qint64> maxTextBytes{kMaxTextBytes};

QString damaged(const QString &why)
{
    return QString::fromUtf16(texts::kXlsxDamaged).arg(why);
}

QString badReference(QStringView ref)
{
    return damaged(QString::fromUtf16(texts::kXlsxBadReference).arg(ref.left(24)));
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
    SheetReader(const Context &context, Table &table, std::vector<PendingString> *pending = nullptr)
        : ctx_(context), table_(table), pending_(pending)
    {
    }

    qint64 textBytes() const { return bytes_; }
    qint64 cells() const { return cells_; }
    int lastRow() const { return row_; }
    int relativeRows() const { return relativeRows_; }

    // Through a device the reader decodes a few kilobytes at a time;
    // handed the array it would hold the whole part again as UTF-16.
    QString read(QIODevice &device, const QString &part)
    {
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
            relative_ = false;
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
        if (relative_)
            ++relativeRows_;
    }

    void cell(QXmlStreamReader &xml)
    {
        pendingIndex_ = -1;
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
        if (cells_ > limits_.cells || bytes_ > limits_.textBytes) {
            error_ = QString::fromUtf16(texts::kSheetTooLarge);
            return;
        }
        for (; stored_ < col; ++stored_, ++cellsStored_)
            table_.addCellUtf8({});
        if (pendingIndex_ >= 0)
            pending_->push_back(PendingString{cellsStored_, quint32(std::exchange(pendingIndex_, -1))});
        table_.addCellUtf8(text);
        ++cellsStored_;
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
            if (ok && pending_ && i >= 0 && i <= qlonglong(std::numeric_limits<quint32>::max())) {
                pendingIndex_ = i;
                return QByteArrayView("?", 1); // the stand-in, a byte as any string has at least
            }
            if (!ok || i < 0 || pending_ || i >= ctx_.strings.size()) {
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
    const SheetLimits limits_ = sheetLimits();
    Table &table_;
    std::vector<PendingString> *pending_; // reading ahead of the shared strings
    qlonglong pendingIndex_ = -1;         // the cell at hand is a stand-in for this string
    quint32 cellsStored_ = 0;
    QString value_;      // the cell's <v>, its buffer kept from cell to cell
    QByteArray inline_;  // the cell's inline string
    QByteArray scratch_;
    QString error_;
    int row_ = 0;
    bool relative_ = true; // no row so far has said its number
    int relativeRows_ = 0; // rows ended while row_ counted from 0
    bool inRow_ = false;
    int nextCol_ = 0;
    int stored_ = 0;
    qint64 cells_ = 0;
    qint64 bytes_ = 0;
};

} // namespace

SheetLimits sheetLimits()
{
    return SheetLimits{maxCells, maxTextBytes};
}

void setSheetLimits(SheetLimits limits)
{
    maxCells = limits.cells;
    maxTextBytes = limits.textBytes;
}

namespace {

QString readBytes(SheetReader &reader, const QByteArray &bytes, const QString &part)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    return reader.read(device, part);
}

} // namespace

QString readSheet(const QByteArray &bytes, const QString &part, const SheetContext &context, Table &table)
{
    SheetReader reader(context, table);
    return readBytes(reader, bytes, part);
}

QString readSheetAhead(const QByteArray &bytes, const QString &part, const SheetContext &context, Table &table,
                       std::vector<PendingString> &pending, qint64 &textBytes)
{
    SheetReader reader(context, table, &pending);
    const QString error = readBytes(reader, bytes, part);
    textBytes = reader.textBytes();
    return error;
}

void readSheetPiece(QIODevice &device, const QString &part, const SheetContext &context, bool ahead, SheetPiece &out)
{
    SheetReader reader(context, out.table, ahead ? &out.pending : nullptr);
    out.error = reader.read(device, part);
    out.cells = reader.cells();
    out.textBytes = reader.textBytes();
    out.lastRow = reader.lastRow();
    out.relativeRows = reader.relativeRows();
}

} // namespace velmora::transfer::xlsx
