// Renders the program's forms to PNG files for the documentation:
//
//   velmora-screenshots OUTDIR
//
// It runs the real forms offscreen against a ledger of its own in a
// temporary directory, with the clock pinned, and drives them as a user
// would: signs in, adds a few entries, opens the ledger, opens an entry,
// the password change and the about box; and the launcher's dialog for a
// new ledger. Message boxes are answered at once.
#include "app/application.h"
#include "data/ledgerfile.h"
#include "data/mdlsql.h"
#include "data/numbertext.h"
#include "newledgerdialog.h"
#include "platform/appinfo.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/flexgrid.h"
#include "platform/widgets/forms.h"
#include "shell/appicon.h"
#include "shell/mdiform1.h"
#include "stats/frmstats.h"
#include "stats/rankingpage.h"
#include "transfer/ui/frmimport.h"
#include "transfer/ui/transferdialogs.h"
#include "users/encodepwd.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace velmora;

namespace {

const QString kUser = QStringLiteral("王小明");
const QString kPassword = QStringLiteral("123");

// A window that never shows would leave a blank picture: say which.
void waitShown(QWidget *w)
{
    if (!QTest::qWaitForWindowExposed(w))
        std::fprintf(stderr, "velmora-screenshots: %s was not shown in time\n", qUtf8Printable(w->objectName()));
}

class PinnedClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 12), QTime(12, 30, 0)); }
};

// The bill the import window shows: a short WeChat Pay bill.
const char kWeChatBill[] =
    "\xEF\xBB\xBF微信支付账单明细,,,,,,,,,,\n微信昵称：[王小明],,,,,,,,,,\n"
    "起始时间：[2026-12-01 00:00:00] 终止时间：[2026-12-12 23:59:59],,,,,,,,,,\n共6笔记录,,,,,,,,,,\n"
    "收入：1笔 50.00元,,,,,,,,,,\n支出：4笔 209.40元,,,,,,,,,,\n中性交易：1笔 200.00元,,,,,,,,,,\n"
    "----------------------微信支付账单明细列表--------------------,,,,,,,,,,\n"
    "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n"
    "2026-12-03 08:15:02,商户消费,\"瑞幸咖啡\",\t\"生椰拿铁\",支出,¥18.90,零钱,支付成功,4200001\t,\"1001\"\t,\"/\"\n"
    "2026-12-05 12:00:00,转账,\"李华\",\"/\",收入,¥50.00,/,已存入零钱,1000051\t,/,/\n"
    "2026-12-06 09:30:00,零钱提现,\"招商银行(1234)\",\"/\",/,¥200.00,零钱,提现已到账,1000061\t,/,服务费¥0.20\n"
    "2026-12-08 19:20:11,商户消费,\"京东\",\"蓝牙耳机\",支出,¥159.00,招商银行(1234),已退款(¥30.00),4200002\t,2001\t,/\n"
    "2026-12-09 10:00:00,商户消费-退款,\"京东\",\"退款-蓝牙耳机\",收入,¥30.00,招商银行(1234),已退款,4200003\t,/,/\n"
    "2026-12-10 12:10:00,商户消费,\"食堂\",\"午饭\",支出,¥31.50,零钱,支付失败,4200004\t,/,/\n";

class BillDialogs final : public transfer::TransferDialogs {
public:
    QString openBill(QWidget *) override { return QStringLiteral("微信支付账单.csv"); }
    std::optional<transfer::ExportTarget> saveExport(QWidget *) override { return std::nullopt; }
};

// The user reads the box and presses OK; anything but the expected
// outcome messages is worth a line on stderr.
class AnsweredBoxes final : public MessageBoxes {
public:
    void show(const QString &text, const QString &title, MsgIcon) override
    {
        if (text != QStringLiteral("今日收支已记录。"))
            std::fprintf(stderr, "velmora-screenshots: box \"%s\" (%s)\n", qUtf8Printable(text), qUtf8Printable(title));
    }
};

