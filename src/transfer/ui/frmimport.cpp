// The import window's controls.
#include "frmimport.h"

#include "previewmodels.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QThread>

namespace velmora::transfer {
namespace {

// Builds a table view that cannot be edited and selects whole rows; the view is owned by `parent`.
// Row height is the font's line height plus 6 pixels, so a 14-pixel font gives 20-pixel rows.
QTableView *grid(QWidget *parent, QAbstractItemModel *model, const QString &name)
{
    auto *v = new QTableView(parent);
    v->setObjectName(name);
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->horizontalHeader()->setStretchLastSection(true);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    return v;
}

// The combo is made without a parent and gets one when a layout inside `fraMapping` takes it. Its
// accessible name also serves as its form label in `buildMapping`.
QComboBox *combo(const QString &name, const QString &label)
{
    auto *c = new QComboBox;
    c->setObjectName(name);
    c->setAccessibleName(label);
    return c;
}

} // namespace

// The models are made first because the grids are built over them. The last step, `showPrepared`,
// runs once every widget exists; with `path_` still empty it only asks the user to choose a file.
FrmImport::FrmImport()
{
    setWindowTitle(QStringLiteral("导入帐单"));
    entries_ = new EntryPreviewModel(this);
    skipped_ = new SkippedModel(this);
    // Ticking a skipped row changes only the totals in `lblCounts`, so nothing is read again.
    connect(skipped_, &SkippedModel::chosenChanged, this, [this] { showCounts(); });

    lblFormat = new QLabel(this);
    lblFormat->setObjectName(QStringLiteral("lblFormat"));
    // Plain text, so a path or bill text holding markup-like characters is shown as it stands.
    lblFormat->setTextFormat(Qt::PlainText);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextFormat(Qt::PlainText);
    lblSummary->setWordWrap(true);

    // Must run before `fraMapping` is added to the top layout below, since it creates
    // `fraMapping`.
    buildMapping();

    fraQif = new QGroupBox(QStringLiteral("QIF 日期"), this);
    fraQif->setObjectName(QStringLiteral("fraQif"));
    lblQifOrder = new QLabel(fraQif);
    lblQifOrder->setObjectName(QStringLiteral("lblQifOrder"));
    lblQifOrder->setWordWrap(true);
    chkDayFirst = new QCheckBox(QStringLiteral("日期为 日/月/年"), fraQif);
    chkDayFirst->setObjectName(QStringLiteral("chkDayFirst"));
    chkDayFirst->setAccessibleName(chkDayFirst->text());
    // Giving the layout `fraQif` makes the group box the parent of the label and the check box.
    auto *qifRow = new QHBoxLayout(fraQif);
    qifRow->addWidget(lblQifOrder, 1);
    qifRow->addWidget(chkDayFirst);

    auto *lblEntries = new QLabel(QStringLiteral("将新增的帐目："), this);
    grdEntries = grid(this, entries_, QStringLiteral("grdEntries"));
    grdEntries->setAccessibleName(lblEntries->text());
    auto *lblSkipped = new QLabel(QStringLiteral("不导入的行及原因："), this);
    grdSkipped = grid(this, skipped_, QStringLiteral("grdSkipped"));
    grdSkipped->setAccessibleName(lblSkipped->text());

    lblCounts = new QLabel(this);
    lblCounts->setObjectName(QStringLiteral("lblCounts"));
    barProgress = new QProgressBar(this);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    barProgress->setAccessibleName(QStringLiteral("进度"));
    cmdImport = new QPushButton(QStringLiteral("导入"), this);
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(barProgress, 1);
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdCancel);

    auto *lists = new QVBoxLayout;
    lists->addWidget(lblEntries);
    // Stretch 3 against 1: the entries grid gets three times the spare height that the skipped
    // grid gets.
    lists->addWidget(grdEntries, 3);
    lists->addWidget(lblSkipped);
    lists->addWidget(grdSkipped, 1);

    auto *top = new QVBoxLayout(this);
    top->addWidget(lblFormat);
    top->addWidget(lblSummary);
    top->addWidget(fraMapping);
    top->addWidget(fraQif);
    top->addLayout(lists, 1);
    top->addWidget(lblCounts);
    top->addLayout(buttons);

    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // `toggled` also fires on `setChecked`; `showPrepared` blocks this box's signals when it sets
    // it, so only the user's clicks start another read.
    connect(chkDayFirst, &QCheckBox::toggled, this, [this](bool on) { dayFirstToggled(on); });
    showPrepared();
}

