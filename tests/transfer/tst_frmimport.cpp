// The import window and the File menu's items as the user meets them: the
// menu, the preview with its counts and reasons, the column mapping, the
// QIF date order, the import with its box, cancelling, and the export.
#include "shellforms.h"
#include "testsupport.h"
#include "sourcefixture.h"
#include "transferfixture.h"

#include "entries/frmrecyclebin.h"
#include "journal/journalfile.h"
#include "platform/appinfo.h"
#include "platform/widgets/confirmation.h"
#include "platform/widgets/forms.h"
#include "shell/mdiform1.h"
#include "transfer/transfertexts.h"
#include "transfer/ui/frmimport.h"
#include "transfer/ui/transferdialogs.h"
#include "transfer/ui/transfermenu.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::transfer;

namespace {

class FakeDialogs final : public TransferDialogs {
public:
    // Registers this object as the transfer dialogs for as long as it lives and unregisters it on
    // destruction; init creates one per test and cleanup resets it, so each test sees only the
    // answers it set itself.
    FakeDialogs() { setTransferDialogs(this); }
    ~FakeDialogs() override { setTransferDialogs(nullptr); }
    // Every call is counted, even when no file was chosen; an empty bill is how a test makes the
    // open dialog return nothing, and menuItemsAboveTheSeparator expects one call and no window
    // from that.
    QString openBill(QWidget *) override
    {
        ++opened;
        return bill;
    }
    std::optional<ExportTarget> saveExport(QWidget *) override { return target; }
    // Records each prompt, then hands out the queued passwords front first, one per ask; with
    // {"000000", "123456"} the first ask gets the wrong one and the second the right one, and any
    // further ask gets nullopt, which the window treats as 取消.
    std::optional<QByteArray> archivePassword(QWidget *, const QString &prompt) override
    {
        prompts << prompt;
        if (passwords.isEmpty())
            return std::nullopt;
        return passwords.takeFirst();
    }
    // Logs each list of members offered and returns the same preset member every time, so a later
    // open that offers again appends a second list to offered.
    std::optional<QString> archiveMember(QWidget *, const QStringList &members) override
    {
        offered << members;
        return member;
    }
    QList<QByteArray> passwords; // answers to the password box, in order; none left: 取消
    QList<QStringList> offered;  // the bills each choice of an archive's member listed
    std::optional<QString> member; // the one chosen; none: 取消
    // Every question passed to archivePassword, in the order it was asked.
    QStringList prompts;
    // The path openBill returns; empty means no file was chosen.
    QString bill;
    // The export target saveExport returns; nullopt means the save dialog was cancelled.
    std::optional<ExportTarget> target;
    // How many times the open dialog was asked for a file.
    int opened = 0;
};

// Reads the display text through the model, so it works on rows that are scrolled out of view.
QString cell(QTableView *v, int row, int col) { return v->model()->index(row, col).data().toString(); }

// Flattens each model row into one string with its cells joined by '|', so a whole row compares in
// one step; an empty last cell leaves a trailing '|', as in "生椰拿铁|28.16|…|支出|".
QStringList rowsOf(QTableView *v)
{
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < v->model()->columnCount(); ++c)
            cells << cell(v, r, c);
        out << cells.join(u'|');
    }
    return out;
}

// Counts BK_Books straight from the ledger file, not through the window, and returns the count as
// text so it compares against "0", "6" and so on.
QString ledgerCount(const QString &path) { return queryFile(path, "select count(*) from BK_Books").at(0).at(0); }

} // namespace

// While it lives, every confirmation is answered with answer and its question is logged; answer
// starts false, so an undo is refused until a test sets it to true. Tests keep it on the stack so
// it is unset when the test ends.
class AnsweringConfirmations final : public Confirmations {
public:
    AnsweringConfirmations() { setConfirmations(this); }
    ~AnsweringConfirmations() override { setConfirmations(nullptr); }
    bool confirm(QWidget *, const QString &question) override
    {
        asked.append(question);
        return answer;
    }
    QStringList asked;
    bool answer = false;
};

class TstFrmImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuItemsAboveTheSeparator();
    void previewThenImport();
    void oneInstance();
    void notABill();
    void columnMapping();
    void qifDayMonthFlip();
    void offeredRefundTickedIn();
    void decimalCommaShownAndFlipped();
    void previewFillsTheWindow();
    void archiveAsksForItsPassword();
    void archiveOfSeveralBillsAsksWhichOne();
    void cancelWritesNothing();
    void closingWhileImportingWritesNothing();
    void bigBillReadOffTheWindow();
    void exportFromMenu();
    void exportOntoTheLedgerRefused();
    void exportNamesRepairedEntries();
    void importThenUndo();
    void importRefusedWithoutItsRecord();
    void importUndoneFromItsRecord();

