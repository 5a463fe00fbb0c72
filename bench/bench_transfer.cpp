// Times the import of a 100,000-row WeChat-shaped bill (file to committed
// entries) against a bare loop of bound inserts of the same rows in one
// transaction on the same ledger file, and the CSV export of 1,000,000
// entries against a bare scan that writes the same bytes, with the export's
// peak memory growth; and the peak memory of a dry run (read and plan) of
// the largest bill the program takes, a WeChat-shaped bill of about 120 MB,
// against the bill's size. Usage:
//   bench_transfer [import_rows [export_rows]]
//   bench_transfer --largest      (the peak of the largest bill alone)
//   bench_transfer --sources [rows]  (the bill as CSV, as a workbook with
//                                     shared and with inline texts, and in
//                                     an archive)
#include "benchledger.h"

#include "data/ledgerfile.h"
#include "data/numbertext.h"
#include "data/sqlitehandles.h"
#include "transfer/exporter.h"
#include "transfer/importjob.h"
#include "transfer/textsource.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <zip.h>
#include <cstdio>

using namespace velmora;

namespace {

// A zip of `parts` built in memory with libzip, AES-256 when `password`.
QByteArray zipOf(const QList<std::pair<const char *, QByteArray>> &parts, const char *password)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    for (const auto &[name, data] : parts) {
        zip_source_t *src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t i = zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8);
        if (password)
            zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, password);
    }
    zip_close(z);
    QByteArray out;
    zip_source_open(buffer);
    char chunk[65536];
    for (zip_int64_t n; (n = zip_source_read(buffer, chunk, sizeof chunk)) > 0;)
        out.append(chunk, n);
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

// The process's resident and peak resident memory (kB lines of status).
long statusKb(const char *key)
{
    long value = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(key);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, key, n) == 0)
                value = std::atol(line + n);
        std::fclose(f);
    }
    return value * 1024;
}

// Starts a new peak: the kernel resets VmHWM to the current resident size.
void resetPeak()
{
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

QByteArray wechatBill(int rows)
{
    QByteArray out("\xEF\xBB\xBF微信支付账单明细,,,,,,,,,,\n共");
    out += QByteArray::number(rows) + "笔记录,,,,,,,,,,\n";
    out += "----------------------微信支付账单明细列表--------------------,,,,,,,,,,\n";
    out += "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n";
    for (int i = 0; i < rows; ++i) {
        char line[400];
        const int day = i / 86400, sec = i % 86400;
        const int n = std::snprintf(line, sizeof line,
                                    "2026-%02d-%02d %02d:%02d:%02d,商户消费,\"商户%d\",\t\"商品%d\",%s,¥%d.%02d,零钱,支付成功,"
                                    "4200%08d\t,\"/\",/\n",
                                    1 + day % 12, 1 + day % 28, sec / 3600, sec / 60 % 60, sec % 60, i % 97, i,
                                    i % 5 ? "支出" : "收入", 1 + i % 500, i % 100, i);
        out.append(line, n);
    }
    return out;
}

bool freshLedger(const QString &path)
{
    QFile::remove(path);
    const auto e = data::createLedgerFile(path, QStringLiteral("admin"), QStringLiteral("x"));
    if (e.failed())
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.description));
    return !e.failed();
}

