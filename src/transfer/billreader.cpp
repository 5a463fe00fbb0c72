#include "billreader.h"

#include "readers/owncsv.h"
#include "readers/readers.h"
#include "textsource.h"
#include "transfertexts.h"

#include <algorithm>

namespace velmora::transfer {
namespace {

// The first 64 KB of UTF-8 text, cut before a character.
QString headOf(QByteArrayView text)
{
    qsizetype end = std::min<qsizetype>(text.size(), 64 * 1024);
    while (end < text.size() && end > 0 && (uchar(text[end]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(text.first(end));
}

} // namespace

BillFormat detectFormat(QStringView text)
{
    const QList<QStringView> lines = splitLines(text.left(64 * 1024));
    QStringView first;
    for (QStringView l : lines)
        if (!l.trimmed().isEmpty()) {
            first = l.trimmed();
            break;
        }
    if (first.startsWith(u"!Type:", Qt::CaseInsensitive) || first.startsWith(u"!Account", Qt::CaseInsensitive)
        || first.startsWith(u"!Option", Qt::CaseInsensitive))
        return BillFormat::Qif;
    if (first.startsWith(QString::fromUtf8(kOwnCsvHeader)))
        return BillFormat::OwnCsv;
    for (qsizetype i = 0; i < lines.size() && i < 40; ++i) {
        const QStringView l = lines.at(i);
        if (l.contains(u"微信支付账单") || l.startsWith(u"交易时间,交易类型,交易对方"))
            return BillFormat::WeChat;
        if (l.contains(u"支付宝") || l.contains(u"电子客户回单")
            || (l.contains(u"交易对方") && (l.contains(u"商品说明") || l.contains(u"商品名称"))))
            return BillFormat::Alipay;
    }
    // The first lines decide; a huge file that is no table is not split whole.
    const QByteArray head = text.left(64 * 1024).toUtf8();
    const DelimitedTable table = splitDelimited(head);
    const ColumnMapping m = guessMapping(table);
    if (table.header.size() > 1 && !table.records.isEmpty() && m.complete())
        return BillFormat::Delimited;
    return BillFormat::Unknown;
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
    // The first lines decide the format; only they are read as UTF-16.
    const QString head = headOf(text);
    BillFormat format = options.format == BillFormat::Unknown ? detectFormat(head) : options.format;
    // Our own export is delimited text too; read it column for column.
    if (format == BillFormat::Delimited && !options.mapping && text.trimmed().startsWith(kOwnCsvHeader))
        format = BillFormat::OwnCsv;
    switch (format) {
    case BillFormat::WeChat:
        out.bill = readWeChat(text);
        break;
    case BillFormat::Alipay:
        out.bill = readAlipay(text);
        break;
    case BillFormat::OwnCsv:
        out.bill = readOwnCsv(text);
        break;
    case BillFormat::Qif:
        out.bill = readQif(decoded.text(), options.dateOrder ? options.dateOrder : options.qifDateOrder);
        break;
    case BillFormat::Delimited:
        out.table = splitDelimited(text);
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
    case BillFormat::Unknown:
        out.bill.error = QString::fromUtf16(texts::kUnknownFormat);
        break;
    }
    out.bill.encoding = decoded.encoding;
    return out;
}

std::optional<BillFormat> formatFromName(const QString &name)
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
    return std::nullopt;
}

} // namespace velmora::transfer
