/*
 * Builds the books browser: a framed bar holding two date pickers, headings and figure labels kept
 * in place by FigureRow, four view buttons over the bar, and the grid below. A button sets the
 * window title to a caption, which LoadBooksView turns back into a statement, and FormatBooksGrid
 * then marks expenses and writes the net total. formLoad sets both dates to today and fills the
 * balance. layOut places the bar, the grid and any open find bar on each resize, and a
 * double-click copies the current row into the entry editor.
 */
#include "frmbooks.h"

#include "bookslayout.h"
#include "bookstexts.h"
#include "figurerow.h"
#include "booksview.h"
#include "findbar.h"
#include "findjob.h"
#include "data/numbertext.h"
#include "platform/appinfo.h"
#include "platform/clock.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/flexgrid.h"
#include "platform/widgets/longtext.h"
#include "platform/widgets/twips.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {
namespace {

using namespace browser;

// The designed client size in twips, converted by sizeHint.
constexpr double kClientWidth = 15675;
constexpr double kClientHeight = 8775;

QString text(const char16_t *t) { return QString::fromUtf16(t); }

void place(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToPx(QRectF(left, top, width, height)));
}

// Every label sits 240 twips down the bar and is 375 twips high. An invalid colour keeps the
// palette's own text colour.
QLabel *label(QWidget *parent, const char *name, const QString &caption, const QString &family, bool bold,
              const QColor &colour, double left, double width)
{
    QLabel *l = makeLabel(parent, name, caption, twipsRect(left, 240, width, 375));
    QFont f(family);
    f.setPointSizeF(12);
    f.setBold(bold);
    l->setFont(f);
    if (colour.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
    }
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const char16_t *caption, double left, double width)
{
    return makeControl<QPushButton>(parent, name, twipsRect(left, 360, width, 375), text(caption));
}

DatePicker *picker(QWidget *parent, const char *name, const char16_t *accessible, double left)
{
    auto *d = makeControl<DatePicker>(parent, name, twipsRect(left, 240, 1455, 375), DatePicker::Shows::DateOnly);
    d->setAccessibleName(text(accessible));
    return d;
}

} // namespace

FrmBooks::FrmBooks(QWidget *parent) : QWidget(parent)
{
    createControls();
    createFindBar();
    resize(sizeHint());
}

FrmBooks::~FrmBooks()
{
    // The search thread reads the grid's rows: it ends before they go.
    findJob_->cancel();
}

QList<QWidget *> FrmBooks::tabOrder() const
{
    QList<QWidget *> order{MSHFlexGrid1, Command2, Command1, DTPicker1, DTPicker2, Command3, Command4};
    // The find bar's fields come last; while it is closed Tab passes them by.
    if (findBar_)
        order << findBar_->text << findBar_->kind << findBar_->amount << findBar_->close;
    return order;
}

QSize FrmBooks::sizeHint() const { return twipsToPx(kClientWidth, kClientHeight); }

void FrmBooks::createControls()
{
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The bar is 735 twips high, matching booksLayout's default bar height, and layOut keeps that
    // height.
    place(Picture1, 120, 120, 15855, 735);

    DTPicker1 = picker(Picture1, "DTPicker1", kStartDateName, 120);
    DTPicker2 = picker(Picture1, "DTPicker2", kEndDateName, 1680);
    const QString song = QStringLiteral("宋体"), verdana = QStringLiteral("Verdana");
    Label1 = label(Picture1, "Label1", text(kStatisticsHeading), song, true, QColor(), 7680, 1215);
    Label2 = label(Picture1, "Label2", QString(), verdana, false, QColor(255, 0, 0), 8880, 1215);
    Label3 = label(Picture1, "Label3", text(kBalanceHeading), song, true, QColor(), 9960, 1095);
    Label4 = label(Picture1, "Label4", QString(), verdana, false, QColor(255, 128, 0), 10680, 855);
    // FigureRow's parent is the bar, so it is deleted with the bar, and no pointer to it is kept.
    new FigureRow(Picture1, Label2, Label3, Label4);

    // The buttons belong to the form and lie over the bar.
    Command1 = button(this, "Command1", kRangeButton, 3480, 735);
    Command4 = button(this, "Command4", kTodayButton, 4320, 975);
    Command3 = button(this, "Command3", kAllButton, 5400, 975);
    Command2 = button(this, "Command2", kDebtsButton, 6480, 735);

    MSHFlexGrid1 = new FlexGrid(this);
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(text(kGridName));
    place(MSHFlexGrid1, 120, 960, 15855, 8055);

    // Tab indices: grid 0, Command2 4, Command1 5, pickers 6 and 7,
    // Command3 8, Command4 11 (the bar and the labels take no focus).
    chainTabOrder(tabOrder());

    connect(Command1, &QPushButton::clicked, this, [this] { showView(kRangeCaption); });
    connect(Command2, &QPushButton::clicked, this, [this] { showView(kDebtsCaption); });
    connect(Command3, &QPushButton::clicked, this, [this] { showView(kAllCaption); });
    connect(Command4, &QPushButton::clicked, this, [this] { showView(kTodayCaption); });
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, [this] { guarded([this] { openEntry(); }); });
}

