// Bills in and entries out from the command line, in the ledger's
// directory like the program:
//
//   velmora-transfer import FILE [--format auto|wechat|alipay|csv|qif|BANK] [--dry-run]
//                               [--date-order ymd|mdy|dmy] [--decimal comma|point]
//                               [--keep-possible-duplicates] [--password-stdin] [--member NAME]
//   velmora-transfer export FILE [--format csv|csv-gbk|qif]
//
// Exit status: 0 done, 1 the file or the ledger failed, 2 wrong usage.
#include "journal/importrecord.h"
#include "transfer/readers/delimited.h"
#include "transfer/exporter.h"
#include "transfer/importjob.h"
#include "transfer/textsource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace velmora::transfer;

namespace {

// Prints the text as UTF-8 and ends it with a newline.
void say(FILE *to, const QString &text) { std::fprintf(to, "%s\n", qUtf8Printable(text)); }

// One line of standard input, without echo when it is a terminal.
QByteArray readPassword()
{
    // `saved` holds the terminal's settings only when `tty` is true. `tty` needs both a terminal
    // on standard input and a successful read of its attributes, so that echo is turned back on
    // only from settings that were really read.
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        std::fputs("解压密码：", stderr);
        // Only echo is cleared. TCSAFLUSH also drops any input typed before the prompt, so stray
        // keystrokes do not become part of the password.
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    // Reads raw bytes up to the first newline or end of input, without decoding them. An empty
    // input yields an empty password.
    for (int c; (c = std::getchar()) != EOF && c != '\n';)
        line += char(c);
    if (tty) {
        // Restores the saved settings and writes the newline that the unechoed Enter key did not
        // show.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    // Input with CRLF line endings would otherwise keep a trailing '\r' in the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QByteArray::fromStdString(line);
}

int usage()
{
    say(stderr, QStringLiteral("用法：velmora-transfer import 文件 [--format auto|wechat|alipay|csv|qif|银行] [--dry-run]\n"
                               "                             [--date-order ymd|mdy|dmy] [--decimal comma|point]\n"
                               "                             [--keep-possible-duplicates] [--password-stdin] [--member 名称]\n"
                               "      velmora-transfer export 文件 [--format csv|csv-gbk|qif]\n"
                               "银行：icbc（工商银行借记卡）、icbc-credit（工商银行信用卡）、boc（中国银行）、bocom（交通银行）、\n"
                               "      ccb（建设银行）、cmb（招商银行）、cgb-credit（广发银行信用卡）"));
    // Status 2 marks wrong usage. Every bad argument in main returns through here.
    return 2;
}

int runImportCommand(const QString &path, const ReadOptions &options, bool dryRun, bool keepPossible)
{
    // A file that cannot be read stops the import with status 1 before the ledger is touched.
    const FileBytes file = readBillFile(path);
    if (!file.error.isEmpty()) {
        say(stderr, file.error);
        return 1;
    }
    const QString ledger = ledgerPathOfProgram();
    // Reads the bill, parses it and plans it against the ledger. An archive that needs a password
    // or a member choice comes back as an error together with `need`.
    const PreparedImport prepared = prepareImport(file.bytes, ledger, options);
    if (!prepared.error.isEmpty()) {
        say(stderr, prepared.error);
        // A bill archive: say what the script must add.
        if (prepared.read.need == ArchiveNeed::Password)
            say(stderr, QStringLiteral("请用 --password-stdin 从标准输入给出解压密码。"));
        else if (prepared.read.need == ArchiveNeed::Member)
            for (const QString &m : prepared.read.members)
                say(stderr, QStringLiteral("  --member %1").arg(m));
        return 1;
    }
    if (!prepared.read.member.isEmpty())
        say(stdout, QStringLiteral("压缩包中的帐单：%1").arg(prepared.read.member));
    const Bill &bill = prepared.read.bill;
    say(stdout, QStringLiteral("格式：%1，编码：%2").arg(formatName(bill), bill.encoding));
    for (const QString &line : bill.summary)
        say(stdout, line);
    if (bill.format == BillFormat::Delimited)
        say(stdout, readingsText(prepared.read.mapping));
    else if (bill.format == BillFormat::Qif)
        say(stdout, QStringLiteral("日期按 %1 读取。").arg(bill.dateOrder == DateOrder::DayFirst ? QStringLiteral("日/月/年")
                                                                                             : QStringLiteral("月/日/年")));
    // The offered rows go in or stay out as the window ticks them at first.
    const QList<BillRow> chosen = defaultChoice(prepared.plan, keepPossible);
    QSet<int> chosenLines;
    for (const BillRow &r : chosen)
        chosenLines.insert(r.line);
    for (const SkippedRow &s : prepared.plan.skipped) {
        QString tail;
        // Only offered rows get a tail, and it tells why the row did or did not go in. Other
        // skipped rows print just their reason.
        if (s.offered())
            tail = chosenLines.contains(s.line) ? QStringLiteral("（照常导入）")
                 : s.possibleDuplicate       ? QStringLiteral("（没有导入；要导入请加 --keep-possible-duplicates）")
                                             : QStringLiteral("（没有导入；导入窗口中可以勾选导入）");
        say(stdout, QStringLiteral("第 %1 行：%2%3").arg(s.line).arg(s.reason, tail));
    }
    if (prepared.plan.possible > 0) {
        // For example, with 3 possible duplicates of which 1 is in `chosen`, this prints "导入 1
        // 条，没有导入 2 条".
        int in = 0;
        for (const SkippedRow &s : prepared.plan.skipped)
            in += s.possibleDuplicate && chosenLines.contains(s.line) ? 1 : 0;
        say(stdout, QStringLiteral("可能重复 %1 条：导入 %2 条，没有导入 %3 条。").arg(prepared.plan.possible).arg(in).arg(prepared.plan.possible - in));
    }
    if (dryRun) {
        // Added counts the planned rows plus the chosen offered rows. Skipped counts the other
        // skipped rows plus the possible ones less the chosen ones. For example, with toAdd 10,
        // chosen 1, skippedOther 2 and possible 3, it reports 11 added and 4 skipped.
        say(stdout, QStringLiteral("试运行：将新增 %1 条，重复 %2 条，跳过 %3 条。")
                        .arg(prepared.plan.toAdd.size() + chosen.size())
                        .arg(prepared.plan.duplicates)
                        .arg(prepared.plan.skippedOther + prepared.plan.possible - chosen.size()));
        return 0;
    }
    // Recorded in the ledger's undo journal like an import from the window,
    // so that 撤销 can take it back; without the record it is refused.
    const QString format = formatName(bill);
    // The first callback attaches the undo journal to the ledger's database. The second records
    // the bill's absolute path, its format name and the count added. Both callbacks capture their
    // strings by value.
    const CommitRecorder recorder{
        [ledger](const velmora::data::SqliteDb &db) { return velmora::journal::attachForImport(db, ledger); },
        [path, format](const velmora::data::SqliteDb &db, int added) {
            return velmora::journal::recordImport(db, QFileInfo(path).absoluteFilePath(), format, added);
        }};
    const ImportOutcome outcome = runImport(prepared, ledger, {}, chosen, recorder);
    if (!outcome.error.isEmpty()) {
        say(stderr, outcome.error);
        return 1;
    }
    say(stdout, outcomeText(outcome));
    return 0;
}

int runExportCommand(const QString &path, ExportFormat format)
{
    const ExportResult r = exportLedger(ledgerPathOfProgram(), path, format);
    if (!r.error.isEmpty()) {
        say(stderr, r.error);
        return 1;
    }
    say(stdout, exportOutcomeText(r, path));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program's own name, leaving the command and the file at the front.
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args.takeFirst();
    const QString path = args.takeFirst();
    // The default format differs by command: "auto" for import and "csv" for export.
    QString formatName = command == u"import" ? QStringLiteral("auto") : QStringLiteral("csv");
    bool dryRun = false, keepPossible = false;
    ReadOptions options;
    // Each argument is consumed here. Import-only flags given to export, and flags whose value is
    // missing, fall through to usage().
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == u"--dry-run" && command == u"import")
            dryRun = true;
        else if (a == u"--keep-possible-duplicates" && command == u"import")
            keepPossible = true;
        else if (a == u"--password-stdin" && command == u"import") {
            // Never from the command line, where other users could read it.
            options.password = readPassword();
        } else if (a == u"--member" && command == u"import" && !args.isEmpty())
            options.member = args.takeFirst();
        else if (a == u"--date-order" && command == u"import" && !args.isEmpty()) {
            // Any value other than ymd, mdy or dmy is wrong usage, not a silent default. The same
            // holds for --decimal.
            const QString v = args.takeFirst();
            if (v == u"ymd")
                options.dateOrder = DateOrder::YearFirst;
            else if (v == u"mdy")
                options.dateOrder = DateOrder::MonthFirst;
            else if (v == u"dmy")
                options.dateOrder = DateOrder::DayFirst;
            else
                return usage();
        } else if (a == u"--decimal" && command == u"import" && !args.isEmpty()) {
            const QString v = args.takeFirst();
            if (v == u"comma")
                options.decimal = DecimalMark::Comma;
            else if (v == u"point")
                options.decimal = DecimalMark::Point;
            else
                return usage();
        }
        else if (a == u"--format" && !args.isEmpty())
            formatName = args.takeFirst();
        else if (a.startsWith(u"--format="))
            formatName = a.mid(9);
        else
            return usage();
    }
    if (command == u"import") {
        // Bank names also set `options.preset` here. OwnCsv is refused because import does not
        // take it.
        const auto f = formatFromName(formatName, &options.preset);
        if (!f || *f == BillFormat::OwnCsv)
            return usage();
        options.format = *f;
        return runImportCommand(path, options, dryRun, keepPossible);
    }
    if (command == u"export") {
        const auto f = exportFormatFromName(formatName);
        if (!f)
            return usage();
        return runExportCommand(path, *f);
    }
    // Any command other than import or export is wrong usage.
    return usage();
}
