/*
 * Reads the parts of an .xlsx that surround its sheets, each one inflated from a MemoryZip within
 * a single byte budget that every readPart call lowers. readWorkbook takes the sheet names and the
 * date1904 flag from xl/workbook.xml. It then maps each sheet's relationship id to its part
 * through xl/_rels/workbook.xml.rels, learning there too where the shared strings and the styles
 * live. readSharedStrings packs all strings into one UTF-8 byte array indexed by end offsets, and
 * readStyles turns each cellXfs entry into a Shown, so a cell's style index decides whether its
 * number reads as a date, a time or a number; serialText then writes such numbers as text. Every
 * reader answers a message for the user, or an empty string on success.
 */
#include "xlsxparts.h"

#include "sourcetexts.h"
#include "xmltext.h"
#include "zipread.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QBuffer>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>

namespace velmora::transfer::xlsx {
namespace {

QString damaged(const QString &why)
{
    return QString::fromUtf16(texts::kXlsxDamaged).arg(why);
}

// The attribute `name` whatever namespace prefix it carries.
QString attribute(const QXmlStreamReader &xml, QStringView name)
{
    // a.name() is the local name, so r:id and id both match; the first match wins.
    const QXmlStreamAttributes attributes = xml.attributes();
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == name)
            return a.value().toString();
    return {};
}

// A relationship's target, relative to the workbook's folder unless it
// starts at the root.
QString resolve(QStringView target)
{
    const QString t = target.toString();
    // E.g. "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml" and "/xl/styles.xml" becomes
    // "xl/styles.xml"; cleanPath folds any "..".
    return QDir::cleanPath(t.startsWith(u'/') ? t.mid(1) : QStringLiteral("xl/") + t);
}

} // namespace

QString badXml(const QString &part, qint64 line)
{
    return damaged(QString::fromUtf16(texts::kXlsxBadXml).arg(part).arg(line));
}

QByteArrayView SharedStrings::at(qsizetype i) const
{
    // String i runs from the previous end to its own: with ends {3, 7}, at(1) is the 4 bytes from
    // offset 3. i must be below size().
    const quint32 begin = i == 0 ? 0 : ends[size_t(i - 1)];
    return QByteArrayView(text.constData() + begin, ends[size_t(i)] - begin);
}

QString readPart(const MemoryZip &zip, const QString &part, qint64 &budget, QByteArray &out, bool *missing)
{
    out.clear();
    const qint64 index = zip.locate(part.toUtf8().constData());
    // An absent entry is no error: out stays empty and only missing tells, so each caller decides
    // whether absence matters.
    if (missing)
        *missing = index < 0;
    if (index < 0)
        return {};
    // No password and a ratio of 0, so only the budget limits the inflated size.
    switch (zip.read(index, {}, budget, 0, out)) {
    case MemoryZip::Inflate::Ok:
        return {};
    case MemoryZip::Inflate::TooLarge:
        return QString::fromUtf16(texts::kXlsxTooLarge).arg(kMaxInflatedBytes / (1024 * 1024));
    default:
        return damaged(QString::fromUtf16(texts::kZipMemberDamaged).arg(part));
    }
}

QString readWorkbook(const MemoryZip &zip, qint64 &budget, Workbook &out)
{
    QByteArray bytes;
    bool missing = false;
    QString error = readPart(zip, QStringLiteral("xl/workbook.xml"), budget, bytes, &missing);
    if (!error.isEmpty())
        return error;
    if (missing)
        return damaged(QString::fromUtf16(texts::kXlsxNoWorkbook));
    // Relationship ids, in step with out.sheets by index.
    QList<QString> ids;
    {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"workbookPr") {
                const QString v = attribute(xml, u"date1904");
                out.date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet") {
                out.sheets.append(SheetPart{attribute(xml, u"name"), {}});
                ids.append(attribute(xml, u"id"));
            }
        }
        if (xml.hasError())
            return badXml(QStringLiteral("xl/workbook.xml"), xml.lineNumber());
    }
    if (out.sheets.isEmpty())
        return damaged(QString::fromUtf16(texts::kXlsxNoSheet));

    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    error = readPart(zip, relsPart, budget, bytes, &missing);
    if (!error.isEmpty())
        return error;
    QHash<QString, QString> targets;
    // The parts' usual names, unless the relationships name others.
    out.sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
    out.stylesPart = QStringLiteral("xl/styles.xml");
    if (!missing) {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            const QString type = attribute(xml, u"Type");
            const QString target = resolve(attribute(xml, u"Target"));
            if (type.endsWith(u"/sharedStrings"))
                out.sharedStringsPart = target;
            else if (type.endsWith(u"/styles"))
                out.stylesPart = target;
            // Every relationship is kept by its Id, so the sheets find their parts below.
            targets.insert(attribute(xml, u"Id"), target);
        }
        if (xml.hasError())
            return badXml(relsPart, xml.lineNumber());
    }
    for (int i = 0; i < out.sheets.size(); ++i)
        out.sheets[i].part = targets.value(ids[i], QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
    return {};
}