private:
    void clickMenu(QAction *item);
    FrmImport *openBill(const QString &path);

    std::unique_ptr<QTemporaryDir> dataHome_; // $XDG_DATA_HOME: the undo journal
    std::unique_ptr<TempWorkDir> dir_;
    std::unique_ptr<RecordingBoxes> boxes_;
    std::unique_ptr<FakeDialogs> dialogs_;
    // Owned by forms(); cleanup unloads it rather than deleting it.
    MDIForm1 *main_ = nullptr;
};

void TstFrmImport::init()
{
    dataHome_ = std::make_unique<QTemporaryDir>();
    // XDG_DATA_HOME is pointed at a fresh directory before any form loads, so every test starts
    // with no undo journal and never sees a journal left by an earlier test.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_->path()));
    dir_ = std::make_unique<TempWorkDir>();
    // Every test starts with an empty ledger, which the tests check as a count of "0".
    dir_->createLedger();
    boxes_ = std::make_unique<RecordingBoxes>();
    dialogs_ = std::make_unique<FakeDialogs>();
    // The forms are registered before the main window loads, so its menu items can open them.
    registerShellForms();
    registerTransferForms();
    // Stand-ins for the views that show totals over the ledger.
    forms().registerForm(formName(kFrmBooks), Forms::Kind::MdiChild, [] { return new QWidget; });
    forms().registerForm(QStringLiteral("frmStats"), Forms::Kind::MdiChild, [] { return new QWidget; });
    main_ = forms().load<MDIForm1>(formName(kMDIForm1));
    // Must be shown and exposed before any test runs: clickMenu clicks at on-screen positions of
    // the menu bar and the menu.
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TstFrmImport::cleanup()
{
    // Windows are unloaded and their deferred deletes run before the dialog and box hooks are
    // reset, so anything a closing window does still reaches them; the working and data
    // directories go last, then the environment is restored.
    forms().unload(formName(kMDIForm1));
    flushDeletes();
    forms().reset();
    dialogs_.reset();
    boxes_.reset();
    dir_.reset();
    dataHome_.reset();
    qunsetenv("XDG_DATA_HOME");
}

// Opens the File menu by clicking its title, waits until it shows, clicks the item's centre, then
// waits until the menu has closed, so the item has been triggered before this returns. It only
// reaches items of mnuFile.
void TstFrmImport::clickMenu(QAction *item)
{
    QMenuBar *bar = main_->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(main_->mnuFile->menuAction()).center());
    QTRY_VERIFY(main_->mnuFile->isVisible());
    QTest::mouseClick(main_->mnuFile, Qt::LeftButton, {}, main_->mnuFile->actionGeometry(item).center());
    QTRY_VERIFY(!main_->mnuFile->isVisible());
}

// Sets the path the open dialog will return, chooses 导入帐单…, and waits up to 60 s for the window to
// finish reading; a read that never ends stops the whole run through qFatal. Returns null when no
// import window opened.
FrmImport *TstFrmImport::openBill(const QString &path)
{
    dialogs_->bill = path;
    clickMenu(main_->findChild<QAction *>("mnuImport"));
    auto *f = forms().find<FrmImport>(QString::fromUtf16(kFrmImport));
    // f is null when the dialog was cancelled, so the wait is skipped then.
    if (f && !QTest::qWaitFor([f] { return !f->busy(); }, 60000))
        qFatal("the bill was never read");
    return f;
}

void TstFrmImport::menuItemsAboveTheSeparator()
{
    const QList<QAction *> items = main_->mnuFile->actions();
    QCOMPARE(items.at(0)->text(), QStringLiteral("导入帐单…"));
    QCOMPARE(items.at(1)->text(), QStringLiteral("导出帐目…"));
    // The ledger's backup items follow the transfer items; the separator and
    // "退出" stay last.
    QCOMPARE(items.at(items.size() - 2), main_->mnuFileSep);
    QCOMPARE(items.last(), main_->mnuExit);
    // Cancelling the file dialog opens nothing.
    dialogs_->bill.clear();
    clickMenu(items.at(0));
    // The dialog was shown once even though it returned no file.
    QCOMPARE(dialogs_->opened, 1);
    QVERIFY(!forms().find(QString::fromUtf16(kFrmImport)));
}

