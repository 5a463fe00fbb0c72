// The .xlsx half of workbook.h: the workbook's parts around its sheets,
// then the sheets in turn until one holds a bill.
#include "workbook.h"

#include "filekind.h"
#include "sheetreader.h"
#include "sourcetexts.h"
#include "xlsxparts.h"
#include "zipread.h"

#include "transfer/vectorstate.h"

#include <system_error>
#include <thread>
#include <utility>

namespace velmora::transfer {
namespace {

using namespace xlsx;

QString damaged(const QString &why)
{
    return QString::fromUtf16(texts::kXlsxDamaged).arg(why);
}

// The shared strings, read on a thread of their own while the first sheet
// is: the two are most of a workbook, and each waits on Qt's XML reader.
// Where no thread can be had they are read at once.
class StringsAside {
public:
    StringsAside(QByteArray bytes, const QString &part, SharedStrings &out) : bytes_(std::move(bytes)), part_(part), out_(out)
    {
        if (bytes_.isEmpty())
            return;
        try {
            thread_ = std::thread([this] { read(); });
        } catch (const std::system_error &) {
            read();
        }
    }
    ~StringsAside() { wait(); }
    StringsAside(const StringsAside &) = delete;
    StringsAside &operator=(const StringsAside &) = delete;

    // Still being read: a sheet read now must leave the strings alone.
    bool running() const { return thread_.joinable(); }
    // The strings' error, or "", once they are all read.
    const QString &wait()
    {
        if (thread_.joinable())
            thread_.join();
        return error_;
    }

private:
    void read()
    {
        error_ = readSharedStrings(bytes_, part_, out_);
        bytes_ = QByteArray();
    }

    QByteArray bytes_;
    const QString part_;
    SharedStrings &out_;
    QString error_;
    std::thread thread_;
};

} // namespace

WorkbookResult readXlsx(const QByteArray &bytes, const SheetTest &recognised)
{
    // The bill is read from the table on this thread next, then committed.
    struct Settle {
        ~Settle() { settleVectorState(); }
    } settle;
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
    QByteArray stringsXml;
    out.error = readWorkbook(zip, budget, book);
    if (out.error.isEmpty() && !book.sharedStringsPart.isEmpty())
        out.error = readPart(zip, book.sharedStringsPart, budget, stringsXml);
    if (!out.error.isEmpty())
        return out;
    StringsAside aside(std::exchange(stringsXml, {}), book.sharedStringsPart, strings);
    if (!book.stylesPart.isEmpty())
        out.error = readStyles(zip, book.stylesPart, budget, styles);
    if (!out.error.isEmpty()) {
        // The strings' part comes first: its fault is the one to tell.
        if (!aside.wait().isEmpty())
            out.error = aside.wait();
        return out;
    }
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
        const bool ahead = aside.running();
        bool readAhead = false;
        std::vector<PendingString> pending;
        qint64 textBytes = 0;
        if (error.isEmpty() && ahead) {
            if (!readSheetSplit(xml, book.sheets[i].part, context, table, &pending, textBytes))
                error = readSheetAhead(xml, book.sheets[i].part, context, table, pending, textBytes);
            readAhead = true;
        }
        if (ahead && !aside.wait().isEmpty()) {
            out.error = aside.wait();
            return out;
        }
        // Whatever reading ahead could not settle is read again as it
        // would have been with the strings at hand.
        if (readAhead && (!error.isEmpty() || !fillStrings(table, pending, strings, textBytes))) {
            table = Table();
            table.kind = SourceKind::Xlsx;
            table.sheet = book.sheets[i].name;
            readAhead = false;
            error.clear();
        }
        // A large sheet goes in two halves on two threads, whenever that is
        // sure to give what reading it in order gives; else in order.
        const bool split = error.isEmpty() && !readAhead
                           && readSheetSplit(xml, book.sheets[i].part, context, table, nullptr, textBytes);
        if (error.isEmpty() && !readAhead && !split)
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
