// The browser's find bar: opening and closing it, and narrowing the view's
// rows as the user types.
#include "frmbooks.h"

#include "booksview.h"
#include "bookstexts.h"
#include "findbar.h"
#include "findjob.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/flexgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace velmora {
namespace {

using namespace browser;

// The pause after the last keystroke before the rows follow it.
constexpr int kTypingPauseMs = 200;
constexpr char kDateTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

} // namespace

void FrmBooks::createFindBar()
{
    findBar_ = new FindBar(this);
    findBar_->hide();
    chainTabOrder(tabOrder());
    findJob_ = new FindJob(this);
    findTimer_ = new QTimer(this);
    findTimer_->setObjectName(QStringLiteral("findPause"));
    findTimer_->setSingleShot(true);
    findTimer_->setInterval(kTypingPauseMs);

    // The main window's 查找… and Ctrl+F reach the bar through this action.
    auto *find = new QAction(this);
    find->setObjectName(QStringLiteral("actFind"));
    connect(find, &QAction::triggered, this, [this] { showFindBar(); });

    connect(findBar_, &FindBar::closeRequested, this, [this] { closeFindBar(); });
    // A keystroke ends the search still running at once; the next starts
    // after the pause.
    connect(findBar_, &FindBar::edited, this, [this] {
        findJob_->cancel();
        findTimer_->start();
    });
    connect(findTimer_, &QTimer::timeout, this, [this] { applyFind(); });
    connect(findBar_, &FindBar::kindChosen, this, [this] { applyFind(); });
}

void FrmBooks::showFindBar()
{
    if (findBar_->isHidden()) {
        findBar_->show();
        layOut();
        applyFind();
    }
    findBar_->text->setFocus(Qt::ShortcutFocusReason);
    findBar_->text->selectAll();
}

void FrmBooks::closeFindBar()
{
    findTimer_->stop();
    findJob_->cancel();
    findScope_ = data::EntryFilter();
    findBar_->clearScope();
    const bool hadFocus = findBar_->isAncestorOf(QApplication::focusWidget());
    findBar_->hide();
    layOut();
    if (MSHFlexGrid1->showsSomeRows())
        MSHFlexGrid1->showAllRows();
    Label2->setText(viewFigure_);
    if (hadFocus)
        MSHFlexGrid1->setFocus(Qt::OtherFocusReason);
}

bool FrmBooks::findPending() const { return findTimer_->isActive() || findJob_->running(); }

void FrmBooks::viewShown()
{
    viewFigure_ = Label2->text();
    if (!findBar_->isHidden())
        applyFind();
}

void FrmBooks::applyFind()
{
    findTimer_->stop();
    bool amountValid = true;
    data::EntryFilter f = findBar_->filter(&amountValid);
    f.from = findScope_.from;
    f.to = findScope_.to;
    f.groupBy = findScope_.groupBy;
    f.group = findScope_.group;
    if (f.kinds.isEmpty())
        f.kinds = findScope_.kinds;
    if (f.isEmpty()) {
        findJob_->cancel();
        if (MSHFlexGrid1->showsSomeRows())
            MSHFlexGrid1->showAllRows();
        Label2->setText(viewFigure_);
        findBar_->showFound(MSHFlexGrid1->Rows() - 1, amountValid);
        return;
    }
    findJob_->start(MSHFlexGrid1->boundRows(), f, [this, amountValid](FindResult r) {
        const auto found = qsizetype(r.rows.size());
        MSHFlexGrid1->showRows(std::move(r.rows));
        // The net total of the rows on show, as the view's own figure
        // counts it; none found reads 0.
        Label2->setText(found > 0 ? figureText(r.total) : QStringLiteral("0"));
        findBar_->showFound(found, amountValid);
    });
}

void FrmBooks::showFiltered(const data::EntryFilter &filter)
{
    findBar_->showFilter(filter);
    findScope_ = data::EntryFilter();
    findScope_.from = filter.from;
    findScope_.to = filter.to;
    findScope_.groupBy = filter.groupBy;
    findScope_.group = filter.group;
    // One kind the bar's list holds is chosen there; any other choice stays
    // with the scope.
    if (filter.kinds.size() > 1 || (filter.kinds.size() == 1 && findBar_->kind->currentIndex() == 0))
        findScope_.kinds = filter.kinds;
    findBar_->show();
    layOut();

    const QString fmt = QString::fromLatin1(kDateTimeFormat);
    const QDateTime from = QDateTime::fromString(filter.from, fmt);
    const QDateTime to = QDateTime::fromString(filter.to, fmt);
    if (filter.kinds == QStringList{QString::fromUtf16(data::kKindDebt)}) {
        showView(kDebtsCaption);
    } else if (from.isValid() && to.isValid()) {
        DTPicker1->setValue(QDateTime(from.date(), QTime(0, 0)));
        DTPicker2->setValue(QDateTime(to.addSecs(-1).date(), QTime(0, 0)));
        showView(kRangeCaption);
    } else {
        showView(kAllCaption);
    }
    findBar_->text->setFocus(Qt::OtherFocusReason);
}

} // namespace velmora