void TstFrmImport::previewThenImport()
{
    // Both views are open before the import so the test can check afterwards that a finished
    // import closed them.
    forms().show(formName(kFrmBooks));
    forms().show(QStringLiteral("frmStats"));
    FrmImport *f = openBill(fixturePath("wechat.csv"));
    QVERIFY(f);
    QVERIFY(f->lblFormat->text().contains("格式：微信支付账单"));
    QVERIFY(f->lblFormat->text().contains("编码：UTF-8（带 BOM）"));
    QVERIFY(f->lblSummary->text().contains("支出：4笔 166.16元"));
    // A format that is recognised needs no column mapping, so its frame stays hidden.
    QVERIFY(!f->fraMapping->isVisibleTo(f));
    QStringList heads;
    for (int c = 0; c < 5; ++c)
        heads << f->grdEntries->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(heads, (QStringList{"名称", "金额", "日期", "地点", "状态"}));
    // The preview holds incomes as well as the four payments, six rows in all.
    QCOMPARE(rowsOf(f->grdEntries).size(), 6);
    QCOMPARE(rowsOf(f->grdEntries).at(0), QStringLiteral("生椰拿铁|28.16|2026-03-01 08:15:02|瑞幸咖啡|支出|"));
    // The fifth row is a refund, listed as income, with the reason in its last column.
    QVERIFY(rowsOf(f->grdEntries).at(4).endsWith("|收入|退款：记为收入"));
    // Each skipped line shows its number in the bill and the reason it was left out.
    QCOMPARE(rowsOf(f->grdSkipped), (QStringList{"21|中性交易（收/支为“/”），不计收支", "24|无法识别的金额“¥abc”",
                                                 "25|付款没有成功（支付失败）"}));
    QCOMPARE(f->lblCounts->text(), QStringLiteral("将新增 6 条（收入 35 元，支出 155.42 元）；重复 0 条，跳过 3 条。"));
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("0")); // nothing before "导入"

    QTest::mouseClick(f->cmdImport, Qt::LeftButton);
    // The import runs without blocking the test, so its completion box is waited for.
    QTRY_COMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes.at(0).text, QStringLiteral("导入完成：新增 6 条，重复 0 条，跳过 3 条。"));
    QCOMPARE(boxes_->boxes.at(0).title, QStringLiteral("欢迎使用Velmora's Books"));
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("6"));
    // Runs the deferred deletes so the windows that the import closed are really gone before the
    // lookups below.
    flushDeletes();
    QVERIFY(!forms().find(formName(kFrmBooks)));
    QVERIFY(!forms().find(QStringLiteral("frmStats")));
    QVERIFY(!forms().find(QString::fromUtf16(kFrmImport)));

    // The same bill again adds nothing.
    f = openBill(fixturePath("wechat.csv"));
    // Entries already in the ledger are left out of the preview, yet the result box still counts
    // all six of them as duplicates.
    QCOMPARE(f->grdEntries->model()->rowCount(), 0);
    QTest::mouseClick(f->cmdImport, Qt::LeftButton);
    QTRY_COMPARE(boxes_->boxes.size(), 2);
    QCOMPARE(boxes_->boxes.at(1).text, QStringLiteral("导入完成：新增 0 条，重复 6 条，跳过 3 条。"));
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("6"));
}

void TstFrmImport::oneInstance()
{
    FrmImport *first = openBill(fixturePath("wechat.csv"));
    // A second import reuses the open window and reads the new bill into it, instead of opening a
    // second window.
    FrmImport *second = openBill(fixturePath("alipay_new.csv"));
    QCOMPARE(first, second);
    QCOMPARE(main_->mdiArea->subWindowList().size(), 1);
    QVERIFY(second->lblFormat->text().contains("支付宝交易明细"));
    // Every input carries its label's text for assistive tools.
    for (QWidget *w : second->findChildren<QWidget *>())
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QTableView *>(w))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    QTest::mouseClick(second->cmdCancel, Qt::LeftButton);
    flushDeletes();
    QVERIFY(!forms().find(QString::fromUtf16(kFrmImport)));
}

void TstFrmImport::notABill()
{
    // A plain letter fits no bill layout, so reading it must fail.
    QFile letter("letter.txt");
    QVERIFY(letter.open(QIODevice::WriteOnly));
    letter.write("亲爱的朋友：\n你好。\n");
    letter.close();
    FrmImport *f = openBill("letter.txt");
    // An unknown format is reported in a box as soon as it is read; the window stays open, with an
    // empty preview and import disabled.
    QCOMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes.at(0).text, QString::fromUtf16(texts::kUnknownFormat));
    QVERIFY(!f->cmdImport->isEnabled());
    QCOMPARE(f->grdEntries->model()->rowCount(), 0);
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("0"));
}

