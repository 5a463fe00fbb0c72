// A large sheet is read in two halves on two threads. Whatever the sheet
// holds, the table and the message are those of reading it in order; the
// halves are used only where that is certain. The split is forced here on
// small sheets.
#include "sourcefixture.h"

#include "transfer/sources/sheetreader.h"
#include "transfer/sources/workbook.h"

#include <QRandomGenerator>
#include <QTest>
#include <limits>

using namespace velmora::transfer;
using namespace velmora::test;

namespace {

// Namespace of the SpreadsheetML main schema, put on the root as the default namespace so
// unprefixed elements belong to it.
const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Everything a reader of the table could see, and the message.
QStringList outcome(const WorkbookResult &r)
{
    // The first three entries are the message, the sheet name and the table kind as a number; each
    // row then adds its first and last line, whether it was cut short, and its cells joined by
    // '|'. So two reads compare equal only if all of these agree.
    QStringList out{r.error, r.table.sheet, QString::number(int(r.table.kind))};
    for (int row = 0; row < r.table.rowCount(); ++row)
        out << QStringLiteral("%1-%2%3:").arg(r.table.line(row)).arg(r.table.lastLine(row)).arg(r.table.cutShort(row))
                   + r.table.cells(row).join(u'|');
    return out;
}

// Both outcomes of one sheet, and whether the split read actually took the two halves.
struct Reads {
    QStringList inOrder;
    QStringList split;
    bool halvesUsed = false;
};

Reads readBoth(const QByteArray &bytes)
{
    Reads out;
    // A threshold no sheet can reach, so this read is the in-order reference.
    xlsx::setSheetSplitBytes(std::numeric_limits<qsizetype>::max());
    out.inOrder = outcome(readXlsx(bytes));
    // A threshold of one byte makes every sheet big enough to split.
    xlsx::setSheetSplitBytes(1);
    const int before = xlsx::sheetSplitsTaken();
    out.split = outcome(readXlsx(bytes));
    // The count of splits taken is compared with its value just before, so only a split during
    // this read sets halvesUsed.
    out.halvesUsed = xlsx::sheetSplitsTaken() > before;
    // Restores the usual threshold; cleanup resets only the limits, so without this the one-byte
    // threshold would stay for later reads.
    xlsx::setSheetSplitBytes(xlsx::kSheetSplitBytes);
    return out;
}

QByteArray book(const QByteArray &part, const QList<QByteArray> &strings)
{
    XlsxBook b;
    // A single sheet, named 明细, whose part is the given XML.
    b.sheets.append({QStringLiteral("明细"), {}, part});
    b.sharedStrings = strings;
    // The shared strings part is written only when there are strings, so an empty list gives a
    // book without one.
    b.sharedStringsPart = !strings.isEmpty();
    return makeXlsx(b);
}

// Wraps the rows in a declaration, the root, a dimension and sheetData; a test passes its own root
// to add attributes or namespaces.
QByteArray part(const QByteArray &rows, const QByteArray &root = "<worksheet xmlns=\"" + kMain + "\">")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + root
           + "<dimension ref=\"A1\"/><sheetData>" + rows + "</sheetData></worksheet>";
}

QByteArray numbered(int r, const QByteArray &cells)
{
    return "<row r=\"" + QByteArray::number(r) + "\">" + cells + "</row>";
}

QByteArray bare(const QByteArray &cells)
{
    return "<row>" + cells + "</row>";
}

QByteArray shared(int i)
{
    return "<c t=\"s\"><v>" + QByteArray::number(i) + "</v></c>";
}

QByteArray number(int v)
{
    // Every number gets ".5", e.g. 7 gives "7.5", so it reads as a decimal.
    return "<c><v>" + QByteArray::number(v) + ".5</v></c>";
}