void FrmBooks::showView(const char16_t *caption)
{
    guarded([&] {
        // The search thread reads the grid's rows, so it is stopped before the grid is rebound.
        findJob_->cancel();
        // The title must be set before LoadBooksView, because that reads the title back to choose
        // the statement.
        setWindowTitle(text(caption));
        LoadBooksView();
        FormatBooksGrid();
        viewShown();
    });
}

void FrmBooks::LoadBooksView()
{
    // viewStatement adds a day to the end picker's date, so the end day itself is included.
    const data::Statement st = viewStatement(windowTitle(), DTPicker1->Value().date(), DTPicker2->Value().date());
    loadView(*MSHFlexGrid1, st);
}

void FrmBooks::FormatBooksGrid()
{
    // An empty grid gives no total and leaves Label2 as it was.
    if (const auto total = formatGrid(*MSHFlexGrid1))
        Label2->setText(figureText(*total));
}

void FrmBooks::formLoad()
{
    // Both pickers start at today's midnight, so the range view first shows a single day.
    const QDateTime midnight(today(), QTime(0, 0));
    DTPicker1->setValue(midnight);
    DTPicker2->setValue(midnight);
    LoadBooksView();
    FormatBooksGrid();
    // With neither income nor expense in the ledger, both figures read 0.
    if (const auto balance = balanceText()) {
        Label4->setText(*balance);
    } else {
        Label4->setText(QStringLiteral("0"));
        Label2->setText(QStringLiteral("0"));
    }
    // Recorded after both branches, so it holds whatever Label2 ends up showing.
    viewFigure_ = Label2->text();
}

void FrmBooks::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void FrmBooks::layOut()
{
    // An open find bar takes its height off the bottom; closed, the form
    // is laid out exactly as designed.
    const int findHeight = findBar_ && !findBar_->isHidden() ? findBar_->sizeHint().height() : 0;
    // The bar's current pixel height goes back in, so the bar keeps its height and only its width
    // follows the form.
    const BooksLayout l =
        booksLayout(pxToTwips(width()), pxToTwips(height() - findHeight), pxToTwips(Picture1->height()));
    Picture1->setGeometry(twipsToPx(l.bar));
    const QRect grid = twipsToPx(l.grid);
    MSHFlexGrid1->setGeometry(grid);
    // The find bar spans the grid's width along the form's bottom edge.
    if (findHeight > 0)
        findBar_->setGeometry(grid.left(), height() - findHeight, grid.width(), findHeight);
}

void FrmBooks::openEntry()
{
    // The editor is found by form name. When it cannot be shown, nothing else happens.
    const QString set = formName(kFrmSet);
    QWidget *editor = forms().showAndFocus(set);
    if (!editor)
        return;
    // This is done before the row is checked, so even an empty row opens the editor with this
    // button visible and the modifying caption.
    if (auto *del = forms().control<QPushButton>(set, QStringLiteral("Command2")))
        del->setVisible(true);
    editor->setWindowTitle(text(kModifyingCaption));

    FlexGrid *g = MSHFlexGrid1;
    // An empty id cell, such as on a grid without rows, leaves the editor's fields untouched.
    if (g->TextMatrix(g->Row(), data::kEntryId).isEmpty())
        return;
    auto setLine = [&](const char *name, const QString &value) {
        if (auto *e = forms().control<QLineEdit>(set, QString::fromLatin1(name)))
            setLedgerText(e, value);
    };
    setLine("ID", g->TextMatrix(g->Row(), data::kEntryId));
    setLine("Text1", g->TextMatrix(g->Row(), data::kEntryTitle));
    QString amount = g->TextMatrix(g->Row(), data::kEntryMoney);
    // formatGrid shows expenses with a minus sign, and one leading '-' is stripped here: "-12.5"
    // goes to the editor as "12.5".
    if (amount.startsWith(u'-'))
        amount.remove(0, 1);
    setLine("Text2", amount);
    // A cell that is no date leaves the editor's date as it was.
    if (auto *d = forms().control<DatePicker>(set, QStringLiteral("TextDate")))
        d->setValueText(g->TextMatrix(g->Row(), data::kEntryDate));
    setLine("Text3", g->TextMatrix(g->Row(), data::kEntryPlace));
    if (auto *k = forms().control<QComboBox>(set, QStringLiteral("Combo1")))
        setLedgerText(k->lineEdit(), g->TextMatrix(g->Row(), data::kEntryKind));
}

} // namespace velmora