void TstFrmImport::columnMapping()
{
    // The tab-separated bank statement matches no known bill, so the mapping frame opens with
    // guessed columns.
    FrmImport *f = openBill(fixturePath("bank_tab.csv"));
    QVERIFY(f->fraMapping->isVisibleTo(f));
    QCOMPARE(f->cboDate->currentText(), QStringLiteral("1：Date"));
    QCOMPARE(f->cboAmount->currentText(), QStringLiteral("3：Amount"));
    QCOMPARE(f->cboSign->currentIndex(), 0);
    // The first sign reading makes the first row a payment.
    QCOMPARE(cell(f->grdEntries, 0, 4), QStringLiteral("支出"));
    // This bank writes spending as positive amounts: one step down the list.
    f->cboSign->setFocus();
    QTest::keyClick(f->cboSign, Qt::Key_Down);
    QTRY_VERIFY(!f->busy());
    QCOMPARE(f->cboSign->currentText(), QStringLiteral("金额为正是支出"));
    // With the sign reversed, Lunch becomes income and Refund a payment; all other columns are
    // unchanged.
    QCOMPARE(rowsOf(f->grdEntries), (QStringList{"Lunch|12.5|2026-03-01 00:00:00|Cafe|收入|",
                                                 "Refund|3|2026-03-02 09:05:00|Shop|支出|"}));
    // The title from the merchant column instead, two steps down.
    QCOMPARE(f->cboTitle->currentText(), QStringLiteral("2：Description"));
    // Two steps from "2：Description" reach "4：Merchant"; every step re-reads the bill before the
    // next key is sent.
    for (int step = 0; step < 2; ++step) {
        f->cboTitle->setFocus();
        QTest::keyClick(f->cboTitle, Qt::Key_Down);
        QTRY_VERIFY(!f->busy());
    }
    QCOMPARE(f->cboTitle->currentText(), QStringLiteral("4：Merchant"));
    // The first row's title now comes from the merchant column.
    QCOMPARE(cell(f->grdEntries, 0, 0), QStringLiteral("Cafe"));
}

void TstFrmImport::qifDayMonthFlip()
{
    FrmImport *f = openBill(fixturePath("dayfirst.qif"));
    QVERIFY(f->fraQif->isVisibleTo(f));
    // The dates in this bill make day first the order found, so the box starts ticked.
    QVERIFY(f->chkDayFirst->isChecked());
    QVERIFY(f->lblQifOrder->text().contains("日/月/年"));
    QCOMPARE(cell(f->grdEntries, 0, 2), QStringLiteral("2020-12-25 00:00:00"));
    QCOMPARE(cell(f->grdEntries, 1, 2), QStringLiteral("2021-01-03 00:00:00"));
    // The click lands 5 px from the left edge, halfway down, where the tick box itself sits.
    QTest::mouseClick(f->chkDayFirst, Qt::LeftButton, {}, QPoint(5, f->chkDayFirst->height() / 2));
    QTRY_VERIFY(!f->busy());
    QVERIFY(!f->chkDayFirst->isChecked());
    QVERIFY(f->lblQifOrder->text().contains("月/日/年"));
    // Read month first, the second entry's date becomes 1 March 2021 instead of 3 January 2021,
    // and 25/12/2020 has no month 25, so that line moves to the skipped list, leaving one entry.
    QCOMPARE(rowsOf(f->grdEntries).size(), 1);
    QCOMPARE(cell(f->grdEntries, 0, 2), QStringLiteral("2021-03-01 00:00:00"));
    QCOMPARE(cell(f->grdSkipped, 0, 1), QStringLiteral("无法识别的日期“25/12/2020”"));
}

void TstFrmImport::offeredRefundTickedIn()
{
    FrmImport *f = openBill(fixturePath("alipay_refund_elsewhere.csv"));
    QCOMPARE(rowsOf(f->grdEntries).size(), 1);
    QCOMPARE(rowsOf(f->grdSkipped), (QStringList{"4|退款：原付款不在本帐单中"}));
    // A refund whose payment is not in this bill is offered in the skipped list, unticked, rather
    // than added.
    const QModelIndex offer = f->grdSkipped->model()->index(0, 0);
    QCOMPARE(offer.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(f->lblCounts->text(), QStringLiteral("将新增 1 条（收入 0 元，支出 50 元）；重复 0 条，跳过 1 条。"));
    // Ticked with the keyboard, as a screen reader user would.
    f->grdSkipped->setFocus();
    f->grdSkipped->setCurrentIndex(offer);
    // Space ticks the current row; the counts are checked without waiting, so ticking updates them
    // at once, moving the refund from skipped to new entries with income of 20.
    QTest::keyClick(f->grdSkipped, Qt::Key_Space);
    QCOMPARE(offer.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(f->lblCounts->text(), QStringLiteral("将新增 2 条（收入 20 元，支出 50 元）；重复 0 条，跳过 0 条。"));
    QTest::mouseClick(f->cmdImport, Qt::LeftButton);
    QTRY_COMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes.at(0).text, QStringLiteral("导入完成：新增 2 条，重复 0 条，跳过 0 条。"));
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("2"));
}