template <typename T>
T *control(const char16_t *form, const char *name)
{
    T *c = forms().control<T>(formName(form), QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s in %s", name, qUtf8Printable(formName(form)));
    return c;
}

// What the event loop would do between two user actions, including the
// deletion of unloaded forms (whose controls would otherwise still be
// found under the main window).
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void click(const char16_t *form, const char *button)
{
    QTest::mouseClick(control<QPushButton>(form, button), Qt::LeftButton);
    settle();
}

bool save(QWidget *w, const QDir &out, const char *file)
{
    settle();
    const QString path = out.filePath(QString::fromLatin1(file));
    // Quality 0 is the strongest compression for PNG; no colour is lost.
    const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB888);
    if (!shot.save(path, "PNG", 0)) {
        std::fprintf(stderr, "velmora-screenshots: cannot write %s\n", qUtf8Printable(path));
        return false;
    }
    std::printf("%s\n", qUtf8Printable(path));
    return true;
}

struct Entry {
    const char16_t *title;
    const char *amount;
    QDateTime when;
    const char16_t *place;
    const char16_t *kind;
};

void fillEditor(const Entry &e)
{
    control<QLineEdit>(kFrmSet, "Text1")->setText(QString::fromUtf16(e.title));
    control<QLineEdit>(kFrmSet, "Text2")->setText(QString::fromLatin1(e.amount));
    control<DatePicker>(kFrmSet, "TextDate")->setValue(e.when);
    control<QLineEdit>(kFrmSet, "Text3")->setText(QString::fromUtf16(e.place));
    control<QComboBox>(kFrmSet, "Combo1")->setEditText(QString::fromUtf16(e.kind));
}

