/*
 * Shows the undo journal's bin and the current ledger's import log in two tabs. Each row keeps its
 * journal sequence number in column 0's UserRole. Every button handler reads the selected numbers,
 * asks a journal function to act on the current ledger path, reports the outcome in a message box
 * and calls reload to rebuild both lists. After a successful restore or import undo, ledgerChanged
 * tells an open editor which entries changed and unloads the books and statistics forms.
 */
#include "frmrecyclebin.h"

#include "data/entryfields.h"
#include "entries/frmset.h"
#include "journal/bin.h"
#include "platform/appinfo.h"
#include "platform/messagebox.h"
#include "platform/widgets/confirmation.h"
#include "platform/widgets/forms.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {
namespace {

QString title() { return QString::fromUtf16(data::kOutcomeTitle); }

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(text);
    return b;
}

QString kindText(const QString &kind)
{
    // The journal kinds delete and update get their own words; any other kind is shown as an
    // undone import.
    return kind == u"delete" ? QStringLiteral("删除") : kind == u"update" ? QStringLiteral("修改") : QStringLiteral("撤销导入");
}

} // namespace

FrmRecycleBin::FrmRecycleBin(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("回收站"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("binList"));
    list_->setAccessibleName(QStringLiteral("回收站里的帐目"));
    list_->setRootIsDecorated(false);
    // Several rows may be selected, so restore and forget can act on many entries at once.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("日期"), QStringLiteral("地点"),
                            QStringLiteral("状态"), QStringLiteral("时间"), QStringLiteral("操作")});
    restore_ = button(this, "cmdRestore", QStringLiteral("恢复"));
    forget_ = button(this, "cmdForget", QStringLiteral("彻底删除"));
    empty_ = button(this, "cmdEmpty", QStringLiteral("清空回收站"));

    auto *binPage = new QWidget;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(restore_);
    buttons->addWidget(forget_);
    buttons->addStretch();
    buttons->addWidget(empty_);
    auto *binLayout = new QVBoxLayout(binPage);
    binLayout->addWidget(list_);
    binLayout->addLayout(buttons);

    imports_ = new QTreeWidget(this);
    imports_->setObjectName(QStringLiteral("importList"));
    imports_->setAccessibleName(QStringLiteral("导入记录"));
    imports_->setRootIsDecorated(false);
    imports_->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("文件"), QStringLiteral("格式"),
                               QStringLiteral("帐目数"), QStringLiteral("状态")});
    undoImport_ = button(this, "cmdUndoImport", QStringLiteral("撤销这次导入"));
    auto *importPage = new QWidget;
    auto *importButtons = new QHBoxLayout;
    importButtons->addWidget(undoImport_);
    importButtons->addStretch();
    auto *importLayout = new QVBoxLayout(importPage);
    importLayout->addWidget(imports_);
    importLayout->addLayout(importButtons);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setAccessibleName(QStringLiteral("回收站"));
    tabs_->addTab(binPage, QStringLiteral("回收站"));
    tabs_->addTab(importPage, QStringLiteral("导入记录"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    connect(undoImport_, &QPushButton::clicked, this, [this] { undoSelectedImport(); });

    connect(restore_, &QPushButton::clicked, this, [this] { restoreSelected(); });
    connect(forget_, &QPushButton::clicked, this, [this] { forgetSelected(); });
    connect(empty_, &QPushButton::clicked, this, [this] { emptyAll(); });
    // Filled at once, so the window opens showing the journal's current contents.
    reload();
}

void FrmRecycleBin::reload()
{
    list_->clear();
    QList<journal::BinItem> items;
    // On failure the bin list stays empty, and the import list keeps its previous rows because the
    // return comes before that list is cleared.
    if (const auto e = journal::binItems(journal::currentLedgerPath(), items); e.failed()) {
        msgBox(e.description, title(), MsgIcon::None);
        return;
    }
    for (const journal::BinItem &item : items) {
        const journal::EntryValues &e = item.entry;
        auto *row = new QTreeWidgetItem(list_, {e.title(), e.amount(), e.date(), e.place(), e.kind(), item.at,
                                                kindText(item.kind)});
        // The sequence number is what restore and forget pass to the journal.
        row->setData(0, Qt::UserRole, item.seq);
    }
    for (int c = 0; c < list_->columnCount(); ++c)
        list_->resizeColumnToContents(c);

    imports_->clear();
    QList<journal::ImportItem> imports;
    // A failed read of the imports is not reported; the tab simply stays empty.
    if (const auto e = journal::importItems(journal::currentLedgerPath(), imports); e.failed())
        return;
    for (const journal::ImportItem &item : imports) {
        auto *row = new QTreeWidgetItem(imports_, {item.at, item.file, item.format, QString::number(item.entries),
                                                   item.undone ? QStringLiteral("已撤销") : QString()});
        row->setData(0, Qt::UserRole, item.seq);
        // The undone flag is kept beside the number, so a second undo of the same import is
        // stopped before the journal is asked.
        row->setData(0, Qt::UserRole + 1, item.undone);
    }
    for (int c = 0; c < imports_->columnCount(); ++c)
        imports_->resizeColumnToContents(c);
}

void FrmRecycleBin::ledgerChanged(const QList<qint64> &touched)
{
    // An open editor learns which entries changed. The other two forms are closed, so they are
    // read afresh when opened again.
    if (auto *editor = qobject_cast<FrmSet *>(forms().find(formName(kFrmSet))))
        editor->entriesTakenBack(touched);
    forms().unload(formName(kFrmBooks));
    forms().unload(formName(kFrmStats));
}

void FrmRecycleBin::undoSelectedImport()
{
    QTreeWidgetItem *item = imports_->currentItem();
    // The current item counts only while it is still selected.
    if (!item || !item->isSelected() || item->data(0, Qt::UserRole + 1).toBool()) {
        msgBox(QStringLiteral("请先选中一次还没有撤销的导入。"), title(), MsgIcon::None);
        return;
    }
    const auto out = journal::undoImport(journal::currentLedgerPath(), item->data(0, Qt::UserRole).toLongLong(),
                                         [this](int count) { return confirmed(journal::undoImportQuestion(count), this); });
    if (out.result == journal::UndoOutcome::Result::Declined)
        return;
    msgBox(out.message, title(), MsgIcon::None);
    if (out.result == journal::UndoOutcome::Result::Done)
        ledgerChanged(out.touched);
    reload();
}

QList<qint64> FrmRecycleBin::selectedSeqs() const
{
    QList<qint64> seqs;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) // newest first, as listed
        if (QTreeWidgetItem *item = list_->topLevelItem(i); item->isSelected())
            seqs.append(item->data(0, Qt::UserRole).toLongLong());
    return seqs;
}