void TstFrmImport::decimalCommaShownAndFlipped()
{
    FrmImport *f = openBill(fixturePath("bank_decimal_comma.csv"));
    QVERIFY(f->fraMapping->isVisibleTo(f));
    // The decimal comma is found from the amounts themselves and shown, with its reason, in
    // lblReadings.
    QCOMPARE(f->cboDecimal->currentText(), QStringLiteral("逗号（1.234,56）"));
    QVERIFY(f->lblReadings->text().contains("金额的小数点是逗号"));
    QCOMPARE(rowsOf(f->grdEntries), (QStringList{"Brot|12.5|2026-03-01 00:00:00||支出|", "Lohn|2500|2026-03-02 00:00:00||收入|"}));
    // Read with a point instead, both amounts fit no reading: bad rows.
    f->cboDecimal->setFocus();
    // Up moves from the comma reading to the point reading, the item above it in the list.
    QTest::keyClick(f->cboDecimal, Qt::Key_Up);
    QTRY_VERIFY(!f->busy());
    QCOMPARE(f->cboDecimal->currentText(), QStringLiteral("点（1,234.56）"));
    QVERIFY(f->lblReadings->text().contains("按您的选择"));
    QCOMPARE(rowsOf(f->grdEntries), QStringList{});
    QCOMPARE(rowsOf(f->grdSkipped), (QStringList{"2|无法识别的金额“-12,50”", "3|无法识别的金额“2.500,00”"}));
    QCOMPARE(f->cboDecimal->accessibleName(), QStringLiteral("金额的小数点"));
}

// The entries to add take the window's spare height: at its first size a
// bank statement with its column mapping still shows a dozen rows.
void TstFrmImport::previewFillsTheWindow()
{
    FrmImport *f = openBill(fixturePath("bank_semicolon.csv"));
    QVERIFY(f->fraMapping->isVisibleTo(f));
    // A short wait lets the layout settle before the sizes are measured.
    QTest::qWait(50);
    const int rowHeight = f->grdEntries->verticalHeader()->defaultSectionSize();
    // Whole rows only: the viewport's height divided by the default row height, rounded down by
    // integer division.
    const int shown = f->grdEntries->viewport()->height() / rowHeight;
    // The sizes are logged so that a failure shows how the window was laid out.
    qInfo("window %dx%d, entries %d px, %d rows of %d px; skipped %d px", f->width(), f->height(),
          f->grdEntries->viewport()->height(), shown, rowHeight, f->grdSkipped->height());
    QVERIFY2(shown >= 12, qPrintable(QStringLiteral("%1 rows show").arg(shown)));
}

void TstFrmImport::archiveAsksForItsPassword()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("bill.zip");
    QFile f(zip);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The archive's only member is the WeChat bill, encrypted with AES-256 under the right
    // password "123456".
    f.write(makeZip({{"微信支付账单.csv", fixture("wechat.csv")}}, ZipCipher::Aes256, "123456"));
    f.close();
    // A wrong password, asked again, then the right one.
    dialogs_->passwords = {"000000", "123456"};
    FrmImport *w = openBill(zip);
    // The first ask explains the password; the retry after the wrong one has its own wording.
    QCOMPARE(dialogs_->prompts, (QStringList{"这个压缩包有密码。请输入微信支付或支付宝发给你的解压密码：", "解压密码不对，请再输入一次。"}));
    QCOMPARE(rowsOf(w->grdEntries).size(), 6);
    // Password questions go through the dialogs and put no box on screen.
    QVERIFY(boxes_->boxes.isEmpty());
    // 取消 reads nothing and says so in the window, with no box.
    forms().unload(QString::fromUtf16(kFrmImport));
    flushDeletes();
    dialogs_->prompts.clear();
    w = openBill(zip);
    // After 取消 the password is not asked for again.
    QCOMPARE(dialogs_->prompts.size(), 1);
    QCOMPARE(rowsOf(w->grdEntries).size(), 0);
    QVERIFY(w->lblFormat->text().contains("压缩包没有打开"));
    QVERIFY(boxes_->boxes.isEmpty());
    QVERIFY(!w->cmdImport->isEnabled() || rowsOf(w->grdEntries).isEmpty());
}