// The floor of an import: the rows already in memory, bound and inserted
// in one transaction.
double bareInsertMs(const QString &ledger, const transfer::BillRows &rows)
{
    data::SqliteDb db;
    db.open(QFile::encodeName(ledger), SQLITE_OPEN_READWRITE);
    sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    data::SqliteStmt st;
    st.prepare(db.get(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values(?1,?2,?3,?4,?5)");
    for (const transfer::BillRow &r : rows) {
        const QByteArray a = r.entry.title.toUtf8(), d = r.entry.date.toUtf8(), p = r.entry.place.toUtf8(),
                         k = r.entry.kind.toUtf8();
        sqlite3_bind_text(st.get(), 1, a.constData(), int(a.size()), SQLITE_STATIC);
        sqlite3_bind_double(st.get(), 2, r.entry.amount);
        sqlite3_bind_text(st.get(), 3, d.constData(), int(d.size()), SQLITE_STATIC);
        sqlite3_bind_text(st.get(), 4, p.constData(), int(p.size()), SQLITE_STATIC);
        sqlite3_bind_text(st.get(), 5, k.constData(), int(k.size()), SQLITE_STATIC);
        st.step();
        sqlite3_reset(st.get());
    }
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    return t.nsecsElapsed() / 1e6;
}

// The floor of an export: every row read and its bytes written as they
// come, without a look at what they hold (the ledger has no text that
// needs quoting or a guard).
double bareScanMs(const QString &ledger, const QString &out)
{
    QElapsedTimer t;
    t.start();
    data::SqliteDb db;
    db.open(QFile::encodeName(ledger), SQLITE_OPEN_READONLY);
    data::SqliteStmt st;
    st.prepare(db.get(), "select ID,bTitle,bMoney,bDate,bAddress,bLevel from BK_Books order by ID");
    FILE *f = std::fopen(QFile::encodeName(out).constData(), "wb");
    std::string buf("\xEF\xBB\xBF编号,名称,金额,日期,地点,状态\r\n");
    const auto text = [&](int c) {
        buf.append(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), c)), sqlite3_column_bytes(st.get(), c));
    };
    while (st.step() == SQLITE_ROW) {
        char num[40];
        buf.append(num, std::to_chars(num, num + sizeof num, sqlite3_column_int64(st.get(), 0)).ptr);
        buf += ',';
        text(1);
        buf += ',';
        buf.append(num, data::numberTextUtf8(sqlite3_column_double(st.get(), 2), num));
        buf += ',';
        text(3);
        buf += ',';
        text(4);
        buf += ',';
        text(5);
        buf += "\r\n";
        if (buf.size() >= (1 << 20)) {
            std::fwrite(buf.data(), 1, buf.size(), f);
            buf.clear();
        }
    }
    std::fwrite(buf.data(), 1, buf.size(), f);
    std::fclose(f);
    return t.nsecsElapsed() / 1e6;
}

// How a workbook stores its text cells: as Excel writes them, in the shared
// strings part, or inline in the sheet.
enum class Texts { Shared, Inline };

// The rows of wechatBill as a WeChat Pay workbook of the 2026 layout: the
// texts as `texts` says, the amounts as numbers.
QByteArray wechatWorkbook(int rows, Texts texts = Texts::Shared)
{
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
                       "spreadsheetml/2006/main\"><sheetData>";
    QByteArray strings;
    QHash<QByteArray, int> stringIndex;
    qsizetype references = 0;
    const auto stringCell = [&](const QByteArray &text) {
        if (texts == Texts::Inline) {
            sheet += "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
            return;
        }
        ++references;
        auto it = stringIndex.constFind(text);
        if (it == stringIndex.cend()) {
            it = stringIndex.insert(text, int(stringIndex.size()));
            strings += "<si><t>" + text + "</t></si>";
        }
        sheet += "<c t=\"s\"><v>" + QByteArray::number(*it) + "</v></c>";
    };
    int r = 0;
    const auto row = [&](const QList<QByteArray> &cells, int numberColumn = -1) {
        sheet += "<row r=\"" + QByteArray::number(++r) + "\">";
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c == numberColumn)
                sheet += "<c><v>" + cells.at(c) + "</v></c>";
            else
                stringCell(cells.at(c));
        }
        sheet += "</row>";
    };
    row({"微信支付账单明细"});
    row({"4. 本账单中所有时间均为UTC+08:00时间"});
    row({"----------------------微信支付账单明细列表--------------------"});
    row(QByteArray("交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注").split(','));
    for (int i = 0; i < rows; ++i) {
        const int day = i / 86400, sec = i % 86400;
        char when[32], amount[32], order[32];
        std::snprintf(when, sizeof when, "2026-%02d-%02d %02d:%02d:%02d", 1 + day % 12, 1 + day % 28, sec / 3600,
                      sec / 60 % 60, sec % 60);
        std::snprintf(amount, sizeof amount, "%d.%02d", 1 + i % 500, i % 100);
        std::snprintf(order, sizeof order, "4200%08d", i);
        row({when, "商户消费", "商户" + QByteArray::number(i % 97), "商品" + QByteArray::number(i),
             i % 5 ? "支出" : "收入", amount, "零钱", "支付成功", order, "/", "/"},
            5);
    }
    sheet += "</sheetData></worksheet>";
    const char *const main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    QList<std::pair<const char *, QByteArray>> parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns=\"" + QByteArray(main) + "\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             + QByteArray(texts == Texts::Shared ? "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                                                   "officeDocument/2006/relationships/sharedStrings\" "
                                                   "Target=\"sharedStrings.xml\"/>"
                                                 : "")
             + "</Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet}};
    if (texts == Texts::Shared)
        parts.append({"xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + QByteArray(main)
                                                  + "\" count=\"" + QByteArray::number(references) + "\" uniqueCount=\""
                                                  + QByteArray::number(stringIndex.size()) + "\">" + strings + "</sst>"});
    return zipOf(parts, nullptr);
}

