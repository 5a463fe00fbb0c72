#include "billreader.h"

#include "readers/owncsv.h"
#include "readers/bankpresets.h"
#include "readers/readers.h"
#include "readers/rowcursor.h"
#include "textsource.h"
#include "transfertexts.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace velmora::transfer {

namespace {

QStringList trimmedCells(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << f.trimmed();
    return out;
}

bool hasAll(const QStringList &names, std::initializer_list<const char16_t *> wanted)
{
    for (const char16_t *w : wanted)
        if (!names.contains(QString::fromUtf16(w)))
            return false;
    return true;
}

// What one row says the table is, if it is a header some reader knows.
Recognised recogniseRow(const QStringList &fields)
{
    const QStringList names = trimmedCells(fields);
    if (names.join(u',') == QString::fromUtf8(kOwnCsvHeader))
        return {BillFormat::OwnCsv, nullptr};
    if (hasAll(names, {u"交易时间", u"交易类型", u"交易对方", u"收/支", u"当前状态"}))
        return {BillFormat::WeChat, nullptr};
    if (hasAll(names, {u"交易对方", u"收/支", u"交易状态"})
        && (names.contains(QStringLiteral("交易时间")) || names.contains(QStringLiteral("交易创建时间"))))
        return {BillFormat::Alipay, nullptr};
    if (const BankPreset *p = bankPresetOf(fields))
        return {BillFormat::Bank, p};
    return {};
}

// The format of a table from its first rows' header, never from a word in
// a data row: a bank row that mentions 支付宝 is still a bank row.
Recognised recogniseRows(RowCursor &rows)
{
    Record rec;
    for (int i = 0; i < 60 && rows.next(rec); ++i)
        if (const Recognised r = recogniseRow(rec.fields); r.format != BillFormat::Unknown)
            return r;
    return {};
}

bool isQif(QStringView head)
{
    for (QStringView l : splitLines(head)) {
        const QStringView first = l.trimmed();
        if (first.isEmpty())
            continue;
        return first.startsWith(u"!Type:", Qt::CaseInsensitive) || first.startsWith(u"!Account", Qt::CaseInsensitive)
            || first.startsWith(u"!Option", Qt::CaseInsensitive);
    }
    return false;
}

// The first 64 KB of UTF-8 text, cut before a character.
QByteArrayView headOf(QByteArrayView text)
{
    qsizetype end = std::min<qsizetype>(text.size(), 64 * 1024);
    while (end < text.size() && end > 0 && (uchar(text[end]) & 0xC0) == 0x80)
        --end;
    return text.first(end);
}

// Reads the table whose rows `rows` makes afresh for each pass.
void readRows(ReadResult &out, Recognised r, const std::function<std::unique_ptr<RowCursor>()> &rows,
              const ReadOptions &options)
{
    switch (r.format) {
    case BillFormat::WeChat:
        out.bill = readWeChat(*rows());
        break;
    case BillFormat::Alipay:
        out.bill = readAlipay(*rows());
        break;
    case BillFormat::OwnCsv:
        out.bill = readOwnCsv(*rows());
        break;
    case BillFormat::Bank:
        out.bill = readBankPreset(*r.preset, *rows());
        break;
    case BillFormat::Delimited: {
        const QChar delimiter = out.table.delimiter;
        out.table = collectTable(*rows());
        out.table.delimiter = delimiter;
        out.mapping = options.mapping ? *options.mapping : guessMapping(out.table);
        if (options.dateOrder) {
            out.mapping.dateOrder = *options.dateOrder;
            out.mapping.dateOrderSource = ChoiceSource::User;
        }
        if (options.decimal) {
            out.mapping.decimal = *options.decimal;
            out.mapping.decimalSource = ChoiceSource::User;
        }
        // Another date or amount column may read otherwise.
        decideReadings(out.table, out.mapping);
        out.bill = readDelimited(out.table, out.mapping);
        break;
    }
    case BillFormat::Qif:
    case BillFormat::Unknown:
        out.bill.error = QString::fromUtf16(texts::kUnknownFormat);
        break;
    }
}

// The format named by the caller, or recognised from the first rows; a
// table no reader knows goes to the column mapping when it is a table.
Recognised chooseFormat(const ReadOptions &options, RowCursor &head)
{
    if (options.format == BillFormat::Bank) {
        const BankPreset *p = bankPresetById(options.preset);
        return p ? Recognised{BillFormat::Bank, p} : Recognised{};
    }
    if (options.format != BillFormat::Unknown) {
        // Our own export is delimited text too; read it column for column.
        if (options.format == BillFormat::Delimited && !options.mapping) {
            Record rec;
            while (head.next(rec))
                if (!(rec.fields.size() == 1 && rec.fields.front().trimmed().isEmpty()))
                    return recogniseRow(rec.fields).format == BillFormat::OwnCsv ? Recognised{BillFormat::OwnCsv, nullptr}
                                                                                 : Recognised{BillFormat::Delimited, nullptr};
        }
        return {options.format, nullptr};
    }
    const Recognised r = recogniseRows(head);
    return r.format != BillFormat::Unknown ? r : Recognised{BillFormat::Delimited, nullptr};
}

// Whether a table that no reader recognised is a table at all: more than
// one column, and rows below the header.
bool isTable(RowCursor &rows)
{
    const DelimitedTable t = collectTable(rows);
    return t.header.size() > 1 && !t.records.isEmpty();
}

} // namespace