void TstFrmImport::archiveOfSeveralBillsAsksWhichOne()
{
    QTemporaryDir tmp;
    // The Alipay bill is also written as a file of its own, so the member read from the archive
    // can be compared with it.
    const QString alipayName = QStringLiteral("支付宝交易明细(20260101-20260131).csv");
    QFile alone(tmp.filePath(alipayName));
    QVERIFY(alone.open(QIODevice::WriteOnly));
    alone.write(fixture("alipay_new.csv"));
    alone.close();
    const QString zip = tmp.filePath("bills.zip");
    QFile f(zip);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // logo.png is not offered in the list below; only the two bills are.
    f.write(makeZip({{"微信支付账单.csv", fixture("wechat.csv")}, {alipayName.toUtf8(), fixture("alipay_new.csv")},
                     {"logo.png", "not a bill"}}));
    f.close();
    // The same bill read alone, for comparison.
    const QStringList alipayRows = rowsOf(openBill(alone.fileName())->grdEntries);
    QVERIFY(!alipayRows.isEmpty());
    forms().unload(QString::fromUtf16(kFrmImport));
    flushDeletes();

    // The choice answers with the Alipay bill's name, as the user would.
    dialogs_->member = alipayName;
    FrmImport *w = openBill(zip);
    QCOMPARE(dialogs_->offered, (QList<QStringList>{{"微信支付账单.csv", alipayName}}));
    // The member read from the archive gives the same rows as the same bill read alone.
    QCOMPARE(rowsOf(w->grdEntries), alipayRows);
    QVERIFY(boxes_->boxes.isEmpty());

    // 取消 reads nothing and says so in the window, with no box.
    forms().unload(QString::fromUtf16(kFrmImport));
    flushDeletes();
    // No member now means the choice is cancelled; offered grows to two lists because every open
    // asks again.
    dialogs_->member.reset();
    w = openBill(zip);
    QCOMPARE(dialogs_->offered.size(), 2);
    QCOMPARE(rowsOf(w->grdEntries).size(), 0);
    QVERIFY(w->lblFormat->text().contains(QString::fromUtf16(texts::kArchiveCancelled)));
    QVERIFY(boxes_->boxes.isEmpty());
}

void TstFrmImport::cancelWritesNothing()
{
    QFile bill("big.csv");
    QVERIFY(bill.open(QIODevice::WriteOnly));
    // 20000 rows keep the import running long enough for 取消 to be clicked while it works.
    bill.write(wechatBill(20000, "x"));
    bill.close();
    FrmImport *f = openBill("big.csv");
    QCOMPARE(f->grdEntries->model()->rowCount(), 20000);
    QTest::mouseClick(f->cmdImport, Qt::LeftButton);
    // Right after the click the import is still working, and import is disabled so it cannot start
    // twice.
    QVERIFY(f->busy());
    QVERIFY(!f->cmdImport->isEnabled());
    QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    QTRY_COMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes.at(0).text, QString::fromUtf16(texts::kCancelled));
    // 取消 rolls the import back: the ledger holds nothing, and the box says it was cancelled.
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("0"));
    // The window stays with its preview, ready to try again.
    QVERIFY(forms().find(QString::fromUtf16(kFrmImport)));
    // The import button is enabled again after the cancel.
    QVERIFY(f->cmdImport->isEnabled());
}

void TstFrmImport::closingWhileImportingWritesNothing()
{
    QFile bill("big.csv");
    QVERIFY(bill.open(QIODevice::WriteOnly));
    bill.write(wechatBill(20000, "z"));
    bill.close();
    FrmImport *f = openBill("big.csv");
    QTest::mouseClick(f->cmdImport, Qt::LeftButton);
    QVERIFY(f->busy());
    // The window's close box: the import stops and rolls back.
    forms().frameOf(f)->close();
    flushDeletes();
    QVERIFY(!forms().find(QString::fromUtf16(kFrmImport)));
    // A short wait lets any late work of the stopped import run before the ledger is checked.
    QTest::qWait(50);
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("0"));
    // Closing says nothing: no box, unlike 取消.
    QVERIFY(boxes_->boxes.isEmpty());
}