// A WeChat Pay bill of `rows` rows mailed as an AES-256 archive.
QByteArray wechatArchive(int rows) { return zipOf({{"微信支付账单.xlsx", wechatWorkbook(rows)}}, "123456"); }

// A dry run of the largest bill: its peak memory growth over the bill's
// size, on an empty ledger (so the plan holds every row).
int largestBill(const QTemporaryDir &dir)
{
    constexpr qint64 kTarget = 120LL * 1024 * 1024;
    const QString ledger = dir.filePath(QStringLiteral("largest.ycd"));
    const QString billPath = dir.filePath(QStringLiteral("largest.csv"));
    if (!freshLedger(ledger))
        return 1;
    qint64 size = 0;
    {
        const QByteArray sample = wechatBill(10000);
        const int rows = int(double(kTarget) / double(sample.size()) * 10000);
        QFile bill(billPath);
        bill.open(QIODevice::WriteOnly);
        bill.write(wechatBill(rows));
        size = bill.size();
    }
    resetPeak();
    const long before = statusKb("VmRSS:");
    qsizetype toAdd = 0;
    {
        const transfer::FileBytes file = transfer::readBillFile(billPath);
        const transfer::PreparedImport prepared = transfer::prepareImport(file.bytes, ledger);
        if (!prepared.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(prepared.error));
            return 1;
        }
        toAdd = prepared.plan.toAdd.size();
    }
    const long growth = statusKb("VmHWM:") - before;
    std::printf("largest_bill_mb=%.1f rows=%lld peak_growth_mb=%.1f\n", mib(double(size)),
                static_cast<long long>(toAdd), mib(double(growth)));
    std::printf("import_peak_ratio_largest=%.2f\n", double(growth) / double(size));
    return 0;
}

// Best of 3: an import of `bytes` into a fresh ledger, file to committed
// entries; the peak memory growth of the runs.
double importMs(const QString &ledger, const QByteArray &bytes, const transfer::ReadOptions &options, long *growth,
                int *added)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        if (!freshLedger(ledger))
            std::exit(1);
        resetPeak();
        const long before = statusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        const transfer::PreparedImport prepared = transfer::prepareImport(bytes, ledger, options);
        const transfer::ImportOutcome outcome = transfer::runImport(prepared, ledger);
        best = std::min(best, t.nsecsElapsed() / 1e6);
        *growth = std::max(*growth, statusKb("VmHWM:") - before);
        *added = outcome.added;
        if (!outcome.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(outcome.error));
            std::exit(1);
        }
    }
    return best;
}