QString readSharedStrings(QByteArray bytes, const QString &part, SharedStrings &out)
{
    if (bytes.isEmpty())
        return {};
    QBuffer device(&bytes); // read a few kilobytes at a time, as the sheets are
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    bool inItem = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Only text inside an si counts; each t within one si appends to the same run of
            // bytes, which is how rich-text runs are joined.
            if (isName(xml.name(), u"si")) {
                inItem = true;
            } else if (inItem && isName(xml.name(), u"rPh")) {
                xml.skipCurrentElement(); // the reading aid above the text, not the text
            } else if (inItem && isName(xml.name(), u"t")) {
                appendElementText(xml, out.text);
                // Checked after each append, so no end offset pushed below passes
                // kMaxInflatedBytes, and each fits a quint32.
                if (out.text.size() > kMaxInflatedBytes)
                    return QString::fromUtf16(texts::kXlsxTooLarge).arg(kMaxInflatedBytes / (1024 * 1024));
            }
            break;
        case QXmlStreamReader::EndElement:
            if (isName(xml.name(), u"si")) {
                inItem = false;
                // One end per si, even one with no t, so string indexes in the sheets line up with
                // ends.
                out.ends.push_back(quint32(out.text.size()));
            }
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return badXml(part, xml.lineNumber());
    return {};
}

QString readStyles(const MemoryZip &zip, const QString &part, qint64 &budget, std::vector<Shown> &out)
{
    QByteArray bytes;
    const QString error = readPart(zip, part, budget, bytes);
    // An absent or empty styles part gives no entries and no error.
    if (!error.isEmpty() || bytes.isEmpty())
        return error;
    QHash<int, Shown> custom;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // Only xf elements inside cellXfs count, so the cellStyleXfs list is never taken and
        // out[i] answers for cell style i.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"numFmt") {
            // Custom formats are gathered before cellXfs is met; an id found here overrides the
            // built-in meaning of that id.
            custom.insert(attribute(xml, u"numFmtId").toInt(), shownByFormat(attribute(xml, u"formatCode")));
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
            const int id = attribute(xml, u"numFmtId").toInt();
            out.push_back(custom.contains(id) ? custom.value(id) : shownByBuiltIn(id));
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError())
        return badXml(part, xml.lineNumber());
    return {};
}

Shown shownByFormat(QStringView code)
{
    bool day = false;  // y or d
    bool month = false;
    bool time = false;
    // Lowered, so Y, M, D, H and S count too.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') {
            while (++i < code.size() && code[i] != u'"') {}
        } else if (c == u'[') {
            while (++i < code.size() && code[i] != u']') {}
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is, or is padding
        } else if (c == u'y' || c == u'd') {
            day = true;
        } else if (c == u'm') {
            month = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        }
    }
    // "mm" next to hours or seconds means minutes: with neither years nor
    // days the format shows a time of day.
    if (time && !day)
        return Shown::Time;
    // E.g. "hh:mm" is Time, "yyyy-mm-dd hh:mm" and "mmm" alone are Date, and "0.00" is Number.
    return day || month || time ? Shown::Date : Shown::Number;
}

Shown shownByBuiltIn(int id)
{
    // 14-17 and 22 show dates, 18-21 and 45-47 times; Excel in Chinese,
    // Japanese and Korean adds the date formats 27-36 and 50-58.
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return Shown::Time;
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return Shown::Date;
    return Shown::Number;
}

QByteArray serialText(double serial, bool date1904, Shown shown)
{
    // 2958465 is 9999-12-31, the last day Excel shows.
    if (!(serial >= 0 && serial < 2958466))
        return {};
    // Rounds to the second: 1.5 is 129600 seconds, which is day 1 with a rest of 43200, or
    // 12:00:00.
    const auto seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const int rest = int(seconds % 86400);
    char buf[40];
    // A time of day with no whole day drops the date, so 0.25 gives "06:00:00"; a Time style past
    // one day still writes the full date.
    if (shown == Shown::Time && days == 0) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", rest / 3600, rest / 60 % 60, rest % 60);
        return QByteArray(buf);
    }
    int y = 1900, m = 2, d = 29; // serial 60: the leap day 1900 did not have, which Excel shows
    // E.g. serial 59 is 31 Dec 1899 plus 59, 1900-02-28, and serial 61 is 30 Dec 1899 plus 61,
    // 1900-03-01; in the 1904 system serial 0 is 1904-01-01.
    if (date1904 || days != 60) {
        // Excel counts 1900 as a leap year, so from 1 March 1900 on its
        // serials are one day later than a plain count from 31 December 1899.
        const QDate day = date1904  ? QDate(1904, 1, 1).addDays(days)
                          : days < 60 ? QDate(1899, 12, 31).addDays(days)
                                      : QDate(1899, 12, 30).addDays(days);
        y = day.year();
        m = day.month();
        d = day.day();
    }
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, rest / 3600, rest / 60 % 60,
                  rest % 60);
    return QByteArray(buf);
}

} // namespace velmora::transfer::xlsx