void FrmRecycleBin::restoreSelected()
{
    const QList<qint64> seqs = selectedSeqs();
    if (seqs.isEmpty()) {
        msgBox(QStringLiteral("请先选中要恢复的帐目。"), title(), MsgIcon::None);
        return;
    }
    // Restore asks for no confirmation. The outcome message is shown whatever the result.
    const auto out = journal::restoreFromBin(journal::currentLedgerPath(), seqs);
    msgBox(out.message, title(), MsgIcon::None);
    if (out.result == journal::UndoOutcome::Result::Done)
        ledgerChanged(out.touched);
    reload();
}

void FrmRecycleBin::forgetSelected()
{
    const QList<qint64> seqs = selectedSeqs();
    if (seqs.isEmpty()) {
        msgBox(QStringLiteral("请先选中要彻底删除的帐目。"), title(), MsgIcon::None);
        return;
    }
    if (!confirmed(QStringLiteral("彻底删除选中的 %1 条帐目后，它们将无法再恢复，要继续吗？").arg(seqs.size()), this))
        return;
    // After a failure the list is still reloaded, so it shows whatever the journal now holds.
    if (const auto e = journal::forget(journal::currentLedgerPath(), seqs); e.failed())
        msgBox(e.description, title(), MsgIcon::None);
    reload();
}

void FrmRecycleBin::emptyAll()
{
    // The count for the question is taken from the rows on screen. An empty list returns without
    // asking.
    const int count = list_->topLevelItemCount();
    if (count == 0)
        return;
    if (!confirmed(QStringLiteral("清空回收站后，其中的 %1 条帐目将无法再恢复，要继续吗？").arg(count), this))
        return;
    if (const auto e = journal::emptyBin(journal::currentLedgerPath()); e.failed())
        msgBox(e.description, title(), MsgIcon::None);
    reload();
}

void refreshRecycleBin()
{
    // Does nothing while the bin window is not open.
    if (auto *bin = qobject_cast<FrmRecycleBin *>(forms().find(formName(kFrmRecycleBin))))
        bin->reload();
}

} // namespace velmora