QByteArray inlineText(const QByteArray &text)
{
    return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Rows first..last, numbered, each a shared string and a number; `middle`
// goes in at the middle row.
QByteArray rows(int first, int last, const QByteArray &middle = {})
{
    QByteArray out;
    for (int r = first; r <= last; ++r) {
        // `middle` goes before the row numbered (first + last) / 2, e.g. before row 20 for rows(1,
        // 40).
        if (r == (first + last) / 2)
            out += middle;
        // r % 3 cycles through the three entries of kStrings.
        out += numbered(r, shared(r % 3) + number(r));
    }
    return out;
}

// The third string is rich text in two runs.
const QList<QByteArray> kStrings{"<t>午餐</t>", "<t>地铁</t>", "<r><t>瑞幸</t></r><r><t>咖啡</t></r>"};

} // namespace

class TstXlsxSplit : public QObject {
    Q_OBJECT
private slots:
    // Runs after each row of data, so limits set by one case never reach the next.
    void cleanup() { xlsx::setSheetLimits({}); }
    void sameAsInOrder_data();
    void sameAsInOrder();
    void randomSheets();
};

void TstXlsxSplit::sameAsInOrder_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("halvesUsed");
    QTest::addColumn<qint64>("maxCells");     // 0: the usual limit
    QTest::addColumn<qint64>("maxTextBytes"); // 0: the usual limit
    const auto add = [](const char *name, const QByteArray &bytes, bool used, qint64 cells = 0, qint64 text = 0) {
        QTest::newRow(name) << bytes << used << cells << text;
    };
    // Each case states whether the halves are expected to be used; in every case the split outcome
    // must equal the in-order one.
    add("numbered rows, shared strings", book(part(rows(1, 40)), kStrings), true);
    QByteArray inlineRows;
    for (int r = 1; r <= 40; ++r)
        inlineRows += numbered(r, inlineText("微信" + QByteArray::number(r)) + number(r) + "<c t=\"b\"><v>1</v></c>");
    add("inline strings, no shared strings part", book(part(inlineRows), {}), true);
    // Row 3 is followed by 40 unnumbered rows that count on from it, then row 70 and two more
    // unnumbered rows that must come out as 71 and 72.
    QByteArray unnumbered = numbered(3, number(3));
    for (int r = 0; r < 40; ++r)
        unnumbered += bare(number(r) + shared(r % 3));
    unnumbered += numbered(70, number(70)) + bare(number(71)) + bare(number(72));
    add("rows without numbers count on across the split", book(part(unnumbered), kStrings), true);
    QByteArray allBare;
    for (int r = 0; r < 40; ++r)
        allBare += bare("<c r=\"B1\"><v>" + QByteArray::number(r) + "</v></c>");
    add("no row numbered", book(part(allBare), {}), true);
    // Text that only looks like a row start, hidden in a comment, CDATA or processing instruction,
    // must not be taken as one; here the halves are not used.
    add("comment holding <row", book(part(rows(1, 40, "<!-- <row r=\"99\"><c><v>9</v></c></row> -->")), kStrings), false);
    add("CDATA holding <row",
        book(part(rows(1, 40, numbered(20, "<c t=\"str\"><v><![CDATA[<row r=\"7\"> <row>]]></v></c>"))), kStrings), false);
    add("processing instruction holding <row", book(part(rows(1, 40, "<?velmora <row r=\"5\"> ?>")), kStrings), false);
    // A document type that defines an entity used in a cell; the halves are not used.
    add("document type",
        book("<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY amt \"12.5\">]><worksheet xmlns=\"" + kMain
                 + "\"><sheetData>" + rows(1, 20, numbered(10, "<c><v>&amt;</v></c>")) + rows(21, 40)
                 + "</sheetData></worksheet>",
             kStrings),
        false);
    // Elements under a prefix bound to the main namespace rather than the default one.
    QByteArray prefixed = "<x:worksheet xmlns:x=\"" + kMain + "\"><x:sheetData>";
    for (int r = 1; r <= 40; ++r)
        prefixed += "<x:row r=\"" + QByteArray::number(r) + "\"><x:c t=\"s\"><x:v>1</x:v></x:c></x:row>";
    add("prefixed elements", book(prefixed + "</x:sheetData></x:worksheet>", kStrings), false);
    add("a prefixed cell in plain rows",
        book(part(rows(1, 40, numbered(20, "<x:c><x:v>4</x:v></x:c>")),
                  "<worksheet xmlns=\"" + kMain + "\" xmlns:x=\"" + kMain + "\">"),
             kStrings),
        false);
    // A quoted '>' inside the root's start tag; here the halves are still used.
    add("a root attribute holding >",
        book(part(rows(1, 40), "<worksheet xmlns=\"" + kMain + "\" xmlns:q='urn:a>b'>"), kStrings), true);
    add("declared in another encoding",
        book("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet xmlns=\"" + kMain + "\"><sheetData>"
                 + rows(1, 40) + "</sheetData></worksheet>",
             kStrings),
        false);
    // Bytes starting with a byte order mark and no declaration still allow the halves.
    add("byte order mark, no declaration",
        book("\xEF\xBB\xBF<worksheet xmlns=\"" + kMain + "\"><sheetData>" + rows(1, 40) + "</sheetData></worksheet>",
             kStrings),
        true);
    // Read in order, the prefix of the last row is undeclared: the copy of
    // the first sheetData's start tag must not declare it.
    add("a second sheetData",
        book("<worksheet xmlns=\"" + kMain + "\"><sheetData xmlns:q=\"urn:q\">" + rows(1, 3) + "</sheetData><sheetData>"
                 + rows(4, 39) + "<row r=\"40\" q:x=\"1\"><c><v>1</v></c></row></sheetData></worksheet>",
             kStrings),
        false);
    // The document type gives rows a default number, so rows that seem unnumbered are numbered.
    add("document type giving rows a number",
        book("<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ATTLIST row r CDATA \"7\">]><worksheet xmlns=\"" + kMain
                 + "\"><sheetData>" + allBare + "</sheetData></worksheet>",
             {}),
        false);
    // Faults in either half, or a part cut short, must give the same message as reading in order.
    add("bad reference in the second half", book(part(rows(1, 38) + numbered(39, "<c r=\"A!39\"><v>1</v></c>")), kStrings),
        false);
    add("row beyond Excel in the second half", book(part(rows(1, 38) + numbered(1048577, number(1))), kStrings), false);
    add("malformed XML in the second half", book(part(rows(1, 38) + numbered(39, "<c><v>1</v>")), kStrings), false);
    // Chopping 30 bytes removes both closing tags (24 bytes) and the end of the last row.
    add("unclosed part", book(part(rows(1, 40)).chopped(30), kStrings), false);
    add("malformed XML in the first half", book(part(numbered(1, "<c><v>1</c>") + rows(2, 40)), kStrings), false);
    // Read ahead of the strings, the halves stand; the missing string then
    // sends the sheet to be read again with the strings at hand.
    add("shared string beyond the strings in the second half", book(part(rows(1, 38) + numbered(39, shared(7))), kStrings),
        true);
    // Index 3 is the appended empty string, so the cell is a known but empty shared string.
    add("empty shared string in the second half",
        book(part(rows(1, 38) + numbered(39, shared(3) + number(1))), kStrings + QList<QByteArray>{"<t></t>"}), true);
    // 40 rows of two cells: each half holds fewer than 60, the two more.
    add("cell limit crossed only by the two halves together", book(part(rows(1, 40)), kStrings), false, 60);
    // 40 rows of two cells make exactly 80 cells, so the limit is met but not crossed.
    add("cell limit met exactly", book(part(rows(1, 40)), kStrings), true, 80);
    add("text limit crossed only by the two halves together, inline strings", book(part(inlineRows), {}), false, 0, 450);
    add("text limit crossed by the shared strings themselves", book(part(rows(1, 40)), kStrings), true, 0, 200);
    // The same inline rows as above, with the text limit met exactly.
    add("text limit met exactly", book(part(inlineRows), {}), true, 0, 622);
}