void TstFrmImport::bigBillReadOffTheWindow()
{
    QFile bill("big.csv");
    QVERIFY(bill.open(QIODevice::WriteOnly));
    bill.write(wechatBill(100000, "y"));
    bill.close();
    // The menu is clicked directly rather than through openBill, which would wait for the read to
    // end.
    dialogs_->bill = "big.csv";
    clickMenu(main_->findChild<QAction *>("mnuImport"));
    auto *f = forms().find<FrmImport>(QString::fromUtf16(kFrmImport));
    // The menu click came back before the bill was read: the window shows
    // a busy bar and stays responsive meanwhile.
    QVERIFY(f->busy());
    // A maximum of 0 makes QProgressBar show a busy bar with no percentage.
    QCOMPARE(f->barProgress->maximum(), 0);
    // 100000 rows take long to read, so this wait runs up to 120 s.
    QTRY_VERIFY_WITH_TIMEOUT(!f->busy(), 120000);
    QCOMPARE(f->grdEntries->model()->rowCount(), 100000);
}

void TstFrmImport::exportFromMenu()
{
    // Both entries are exported, the 债务 one too, so the box counts 2.
    writeEntries(dir_->ledgerPath(), {{"早餐", 12.5, "2026-01-01 08:00:00", "楼下", "支出"},
                                      {"借出", 100, "2026-01-02 08:00:00", "", "债务"}});
    dialogs_->target = ExportTarget{dir_->path() + "/帐目.csv", ExportFormat::CsvGbk};
    clickMenu(main_->findChild<QAction *>("mnuExport"));
    QTRY_COMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes.at(0).text, QStringLiteral("导出完成：共 2 条帐目，已写入 %1。").arg(dir_->path() + "/帐目.csv"));
    QVERIFY(QFile::exists(dir_->path() + "/帐目.csv"));
    // Cancelling the save dialog writes nothing and says nothing.
    dialogs_->target.reset();
    // With the save dialog returning nullopt, nothing is written; after the short wait the box
    // count is still 1.
    clickMenu(main_->findChild<QAction *>("mnuExport"));
    QTest::qWait(50);
    QCOMPARE(boxes_->boxes.size(), 1);
}

// The export dialog's choice goes through the same check as every save:
// the ledger, chosen by a symlink to it, is refused with the reason, and
// the ledger is as it was.
void TstFrmImport::exportOntoTheLedgerRefused()
{
    writeEntries(dir_->ledgerPath(), {{"早餐", 12.5, "2026-01-01 08:00:00", "楼下", "支出"}});
    const QByteArray ledger = fileBytes(dir_->ledgerPath());
    const QString link = dir_->path() + "/帐目.csv";
    // The link makes the chosen target resolve to the ledger itself.
    QVERIFY(QFile::link(dir_->ledgerPath(), link));
    dialogs_->target = ExportTarget{link, ExportFormat::CsvUtf8};
    clickMenu(main_->findChild<QAction *>("mnuExport"));
    QTRY_COMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes.at(0).text,
             QStringLiteral("不能写入 %1：它就是正在使用的帐本，写入会替换帐本。请另选一个文件。").arg(link));
    QCOMPARE(boxes_->boxes.at(0).title, QStringLiteral("欢迎使用Velmora's Books"));
    // The ledger's bytes are unchanged, and the link is still a symlink rather than a file written
    // in its place.
    QCOMPARE(fileBytes(dir_->ledgerPath()), ledger);
    QVERIFY(QFileInfo(link).isSymLink());
}

// A title another tool left with bytes that are no UTF-8 is written with
// U+FFFD, and the result box names its entry.
void TstFrmImport::exportNamesRepairedEntries()
{
    writeEntries(dir_->ledgerPath(), {{"早餐", 12.5, "2026-01-01 08:00:00", "楼下", "支出"}});
    // The title is written as a raw blob through SQL, so its bytes reach the ledger without being
    // checked as text.
    execFile(dir_->ledgerPath(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel)"
                                 " values (x'E697A9FF', 3, '2026-01-02 08:00:00', '', '支出')");
    const QString out = dir_->path() + "/帐目.csv";
    dialogs_->target = ExportTarget{out, ExportFormat::CsvUtf8};
    clickMenu(main_->findChild<QAction *>("mnuExport"));
    QTRY_COMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes.at(0).text, QStringLiteral("导出完成：共 2 条帐目，已写入 %1。\n"
                                                      "编号为 2 的帐目含有空字符或无法识别的字节，导出时已换成“\uFFFD”。")
                                           .arg(out));
    // EF BF BD is U+FFFD in UTF-8, written in the title of entry 2.
    QVERIFY(fileBytes(out).contains("2,早\xEF\xBF\xBD,3,"));
}