// The seven column combos are filled later by `showMapping`. The other three have fixed items
// whose order must follow their enums, because `showMapping` and `mappingChanged` convert between
// item index and enum value directly.
void FrmImport::buildMapping()
{
    fraMapping = new QGroupBox(QStringLiteral("列的对应"), this);
    fraMapping->setObjectName(QStringLiteral("fraMapping"));
    cboDate = combo(QStringLiteral("cboDate"), QStringLiteral("日期列"));
    cboAmount = combo(QStringLiteral("cboAmount"), QStringLiteral("金额列"));
    cboIncome = combo(QStringLiteral("cboIncome"), QStringLiteral("收入列"));
    cboExpense = combo(QStringLiteral("cboExpense"), QStringLiteral("支出列"));
    cboTitle = combo(QStringLiteral("cboTitle"), QStringLiteral("名称列"));
    cboPlace = combo(QStringLiteral("cboPlace"), QStringLiteral("地点列"));
    cboKind = combo(QStringLiteral("cboKind"), QStringLiteral("收支列"));
    cboSign = combo(QStringLiteral("cboSign"), QStringLiteral("收入与支出的区分"));
    // The item order must match `SignRule`'s values, since the index is cast to and from
    // `SignRule`.
    cboSign->addItems({QStringLiteral("金额为负是支出"), QStringLiteral("金额为正是支出"),
                       QStringLiteral("收入、支出分两列"), QStringLiteral("按收支列的文字（含“收入”或“贷”为收入）")});
    cboDateOrder = combo(QStringLiteral("cboDateOrder"), QStringLiteral("日期顺序"));
    // The order must match `DateOrder`'s values.
    cboDateOrder->addItems({QStringLiteral("年 月 日"), QStringLiteral("月/日/年"), QStringLiteral("日/月/年")});
    cboDecimal = combo(QStringLiteral("cboDecimal"), QStringLiteral("金额的小数点"));
    // The order must match `DecimalMark`'s values.
    cboDecimal->addItems({QStringLiteral("点（1,234.56）"), QStringLiteral("逗号（1.234,56）")});
    lblReadings = new QLabel(fraMapping);
    lblReadings->setObjectName(QStringLiteral("lblReadings"));
    lblReadings->setWordWrap(true);

    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    // Each label is the combo's accessible name followed by a full-width colon.
    left->addRow(cboDate->accessibleName() + u'：', cboDate);
    left->addRow(cboDateOrder->accessibleName() + u'：', cboDateOrder);
    left->addRow(cboDecimal->accessibleName() + u'：', cboDecimal);
    left->addRow(cboTitle->accessibleName() + u'：', cboTitle);
    left->addRow(cboPlace->accessibleName() + u'：', cboPlace);
    right->addRow(cboSign->accessibleName() + u'：', cboSign);
    right->addRow(cboAmount->accessibleName() + u'：', cboAmount);
    right->addRow(cboIncome->accessibleName() + u'：', cboIncome);
    right->addRow(cboExpense->accessibleName() + u'：', cboExpense);
    right->addRow(cboKind->accessibleName() + u'：', cboKind);
    auto *column = new QVBoxLayout(fraMapping);
    auto *row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    column->addLayout(row);
    column->addWidget(lblReadings);

    // `activated` fires only on the user's picks, not on `setCurrentIndex`, and it fires even when
    // the same item is picked again, which starts another read.
    for (QComboBox *c : {cboDate, cboAmount, cboIncome, cboExpense, cboTitle, cboPlace, cboKind, cboSign})
        connect(c, &QComboBox::activated, this, [this] { mappingChanged(); });
    // The user's word on the readings holds until another bill is opened.
    connect(cboDateOrder, &QComboBox::activated, this, [this] { mappingChanged(Reading::DateOrder); });
    // Only the reading the user picked is passed on, so only that one is marked as the user's
    // choice.
    connect(cboDecimal, &QComboBox::activated, this, [this] { mappingChanged(Reading::Decimal); });
}

// Setting `cancel_` makes the import's progress callback return false. A thread still listed here
// has not had its `finished` handler run, and that handler will not run once the window is gone,
// so it is deleted here after the wait.
FrmImport::~FrmImport()
{
    // A running import rolls back; a running read is waited for, so that
    // nothing reaches a window that is gone.
    cancel_ = true;
    for (QThread *t : std::as_const(threads_)) {
        t->wait();
        delete t;
    }
}

// The window opens at 880 by 600 unless resized.
QSize FrmImport::sizeHint() const { return {880, 600}; }

void FrmImport::closeEvent(QCloseEvent *e)
{
    // During a read nothing is flagged: the read runs to its end, and its queued result has this
    // window as its context.
    if (state_ == State::Importing) {
        // Closing asks for the same as "取消": nothing is written.
        cancel_ = true;
    }
    // The default handler accepts the close.
    QWidget::closeEvent(e);
}

// The thread is listed before it starts, so the destructor can wait for it. `finished` is emitted
// on the worker thread, but its handler runs queued on this window's thread, so `threads_` is only
// ever touched there.
void FrmImport::track(QThread *thread)
{
    threads_ << thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        threads_.removeOne(thread);
        thread->deleteLater();
    });
    // Started only after the connection is made, so a short thread cannot finish before `finished`
    // is connected.
    thread->start();
}

} // namespace velmora::transfer