ReadResult readTable(const Table &table, const ReadOptions &options)
{
    ReadResult out;
    TableRows head(table);
    Recognised r = chooseFormat(options, head);
    if (r.format == BillFormat::Delimited && options.format == BillFormat::Unknown) {
        TableRows all(table);
        if (!isTable(all))
            r = {};
    }
    out.table.delimiter = u',';
    readRows(out, r, [&table] { return std::make_unique<TableRows>(table); }, options);
    return out;
}

ReadResult readBill(const QByteArray &bytes, const ReadOptions &options)
{
    ReadResult out;
    const DecodedText decoded = decodeBill(bytes);
    if (!decoded.error.isEmpty()) {
        out.bill.error = decoded.error;
        return out;
    }
    const QByteArrayView text = decoded.utf8;
    const QByteArrayView head = headOf(text);
    if (options.format == BillFormat::Qif || (options.format == BillFormat::Unknown && isQif(QString::fromUtf8(head)))) {
        out.bill = readQif(decoded.text(), options.dateOrder ? options.dateOrder : options.qifDateOrder);
        out.bill.encoding = decoded.encoding;
        return out;
    }
    // The payment apps and our own export always use commas; a bank's text
    // may use another delimiter.
    const QChar delimiter = guessDelimiter(head);
    TextRows headRows(head, char(delimiter.unicode()), true);
    Recognised r = chooseFormat(options, headRows);
    if (r.format == BillFormat::Delimited && options.format == BillFormat::Unknown) {
        TextRows sample(head, char(delimiter.unicode()), true);
        if (!isTable(sample))
            r = {};
    }
    const bool commas = r.format == BillFormat::WeChat || r.format == BillFormat::Alipay || r.format == BillFormat::OwnCsv;
    const char d = commas ? ',' : char(delimiter.unicode());
    // Our own CSV keeps the blanks around its fields: they are the entry's.
    const bool trim = r.format != BillFormat::OwnCsv;
    out.table.delimiter = QChar(d);
    readRows(out, r, [text, d, trim] { return std::make_unique<TextRows>(text, d, trim); }, options);
    out.bill.encoding = decoded.encoding;
    return out;
}

std::optional<BillFormat> formatFromName(const QString &name, QString *preset)
{
    if (name == u"auto")
        return BillFormat::Unknown;
    if (name == u"wechat")
        return BillFormat::WeChat;
    if (name == u"alipay")
        return BillFormat::Alipay;
    if (name == u"csv")
        return BillFormat::Delimited;
    if (name == u"qif")
        return BillFormat::Qif;
    if (name == u"own")
        return BillFormat::OwnCsv;
    if (bankPresetById(name)) {
        if (preset)
            *preset = name;
        return BillFormat::Bank;
    }
    return std::nullopt;
}

} // namespace velmora::transfer