// The floor the workbook's import stands on: a workbook's XML parts (all but
// the small ones Excel adds around them) inflated and run through Qt's
// streaming XML reader token by token, nothing kept; best of 3.
double xmlFloorMs(const QByteArray &workbook)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *src = zip_source_buffer_create(workbook.constData(), zip_uint64_t(workbook.size()), 0, &error);
        zip_t *z = zip_open_from_source(src, ZIP_RDONLY, &error);
        for (const char *part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            zip_file_t *f = zip_fopen(z, part, 0);
            if (!f)
                continue;
            QByteArray xml;
            char chunk[65536];
            for (zip_int64_t n; (n = zip_fread(f, chunk, sizeof chunk)) > 0;)
                xml.append(chunk, n);
            zip_fclose(f);
            QBuffer device(&xml);
            device.open(QIODevice::ReadOnly);
            QXmlStreamReader reader(&device);
            while (!reader.atEnd())
                reader.readNext();
        }
        zip_discard(z);
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// The same WeChat Pay bill as CSV, as a workbook (texts shared, and again
// inline) and as the shared-strings workbook in an AES-256 archive.
void workbookAndArchive(const QTemporaryDir &dir, int rows)
{
    const QString ledger = dir.filePath(QStringLiteral("sources.ycd"));
    long csvGrowth = 0, xlsxGrowth = 0, inlineGrowth = 0, zipGrowth = 0;
    int csvAdded = 0, xlsxAdded = 0, inlineAdded = 0, zipAdded = 0;
    const double csvMs = importMs(ledger, wechatBill(rows), {}, &csvGrowth, &csvAdded);
    const double xlsxMs = importMs(ledger, wechatWorkbook(rows), {}, &xlsxGrowth, &xlsxAdded);
    const double inlineMs = importMs(ledger, wechatWorkbook(rows, Texts::Inline), {}, &inlineGrowth, &inlineAdded);
    transfer::ReadOptions withPassword;
    withPassword.password = "123456";
    const double zipMs = importMs(ledger, wechatArchive(rows), withPassword, &zipGrowth, &zipAdded);
    std::printf("sources_rows=%d csv_ms=%.1f xlsx_ms=%.1f xlsx_inline_ms=%.1f zip_ms=%.1f added=%d/%d/%d/%d "
                "xlsx_peak_growth_mb=%.1f xlsx_inline_peak_growth_mb=%.1f zip_peak_growth_mb=%.1f\n",
                rows, csvMs, xlsxMs, inlineMs, zipMs, csvAdded, xlsxAdded, inlineAdded, zipAdded, mib(double(xlsxGrowth)),
                mib(double(inlineGrowth)), mib(double(zipGrowth)));
    std::printf("xml_floor_ms=%.1f xml_floor_inline_ms=%.1f\n", xmlFloorMs(wechatWorkbook(rows)),
                xmlFloorMs(wechatWorkbook(rows, Texts::Inline)));
    std::printf("import_xlsx_ratio_%d=%.2f\n", rows, xlsxMs / csvMs);
    std::printf("import_xlsx_inline_ratio_%d=%.2f\n", rows, inlineMs / csvMs);
    std::printf("import_zip_ratio_%d=%.2f\n", rows, zipMs / xlsxMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--largest") == 0) {
        QTemporaryDir dir;
        return largestBill(dir);
    }
    if (argc > 1 && std::strcmp(argv[1], "--sources") == 0) {
        QTemporaryDir dir;
        workbookAndArchive(dir, argc > 2 ? std::atoi(argv[2]) : 100000);
        return 0;
    }
    const int importRows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int exportRows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("ace_ini.ycd"));
    const QString billPath = dir.filePath(QStringLiteral("bill.csv"));
    {
        QFile bill(billPath);
        bill.open(QIODevice::WriteOnly);
        bill.write(wechatBill(importRows));
    }

    // Import: best of 3 each, the ledger made afresh before every run.
    double importMs = 1e300, bareMs = 1e300;
    int added = 0;
    for (int run = 0; run < 3; ++run) {
        if (!freshLedger(ledger))
            return 1;
        QElapsedTimer t;
        t.start();
        const transfer::FileBytes file = transfer::readBillFile(billPath);
        const transfer::PreparedImport prepared = transfer::prepareImport(file.bytes, ledger);
        const transfer::ImportOutcome outcome = transfer::runImport(prepared, ledger);
        importMs = std::min(importMs, t.nsecsElapsed() / 1e6);
        added = outcome.added;
        if (!freshLedger(ledger))
            return 1;
        bareMs = std::min(bareMs, bareInsertMs(ledger, prepared.plan.toAdd));
    }
    std::printf("import_rows=%d added=%d import_ms=%.1f bare_insert_ms=%.1f\n", importRows, added, importMs, bareMs);

    // Export.
    QFile::remove(ledger);
    if (!bench::makeLedger(ledger, exportRows))
        return 1;
    const QString ours = dir.filePath(QStringLiteral("ours.csv")), bare = dir.filePath(QStringLiteral("bare.csv"));
    double exportMs = 1e300, scanMs = 1e300;
    long growth = 0;
    for (int run = 0; run < 3; ++run) {
        scanMs = std::min(scanMs, bareScanMs(ledger, bare));
        resetPeak();
        const long before = statusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        const transfer::ExportResult r = transfer::exportLedger(ledger, ours, transfer::ExportFormat::CsvUtf8);
        exportMs = std::min(exportMs, t.nsecsElapsed() / 1e6);
        growth = std::max(growth, statusKb("VmHWM:") - before);
        if (!r.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(r.error));
            return 1;
        }
    }
    QFile a(ours), b(bare);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    const bool same = a.readAll() == b.readAll();
    std::printf("export_rows=%d export_ms=%.1f bare_scan_ms=%.1f same_bytes=%s bytes=%lld peak_growth_mb=%.1f\n",
                exportRows, exportMs, scanMs, same ? "yes" : "NO", static_cast<long long>(a.size()), mib(growth));
    std::printf("import_ratio_%d=%.2f\n", importRows, importMs / bareMs);
    std::printf("export_ratio_%d=%.2f\n", exportRows, exportMs / scanMs);
    if (!same)
        return 1;
    workbookAndArchive(dir, importRows);
    return largestBill(dir);
}
