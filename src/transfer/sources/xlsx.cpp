// The .xlsx half of workbook.h: the workbook's parts around its sheets,
// then the sheets in turn until one holds a bill.
#include "workbook.h"

#include "filekind.h"
#include "sheetreader.h"
#include "sourcetexts.h"
#include "xlsxparts.h"
#include "zipread.h"

namespace velmora::transfer {
namespace {

using namespace xlsx;

QString damaged(const QString &why)
{
    return QString::fromUtf16(texts::kXlsxDamaged).arg(why);
}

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
    const SheetContext context{strings, styles, book.date1904};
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
            error = readSheet(xml, book.sheets[i].part, context, table);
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