void TstFrmImport::importThenUndo()
{
    // One entry written before the import shows that undo removes only what the import added.
    execFile(dir_->ledgerPath(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel)"
                                 " values('手记',1,'2026-01-01 00:00:00','家','支出')");
    const auto before = queryFile(dir_->ledgerPath(), "select * from BK_Books order by ID");
    FrmImport *f = openBill(fixturePath("wechat.csv"));
    QTest::mouseClick(f->cmdImport, Qt::LeftButton);
    QTRY_COMPARE(boxes_->boxes.size(), 1);
    // 7 is the 1 entry that was there plus the 6 imported.
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("7"));
    flushDeletes();

    AnsweringConfirmations answers;
    QAction *undo = main_->findChild<QAction *>("mnuUndo");
    // answer is still false, so the confirmation is refused and nothing changes: no deletion and
    // no new box.
    undo->trigger(); // 取消
    QCOMPARE(answers.asked, QStringList{"撤销这次导入将删除 6 条帐目，要继续吗？"});
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("7"));
    QCOMPARE(boxes_->boxes.size(), 1);

    answers.answer = true;
    undo->trigger();
    QCOMPARE(boxes_->boxes.size(), 2);
    QCOMPARE(boxes_->boxes.at(1).text, QStringLiteral("已撤销这次导入：删除了 6 条帐目。"));
    // Every row, the earlier entry included, is exactly as it was before the import.
    QCOMPARE(queryFile(dir_->ledgerPath(), "select * from BK_Books order by ID"), before);
}

void TstFrmImport::importRefusedWithoutItsRecord()
{
    // A damaged journal where this ledger's would be.
    const QString journal = journal::journalPathFor(dir_->ledgerPath());
    QVERIFY(QDir().mkpath(QFileInfo(journal).path()));
    QFile damaged(journal);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' are no journal, so this import cannot be recorded.
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();

    FrmImport *f = openBill(fixturePath("wechat.csv"));
    QTest::mouseClick(f->cmdImport, Qt::LeftButton);
    QTRY_COMPARE(boxes_->boxes.size(), 1);
    // Without its undo record the import is refused and writes no entry.
    QVERIFY2(boxes_->boxes.at(0).text.startsWith("没有导入：无法把这次导入写入撤销记录"), qPrintable(boxes_->boxes.at(0).text));
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("0"));
}

void TstFrmImport::importUndoneFromItsRecord()
{
    // The recycle bin is registered here only, for this test, with its real form.
    forms().registerForm(formName(kFrmRecycleBin), Forms::Kind::MdiChild, [] { return new FrmRecycleBin; });
    FrmImport *f = openBill(fixturePath("wechat.csv"));
    QTest::mouseClick(f->cmdImport, Qt::LeftButton);
    QTRY_COMPARE(boxes_->boxes.size(), 1);
    flushDeletes();

    main_->findChild<QAction *>("mnuRecycleBin")->trigger();
    QWidget *bin = forms().find(formName(kFrmRecycleBin));
    QVERIFY(bin);
    auto *imports = bin->findChild<QTreeWidget *>("importList");
    QCOMPARE(imports->topLevelItemCount(), 1);
    QTreeWidgetItem *row = imports->topLevelItem(0);
    // The import list shows the bill's path in column 1, the entries added in column 3, and an
    // empty status in column 4 until the import is undone.
    QCOMPARE(row->text(1), fixturePath("wechat.csv"));
    QCOMPARE(row->text(3), QString("6"));
    QCOMPARE(row->text(4), QString());

    AnsweringConfirmations answers;
    answers.answer = true;
    imports->setCurrentItem(row);
    // Undo acts on the current row of the import list.
    QTest::mouseClick(bin->findChild<QPushButton *>("cmdUndoImport"), Qt::LeftButton);
    QCOMPARE(answers.asked, QStringList{"撤销这次导入将删除 6 条帐目，要继续吗？"});
    QCOMPARE(boxes_->boxes.size(), 2);
    QCOMPARE(boxes_->boxes.at(1).text, QStringLiteral("已撤销这次导入：删除了 6 条帐目。"));
    QCOMPARE(ledgerCount(dir_->ledgerPath()), QString("0"));
    // The row stays in the list, its status now 已撤销.
    QCOMPARE(imports->topLevelItem(0)->text(4), QString("已撤销"));
}

QTEST_MAIN(TstFrmImport)
#include "tst_frmimport.moc"