QDateTime at(int month, int day, int hour, int minute) { return QDateTime(QDate(2026, month, day), QTime(hour, minute)); }

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VelmoraApplication app(argc, argv);
    setUpApplication();
    QApplication::setWindowIcon(QIcon(velmoraIcon(32)));
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: velmora-screenshots OUTDIR\n");
        return 2;
    }
    const QDir out(QDir(args.at(1)).absolutePath());
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "velmora-screenshots: cannot create %s\n", qUtf8Printable(out.path()));
        return 1;
    }

    // Without a CJK face every Chinese character would come out as a box.
    if (!QFontInfo(QFont(QStringLiteral("宋体"))).family().contains(QLatin1String("CJK"))) {
        std::fprintf(stderr, "velmora-screenshots: no CJK font for 宋体; install fonts-noto-cjk\n");
        return 1;
    }

    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "velmora-screenshots: no temporary directory\n");
        return 1;
    }
    // The undo journal of the shots' ledger stays in the scratch folder,
    // never in the user's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(work.filePath(QStringLiteral("data"))));
    if (const auto e = data::createLedgerFile(QStringLiteral("ace_ini.ycd"), kUser, MdlSql::EncodePwd(kPassword));
        e.failed()) {
        std::fprintf(stderr, "velmora-screenshots: %s\n", qUtf8Printable(e.description));
        return 1;
    }
    PinnedClock clock;
    setClock(&clock);
    AnsweredBoxes boxes;
    setMessageBoxes(&boxes);
    registerForms();
    bool ok = true;

    // Signing in.
    QWidget *login = forms().show(formName(kFrmLogin));
    waitShown(login);
    control<QLineEdit>(kFrmLogin, "txtUserName")->setText(kUser);
    QTest::keyClicks(control<QLineEdit>(kFrmLogin, "txtPassword"), kPassword);
    ok &= save(login, out, "login.png");
    click(kFrmLogin, "cmdOK");
    auto *main = forms().find<MDIForm1>(formName(kMDIForm1));
    if (!main) {
        std::fprintf(stderr, "velmora-screenshots: sign-in failed\n");
        return 1;
    }
    waitShown(main);
    ok &= save(main, out, "main.png");

    // A few entries, typed into the editor and submitted.
    const Entry entries[] = {
        {u"十二月工资", "8500", at(12, 1, 9, 0), u"公司", u"收入"},
        {u"房租", "2200", at(12, 2, 20, 15), u"小区物业", u"支出"},
        {u"借给小李", "500", at(12, 5, 18, 40), u"学校门口", u"债务"},
        {u"超市购物", "236.8", at(12, 10, 19, 5), u"家乐福", u"支出"},
        {u"稿费", "1200", at(12, 12, 10, 0), u"出版社", u"收入"},
    };
    click(kMDIForm1, "Command2");
    for (const Entry &e : entries) {
        fillEditor(e);
        click(kFrmSet, "Command1");
    }
    // The editor in adding mode, with the next entry half typed.
    fillEditor({u"午饭", "32", at(12, 12, 12, 30), u"食堂", u"支出"});
    control<QLineEdit>(kFrmSet, "Text3")->clear();
    ok &= save(forms().frameOf(forms().find(formName(kFrmSet))), out, "entry-adding.png");
    forms().unload(formName(kFrmSet));
    settle();

    // The ledger, inside the main window.
    click(kMDIForm1, "Command1");
    QWidget *books = forms().find(formName(kFrmBooks));
    if (!books) {
        std::fprintf(stderr, "velmora-screenshots: the ledger did not open\n");
        return 1;
    }
    ok &= save(main, out, "browser.png");

    // The find bar, opened from 编辑 → 查找…, narrowing the rows to a word.
    main->findChild<QAction *>(QStringLiteral("mnuFind"))->trigger();
    settle();
    if (auto *find = control<QLineEdit>(kFrmBooks, "txtFind")) {
        for (QChar c : QStringLiteral("超市"))
            QTest::sendKeyEvent(QTest::Click, find, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::qWait(400);
        settle();
        ok &= save(main, out, "browser-find.png");
        QTest::keyClick(find, Qt::Key_Escape);
        settle();
    }

    // An expense opened from the grid by a double-click: the editor in
    // modifying mode.
    auto *grid = control<FlexGrid>(kFrmBooks, "MSHFlexGrid1");
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    settle();
    ok &= save(forms().frameOf(forms().find(formName(kFrmSet))), out, "entry-modifying.png");
    forms().unload(formName(kFrmSet));
    settle();

    // The password change, from its menu.
    main->mnuPwd->trigger();
    settle();
    if (QWidget *edit = forms().find(formName(kFrmEdit)))
        ok &= save(forms().frameOf(edit), out, "password.png");
    else
        ok = false;

    // The about box, from its menu.
    main->mnuAbout->trigger();
    settle();
    if (QWidget *about = forms().find(formName(kFrmAbout))) {
        waitShown(about);
        ok &= save(about, out, "about.png");
    } else {
        ok = false;
    }

    // The statistics window over three years of a household's ledger: a
    // salary every month, rent, shopping (in three shops) that swells at the
    // year's end, meals and rides, a bonus in spring, a loan to a friend.
    for (int year = 2024; year <= 2026; ++year) {
        for (int month = 1; month <= 12 && QDate(year, month, 1) < QDate(2026, 12, 1); ++month) {
            const auto add = [&](const char16_t *title, double amount, int day, const char16_t *kind,
                                 const char16_t *place = u"家") {
                const QString when = data::canonicalDateTime(QDateTime(QDate(year, month, day), QTime(10, 0)));
                MdlSql::ExecSql(data::statements::insertEntry(QString::fromUtf16(title), data::numberText(amount), when,
                                                              QString::fromUtf16(place), QString::fromUtf16(kind)));
            };
            const char16_t *const shops[] = {u"京东", u"盒马鲜生", u"永辉超市"};
            add(u"工资", 8000 + 250 * (year - 2024), 5, u"收入", u"公司");
            add(u"房租", 2200, 1, u"支出", u"房东");
            add(u"超市购物", 1500 + 180 * ((month * 7 + year) % 5) + (month >= 11 ? 2400 : 0), 15, u"支出",
                shops[month % 3]);
            add(u"超市购物", 300 + 40 * ((month + year) % 4), 25, u"支出", shops[(month + 1) % 3]);
            add(u"外卖", 260 + 35 * ((month * 3 + year) % 6), 12, u"支出", u"美团");
            add(u"打车", 90 + 15 * ((month + 2 * year) % 5), 18, u"支出", u"滴滴出行");
            if (month == 4)
                add(u"年终奖", 6000 + 1500 * (year - 2024), 20, u"收入");
            if (month == 8)
                add(u"旅行", 5200, 10, u"支出");
            if (month == 6 && year == 2025)
                add(u"借给小李", 3000, 18, u"债务");
        }
    }
    forms().unload(formName(kFrmBooks));
    settle();
    click(kMDIForm1, "Command3");
    if (auto *stats = forms().find<FrmStats>(formName(kFrmStats));
        stats && QTest::qWaitFor([stats] { return !stats->isLoading(); }))
        ok &= save(main, out, "stats.png");
    else
        ok = false;
    // Its page 支出排行, November against October.
    if (auto *ranking = forms().control<stats::RankingPage>(formName(kFrmStats), QStringLiteral("RankingPage1"))) {
        auto *tabs = forms().control<QTabWidget>(formName(kFrmStats), QStringLiteral("Tabs1"));
        tabs->setCurrentWidget(ranking);
        ok &= QTest::qWaitFor([ranking] { return !ranking->isLoading(); });
        auto *period = forms().control<QComboBox>(formName(kFrmStats), QStringLiteral("Combo2"));
        period->setCurrentIndex(period->findText(QStringLiteral("11月")));
        ok &= QTest::qWaitFor([ranking] { return !ranking->isLoading(); });
        ok &= save(main, out, "ranking.png");
        tabs->setCurrentIndex(0);
    } else {
        ok = false;
    }
    // The import window with a WeChat Pay bill, from its menu.
    {
        QFile bill(QStringLiteral("微信支付账单.csv"));
        if (bill.open(QIODevice::WriteOnly))
            bill.write(kWeChatBill, sizeof kWeChatBill - 1);
        bill.close();
        BillDialogs dialogs;
        transfer::setTransferDialogs(&dialogs);
        main->findChild<QAction *>(QStringLiteral("mnuImport"))->trigger();
        auto *import = forms().find<transfer::FrmImport>(QString::fromUtf16(transfer::kFrmImport));
        if (import && QTest::qWaitFor([import] { return !import->busy(); }, 30000)) {
            settle();
            ok &= save(forms().frameOf(import), out, "import.png");
        } else {
            ok = false;
        }
        forms().unload(QString::fromUtf16(transfer::kFrmImport));
        settle();
        transfer::setTransferDialogs(nullptr);
    }

    // The recycle bin after a deleted entry, opened from 编辑 → 回收站….
    click(kMDIForm1, "Command1");
    if (auto *rows = control<FlexGrid>(kFrmBooks, "MSHFlexGrid1")) {
        const QRect row = rows->visualRect(rows->model()->index(1, 1));
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        settle();
        click(kFrmSet, "Command2");
        forms().unload(formName(kFrmSet));
        settle();
        main->findChild<QAction *>(QStringLiteral("mnuRecycleBin"))->trigger();
        settle();
        if (QWidget *bin = forms().find(formName(kFrmRecycleBin)))
            ok &= save(forms().frameOf(bin), out, "recycle-bin.png");
        else
            ok = false;
    }

    // The launcher's question when the user has no ledger yet.
    {
        launcher::NewLedgerDialog ask(QStringLiteral("/home/wang/.local/share/velmora-books"));
        ask.show();
        waitShown(&ask);
        ask.txtUserName->setText(kUser);
        QTest::keyClicks(ask.txtPassword, kPassword);
        ok &= save(&ask, out, "launcher-new-ledger.png");
    }

    forms().reset();
    setMessageBoxes(nullptr);
    setClock(nullptr);
    QDir::setCurrent(out.path());
    return ok ? 0 : 1;
}
