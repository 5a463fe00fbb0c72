// The import window at work: reading a bill off the user-interface thread,
// showing the plan, the user's corrections, and the import itself.
#include "frmimport.h"

#include "previewmodels.h"
#include "transferdialogs.h"
#include "transfer/textsource.h"
#include "transfer/transfertexts.h"

#include "data/numbertext.h"
#include "journal/importrecord.h"
#include "platform/messagebox.h"
#include "platform/widgets/forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <memory>

namespace velmora::transfer {
namespace {

// Turns a UTF-16 literal from `texts` into a `QString`.
QString t(const char16_t *s) { return QString::fromUtf16(s); }

// Shows `text` in a message box with the outcome title and no icon.
void outcomeBox(const QString &text) { msgBox(text, t(texts::kOutcomeTitle), MsgIcon::None); }

// A column choice: the combo's entries are "（无）" and then the columns.
int columnChoice(const QComboBox *c) { return c->currentIndex() - 1; }

// The combo lists "（无）", then the columns numbered from 1; a `chosen` of -1 selects "（无）". For
// header {日期, 金额} with `chosen` 1, the items are "（无）", "1：日期", "2：金额" and index 2 is selected.
// `columnChoice` undoes the shift.
void fillColumns(QComboBox *c, const QStringList &header, int chosen)
{
    c->clear();
    c->addItem(QStringLiteral("（无）"));
    for (int i = 0; i < header.size(); ++i)
        c->addItem(QStringLiteral("%1：%2").arg(i + 1).arg(header.at(i)));
    c->setCurrentIndex(chosen + 1);
}

} // namespace

// Clearing `bytes_` makes the worker read the file from disk. Resetting `options_` drops the
// previous bill's mapping, password, archive member and date order.
void FrmImport::openFile(const QString &path)
{
    path_ = path;
    bytes_.clear();
    options_ = ReadOptions();
    startReading();
}

// Importing is offered only when idle with a ready plan. The mapping and QIF groups are disabled
// while busy, so no new read can start during a read or an import.
void FrmImport::setState(State s)
{
    state_ = s;
    cmdImport->setEnabled(s == State::Idle && ready_);
    fraMapping->setEnabled(s == State::Idle);
    fraQif->setEnabled(s == State::Idle);
    if (s == State::Reading) {
        barProgress->setRange(0, 0); // no measure of a parse: a busy bar
    } else if (s == State::Importing) {
        // With nothing to add, a range of 0 to 0 would turn the bar into a busy bar; a maximum of
        // at least 1 keeps it measured.
        barProgress->setRange(0, int(std::max<qsizetype>(prepared_.plan.toAdd.size(), 1)));
        barProgress->setValue(0);
    } else {
        barProgress->setRange(0, 1);
        // When idle, the bar is full if a plan is ready and empty otherwise.
        barProgress->setValue(ready_ ? 1 : 0);
    }
}

// Each read gets a new generation, so `readDone` drops any earlier read that finishes late. The
// members are copied into locals so that the worker touches no window state. When `bytes_` is
// already known, as after a mapping change or a password, the worker works on those bytes and does
// not read the file again.
void FrmImport::startReading()
{
    const int generation = ++generation_;
    ready_ = false;
    setState(State::Reading);
    lblCounts->setText(QStringLiteral("正在读取 %1 …").arg(QDir::toNativeSeparators(path_)));
    const QString path = path_;
    const QByteArray known = bytes_;
    const ReadOptions options = options_;
    const QString ledger = ledgerPathOfProgram();
    track(QThread::create([this, generation, path, known, options, ledger] {
        QByteArray bytes = known;
        PreparedImport prepared;
        if (bytes.isEmpty()) {
            FileBytes file = readBillFile(path);
            bytes = std::move(file.bytes);
            prepared.error = file.error;
        }
        // After a read error `prepared` holds only that error, and no preparation runs.
        if (prepared.error.isEmpty())
            prepared = prepareImport(bytes, ledger, options);
        // The result is wrapped so that the queued lambda carries only a pointer when it is
        // copied.
        auto result = std::make_shared<PreparedImport>(std::move(prepared));
        // The lambda is queued to this window's thread with the window as its context.
        QMetaObject::invokeMethod(
            this, [this, generation, bytes, result] { readDone(generation, bytes, *result); }, Qt::QueuedConnection);
    }));
}

void FrmImport::readDone(int generation, const QByteArray &bytes, const PreparedImport &prepared)
{
    if (generation != generation_)
        return; // a later read replaced this one
    // The bytes are kept so that later re-reads (password, member, corrections) skip the disk.
    bytes_ = bytes;
    prepared_ = prepared;
    ready_ = prepared.error.isEmpty();
    // Set to idle before any dialog; `startReading` then moves the state back to `Reading`.
    setState(State::Idle);
    // A bill archive asks before it is read: its password (again, when the
    // last one was wrong), or which of its bills. 取消 reads nothing.
    const ArchiveNeed need = prepared.read.need;
    if (need == ArchiveNeed::Password || need == ArchiveNeed::OtherPassword) {
        // The dialog is given `prepared.error`, which can say that the last password was wrong;
        // the new password is tried on the same kept bytes.
        const auto password = transferDialogs().archivePassword(this, prepared.error);
        if (password) {
            options_.password = *password;
            startReading();
            return;
        }
        // A cancelled archive is shown only in `lblFormat`: no message box follows, because `need`
        // is not `Nothing`.
        prepared_.error = t(texts::kArchiveCancelled);
    } else if (need == ArchiveNeed::Member) {
        const auto member = transferDialogs().archiveMember(this, prepared.read.members);
        if (member) {
            options_.member = *member;
            startReading();
            return;
        }
        prepared_.error = t(texts::kArchiveCancelled);
    }
    showPrepared();
    // A message box is shown only for failures that have nothing to do with an archive.
    if (!ready_ && need == ArchiveNeed::Nothing)
        msgBox(prepared.error, t(texts::kOutcomeTitle), MsgIcon::None);
}

// `lblFormat` shows one of three things: the prompt (no path), the error, or format and encoding.
// Both grids are emptied unless a plan is ready. The mapping group appears only for delimited
// text, and the QIF group only for a QIF file that has been read.
void FrmImport::showPrepared()
{
    const Bill &bill = prepared_.read.bill;
    const ImportPlan &plan = prepared_.plan;
    if (path_.isEmpty()) {
        lblFormat->setText(QStringLiteral("请选择要导入的帐单文件。"));
    } else if (!prepared_.error.isEmpty()) {
        lblFormat->setText(QStringLiteral("文件：%1\n%2").arg(QDir::toNativeSeparators(path_), prepared_.error));
    } else {
        lblFormat->setText(QStringLiteral("文件：%1\n格式：%2　　编码：%3")
                               .arg(QDir::toNativeSeparators(path_), formatName(bill), bill.encoding));
    }
    lblSummary->setText(bill.summary.join(u'\n'));
    lblSummary->setVisible(!bill.summary.isEmpty());
    entries_->setRows(ready_ ? plan.toAdd : BillRows());
    skipped_->setRows(ready_ ? plan.skipped : QList<SkippedRow>());
    grdEntries->resizeColumnsToContents();
    // Only the skipped grid's first column is fitted, because its last column stretches.
    grdSkipped->resizeColumnToContents(0);
    showCounts();
    fraMapping->setVisible(bill.format == BillFormat::Delimited);
    if (bill.format == BillFormat::Delimited)
        showMapping();
    fraQif->setVisible(bill.format == BillFormat::Qif && ready_);
    if (bill.format == BillFormat::Qif) {
        const bool dayFirst = bill.dateOrder == DateOrder::DayFirst;
        const QSignalBlocker quiet(chkDayFirst);
        chkDayFirst->setChecked(dayFirst);
        QString why;
        // The user's choice is named first. Otherwise the label gives the evidence that decided
        // the order, or says the file held none.
        if (options_.qifDateOrder)
            why = QStringLiteral("按您的选择");
        else if (bill.dateOrderAmbiguous)
            why = QStringLiteral("文件中没有能判定日、月顺序的日期，按 月/日/年 读取；如有不对请改选");
        else
            why = dayFirst ? QStringLiteral("文件中有第一个数大于 12 的日期") : QStringLiteral("文件中有第二个数大于 12 的日期");
        lblQifOrder->setText(QStringLiteral("日期按 %1 读取（%2）。").arg(dayFirst ? QStringLiteral("日/月/年") : QStringLiteral("月/日/年"), why));
    }
}

// The totals are the plan's own totals plus the skipped rows the user chose to add; a chosen row
// moves from skipped to added. With 10 to add, 2 other skips, 3 possible duplicates and 1 chosen,
// the label reads 11 to add and 4 skipped. A chosen row of any kind other than income or expense
// adds to neither sum.
void FrmImport::showCounts()
{
    if (!ready_) {
        lblCounts->clear();
        return;
    }
    const ImportPlan &plan = prepared_.plan;
    double income = plan.income, expense = plan.expense;
    const QList<BillRow> chosen = skipped_->chosen();
    for (const BillRow &r : chosen) {
        if (r.entry.kind == QStringView(data::kKindIncome))
            income += r.entry.amount;
        else if (r.entry.kind == QStringView(data::kKindExpense))
            expense += r.entry.amount;
    }
    lblCounts->setText(QStringLiteral("将新增 %1 条（收入 %2 元，支出 %3 元）；重复 %4 条，跳过 %5 条。")
                           .arg(plan.toAdd.size() + chosen.size())
                           .arg(data::numberText(income), data::numberText(expense))
                           .arg(plan.duplicates)
                           .arg(plan.skippedOther + plan.possible - chosen.size()));
}

void FrmImport::showMapping()
{
    // Every combo's signals are blocked while it is refilled, so showing the mapping does not
    // start another read.
    const ColumnMapping &m = prepared_.read.mapping;
    const QStringList &h = prepared_.read.table.header;
    const QList<std::pair<QComboBox *, int>> columns{{cboDate, m.date},   {cboAmount, m.amount}, {cboIncome, m.income},
                                                     {cboExpense, m.expense}, {cboTitle, m.title}, {cboPlace, m.place},
                                                     {cboKind, m.kind}};
    for (const auto &[c, chosen] : columns) {
        const QSignalBlocker quiet(c);
        fillColumns(c, h, chosen);
    }
    const QSignalBlocker quiet1(cboSign), quiet2(cboDateOrder), quiet3(cboDecimal);
    cboSign->setCurrentIndex(int(m.sign));
    cboDateOrder->setCurrentIndex(int(m.dateOrder));
    cboDecimal->setCurrentIndex(int(m.decimal));
    lblReadings->setText(readingsText(m));
    // For example, with separate columns the income and expense combos are enabled and the amount
    // combo is not; the kind combo is enabled only for the kind-column rule.
    cboAmount->setEnabled(m.sign != SignRule::SeparateColumns);
    cboIncome->setEnabled(m.sign == SignRule::SeparateColumns);
    cboExpense->setEnabled(m.sign == SignRule::SeparateColumns);
    cboKind->setEnabled(m.sign == SignRule::KindColumn);
}

// Every column choice and the sign rule are taken from the combos. Date order and decimal mark are
// taken only when the user picked that combo, and are then marked as the user's; otherwise the
// prepared mapping's value and source stay. The format is pinned to delimited text and the kept
// bytes are read again.
void FrmImport::mappingChanged(Reading chosen)
{
    ColumnMapping m = prepared_.read.mapping;
    m.date = columnChoice(cboDate);
    m.amount = columnChoice(cboAmount);
    m.income = columnChoice(cboIncome);
    m.expense = columnChoice(cboExpense);
    m.title = columnChoice(cboTitle);
    m.place = columnChoice(cboPlace);
    m.kind = columnChoice(cboKind);
    m.sign = SignRule(cboSign->currentIndex());
    if (chosen == Reading::DateOrder) {
        m.dateOrder = DateOrder(cboDateOrder->currentIndex());
        m.dateOrderSource = ChoiceSource::User;
    }
    if (chosen == Reading::Decimal) {
        m.decimal = DecimalMark(cboDecimal->currentIndex());
        m.decimalSource = ChoiceSource::User;
    }
    options_.format = BillFormat::Delimited;
    options_.mapping = m;
    startReading();
}

void FrmImport::dayFirstToggled(bool on)
{
    // Pins the QIF format with the chosen order and reads the kept bytes again.
    options_.format = BillFormat::Qif;
    options_.qifDateOrder = on ? DateOrder::DayFirst : DateOrder::MonthFirst;
    startReading();
}

void FrmImport::cmdImport_Click()
{
    // A second click or an unready plan does nothing.
    if (state_ != State::Idle || !ready_)
        return;
    // Clears a cancel left over from an earlier import.
    cancel_ = false;
    setState(State::Importing);
    const QList<BillRow> chosen = skipped_->chosen();
    lblCounts->setText(QStringLiteral("正在写入 %1 条帐目……").arg(prepared_.plan.toAdd.size() + chosen.size()));
    // The worker gets its own constant copy of the plan, so later changes to `prepared_` cannot
    // reach it.
    auto prepared = std::make_shared<const PreparedImport>(prepared_);
    const QString ledger = ledgerPathOfProgram();
    // The import keeps its record in the undo journal, in its own
    // transaction; without the record it is refused.
    const QString file = path_, format = formatName(prepared_.read.bill.format);
    const CommitRecorder recorder{
        [ledger](const data::SqliteDb &db) { return journal::attachForImport(db, ledger); },
        [file, format](const data::SqliteDb &db, int added) { return journal::recordImport(db, file, format, added); }};
    track(QThread::create([this, prepared, ledger, chosen, recorder] {
        // Each report is queued to the window's thread. The callback returns false once `cancel_`
        // is set, by 取消, closing or the destructor.
        const ImportOutcome outcome = runImport(*prepared, ledger, [this](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(this, [this, done, total] { importProgress(done, total); }, Qt::QueuedConnection);
            return !cancel_.load();
        }, chosen, recorder);
        QMetaObject::invokeMethod(this, [this, outcome] { importDone(outcome); }, Qt::QueuedConnection);
    }));
}

void FrmImport::importProgress(qint64 done, qint64 total)
{
    // A report that arrives after the state has left `Importing` is ignored.
    if (state_ != State::Importing)
        return;
    // The maximum is taken from the reported total, and is at least 1.
    barProgress->setMaximum(int(std::max<qint64>(total, 1)));
    barProgress->setValue(int(done));
}

void FrmImport::importDone(const ImportOutcome &outcome)
{
    // The three outcomes all return to idle first: a cancel shows its text twice (label and box),
    // an error brings back the plan view and its box, and a success reports, then unloads the
    // ledger views and this window.
    setState(State::Idle);
    if (outcome.cancelled) {
        lblCounts->setText(t(texts::kCancelled));
        outcomeBox(t(texts::kCancelled));
        return;
    }
    if (!outcome.error.isEmpty()) {
        showPrepared();
        outcomeBox(outcome.error);
        return;
    }
    outcomeBox(outcomeText(outcome));
    // The views that show totals over the ledger query afresh when next shown.
    forms().unload(QStringLiteral("frmBooks"));
    forms().unload(QStringLiteral("frmStats"));
    forms().unload(t(kFrmImport));
}

void FrmImport::cmdCancel_Click()
{
    // During an import the window only flags the cancel and stays open until `importDone`;
    // otherwise 取消 closes the window.
    if (state_ == State::Importing) {
        cancel_ = true;
        return;
    }
    forms().unload(t(kFrmImport));
}

} // namespace velmora::transfer