void TstXlsxSplit::sameAsInOrder()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, halvesUsed);
    QFETCH(qint64, maxCells);
    QFETCH(qint64, maxTextBytes);
    xlsx::SheetLimits limits;
    // Only positive values override; zero leaves the field at its SheetLimits default.
    if (maxCells > 0)
        limits.cells = maxCells;
    if (maxTextBytes > 0)
        limits.textBytes = maxTextBytes;
    xlsx::setSheetLimits(limits);
    const Reads reads = readBoth(bytes);
    QCOMPARE(reads.split, reads.inOrder);
    QCOMPARE(reads.halvesUsed, halvesUsed);
}

// Sheets of every shape at random, most read in halves: each the same as
// read in order.
void TstXlsxSplit::randomSheets()
{
    // A fixed seed makes every run build the same 300 sheets, so a failure can be reproduced.
    QRandomGenerator random(20261213);
    const auto chance = [&random](int percent) { return int(random.bounded(100)) < percent; };
    const QList<QByteArray> strings{"<t>午餐</t>", "<t></t>", "<t>a&amp;b</t>", "<r><t>生椰</t></r><r><t>拿铁</t></r>"};
    int used = 0;
    const int sheets = 300;
    for (int n = 0; n < sheets; ++n) {
        // Three sheets in ten get a 3% chance per row of each fault below; the others get none.
        const int faults = chance(30) ? 3 : 0; // percent per row
        const bool sharedStrings = chance(70);
        QByteArray xml;
        int row = 0;
        // 4 to 43 rows, each with 0 to 4 cells (below).
        const int rowCount = 4 + int(random.bounded(40));
        for (int r = 0; r < rowCount; ++r) {
            QByteArray cells;
            int col = 0;
            const int cellCount = int(random.bounded(5));
            for (int c = 0; c < cellCount; ++c) {
                // Columns advance by one or two from A, so the first cell is at B or C and no
                // column goes past I.
                col += 1 + int(random.bounded(2));
                // The reference always names row 1, whatever row the cell is in.
                const QByteArray ref = chance(60) ? " r=\"" + QByteArray(1, char('A' + col)) + "1\"" : QByteArray();
                // The lower bound 1 keeps shared-string cells out of sheets without a strings
                // part; 4 and 5 both give a plain number.
                switch (random.bounded(sharedStrings ? 0 : 1, 6)) {
                case 0:
                    // The list holds four strings, so in 3% of cells the index may be 4 or 5,
                    // beyond it.
                    cells += "<c" + ref + " t=\"s\"><v>" + QByteArray::number(random.bounded(chance(3) ? 6 : 4)) + "</v></c>";
                    break;
                case 1:
                    cells += "<c" + ref + " t=\"inlineStr\"><is><t>文" + QByteArray::number(r) + "</t></is></c>";
                    break;
                case 2:
                    cells += "<c" + ref + "/>";
                    break;
                case 3:
                    cells += "<c" + ref + " t=\"b\"><v>" + QByteArray::number(random.bounded(2)) + "</v></c>";
                    break;
                default:
                    // A number with up to two decimals, 0 to 999.99.
                    cells += "<c" + ref + "><v>" + QByteArray::number(random.bounded(100000) / 100.0) + "</v></c>";
                }
            }
            if (chance(faults))
                cells += "<c r=\"A0\"><v>1</v></c>";
            if (chance(faults))
                cells += "<!-- <row> -->";
            if (chance(faults))
                cells += "<c><v>1</c>";
            // About a third of the rows carry no number and must count on from the row before.
            if (chance(35)) {
                xml += bare(cells);
            } else {
                // One step in ten goes back by one, so numbers can repeat or fall; qMax keeps them
                // at 1 or more.
                row += chance(10) ? -1 : 1 + int(random.bounded(3));
                xml += numbered(qMax(1, row), cells);
            }
        }
        xlsx::SheetLimits limits;
        // Now and then a tight cell limit (20 to 79) or text limit (100 to 499 bytes) is set, so
        // limits are met near the split.
        if (chance(10))
            limits.cells = 20 + random.bounded(60);
        if (chance(10))
            limits.textBytes = 100 + random.bounded(400);
        xlsx::setSheetLimits(limits);
        const Reads reads = readBoth(book(part(xml), sharedStrings ? strings : QList<QByteArray>()));
        QCOMPARE(reads.split, reads.inOrder);
        // Counts the sheets that were really read in halves, for the check after the loop.
        used += reads.halvesUsed ? 1 : 0;
    }
    // Else the comparison would say little about the halves.
    QVERIFY2(used > sheets / 2, qPrintable(QString::number(used)));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstXlsxSplit)
#include "tst_xlsxsplit.moc"
