#include "frmset.h"

#include "journal/journalfile.h"

#include "entries/entrykeys.h"
#include "entries/entrylayout.h"
#include "entries/entrytexts.h"
#include "platform/appinfo.h"
#include "platform/clock.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QWindowStateChangeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace velmora {
namespace {

constexpr double kClientWidth = 13215;
constexpr double kClientHeight = 7605;

QString t(const char16_t *text) { return QString::fromUtf16(text); }

template <typename W>
W *make(QWidget *parent, const char *name, double left, double top, double width, double height)
{
    return makeControl<W>(parent, name, twipsRect(left, top, width, height));
}

QLabel *label(QWidget *parent, const char *name, const char16_t *text, double left, double top, double width,
              double height)
{
    auto *l = make<QLabel>(parent, name, left, top, width, height);
    l->setText(t(text));
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const char16_t *text, double left, double top,
                    double width, double height)
{
    auto *b = make<QPushButton>(parent, name, left, top, width, height);
    b->setText(t(text));
    // A focused button is pressed with Enter, as on any desktop form; Qt
    // only does that by itself inside dialogs.
    b->setAutoDefault(true);
    return b;
}

QLineEdit *textBox(QWidget *parent, const char *name, const QLabel *label, double left, double top, double width,
                   double height)
{
    auto *e = make<QLineEdit>(parent, name, left, top, width, height);
    // No limit: a long title or a pasted text must not be cut short.
    e->setMaxLength(std::numeric_limits<int>::max());
    e->setAccessibleName(label->text());
    return e;
}

QFont songFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    f.setWeight(QFont::Normal);
    return f;
}

TwipsRect twipsOf(const QWidget *w)
{
    const QRectF r = pxToTwips(w->geometry());
    return {float(r.left()), float(r.top()), float(r.width()), float(r.height())};
}

void place(QWidget *w, const TwipsRect &r) { w->setGeometry(twipsToPx(QRectF(r.left, r.top, r.width, r.height))); }

} // namespace

FrmSet::FrmSet(QWidget *parent) : QWidget(parent)
{
    setObjectName(formName(kFrmSet));
    resize(twipsToPx(kClientWidth, kClientHeight));
    createControls();
    setTabOrder();
    // Submit and Delete write their safety copy first: the journal is made
    // ready while the user types.
    journalHold_ = std::make_unique<journal::JournalHold>(journal::currentLedgerPath());
}

FrmSet::~FrmSet() = default;

QSize FrmSet::sizeHint() const { return twipsToPx(kClientWidth, kClientHeight); }

void FrmSet::createControls()
{
    Label5 = label(this, "Label5", u"编号：", 600, 720, 975, 255);
    ID = textBox(this, "ID", Label5, 1680, 600, 975, 375);
    ID->setReadOnly(true);
    ID->setFocusPolicy(Qt::ClickFocus); // readable and copyable, but not a tab stop
    QPalette idPalette = ID->palette();
    // The colour Qt's MDI title bars use for an inactive caption.
    const QColor inactiveCaption = idPalette.color(QPalette::Inactive, QPalette::Dark);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        idPalette.setColor(group, QPalette::Base, inactiveCaption);
    ID->setPalette(idPalette);

    Command3 = button(this, "Command3", u"新增", 3000, 600, 855, 375);
    Label6 = label(this, "Label6", u"费用类型", 5520, 600, 975, 255);
    Combo1 = make<QComboBox>(this, "Combo1", 6600, 600, 1815, 300);
    Combo1->setEditable(true);
    // What the user types is the kind, exactly: no completion towards a
    // listed kind, and no typed text added to the list.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    // Like the text boxes: a long kind is stored whole, never cut at Qt's
    // default of 32767 characters.
    Combo1->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    Combo1->addItems({t(entries::kKindExpense), t(entries::kKindIncome), t(entries::kKindDebt)});
    Combo1->setCurrentIndex(0);
    Combo1->setAccessibleName(Label6->text());

    Label1 = label(this, "Label1", u"名称：", 600, 1560, 975, 255);
    Text1 = textBox(this, "Text1", Label1, 1680, 1440, 3255, 375);
    Label3 = label(this, "Label3", u"金额：", 5640, 1560, 855, 255);
    Text2 = textBox(this, "Text2", Label3, 6600, 1440, 3255, 375);
    Label2 = label(this, "Label2", u"日期：", 600, 2760, 975, 255);
    TextDate = new DatePicker(DatePicker::Shows::DateAndTime, this);
    TextDate->setObjectName(QStringLiteral("TextDate"));
    TextDate->setGeometry(twipsToPx(QRectF(1680, 2640, 3255, 375)));
    TextDate->setAccessibleName(Label2->text());
    Label4 = label(this, "Label4", u"地点：", 5640, 2760, 735, 255);
    Text3 = textBox(this, "Text3", Label4, 6600, 2640, 3255, 375);
    Command1 = button(this, "Command1", u"提 交", 6720, 3720, 3135, 495);
    Command2 = button(this, "Command2", u"删 除", 11400, 3720, 1095, 495);

    for (QWidget *w : {static_cast<QWidget *>(ID), static_cast<QWidget *>(Text1), static_cast<QWidget *>(Text2),
                       static_cast<QWidget *>(Text3), static_cast<QWidget *>(Command1),
                       static_cast<QWidget *>(Command2)})
        w->setFont(songFont());

    enterChain_ = new EnterChain(this);
    enterChain_->link(Text1, Text2);
    enterChain_->link(Text2, Text3);
    enterChain_->link(Text3, Command1);

    tabLeaves_ = new TabLeaves([this](bool forward) { moveFocus(forward); }, this);
    tabLeaves_->watch(TextDate);
    for (QObject *child : TextDate->findChildren<QLineEdit *>())
        tabLeaves_->watch(child);

    connect(Command1, &QPushButton::clicked, this, [this] { guarded([this] { submit(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { guarded([this] { deleteEntry(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { guarded([this] { newEntry(); }); });
}

void FrmSet::setTabOrder()
{
    tabOrder_ = {Text1, Text2, Text3, Command1, TextDate, Combo1, ID, Command2, Command3};
    chainTabOrder(tabOrder_);
}

// The same walk as Qt's own Tab through the order set above, for the date
// field, which leaves by it instead of walking its sections: hidden buttons
// and the entry number are passed over, and the walk stays in this form.
bool FrmSet::moveFocus(bool forward)
{
    const QWidget *focus = QApplication::focusWidget();
    const qsizetype n = tabOrder_.size();
    qsizetype at = -1;
    for (qsizetype i = 0; i < n; ++i)
        if (focus && (tabOrder_[i] == focus || tabOrder_[i]->isAncestorOf(focus)))
            at = i;
    if (at < 0)
        at = forward ? n - 1 : 0;
    for (qsizetype step = 1; step <= n; ++step) {
        QWidget *w = tabOrder_[((at + (forward ? step : -step)) % n + n) % n];
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void FrmSet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sizeChanged();
}

bool FrmSet::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange && parentWidget())
        parentWidget()->installEventFilter(this);
    return QWidget::event(e);
}

bool FrmSet::eventFilter(QObject *watched, QEvent *e)
{
    // Minimising and restoring the sub-window changes its state without
    // always resizing this form; they count as resizes all the same. Being
    // activated changes the state too, but is no resize.
    if (watched == parentWidget() && e->type() == QEvent::WindowStateChange) {
        constexpr Qt::WindowStates sizing = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(e)->oldState();
        if ((before & sizing) != (parentWidget()->windowState() & sizing))
            sizeChanged();
    }
    return QWidget::eventFilter(watched, e);
}

void FrmSet::sizeChanged()
{
    applyLayout();
    // A resize must not replace the date of an entry opened for change: the
    // next Submit would store the wrong date without a word.
    if (!modifying())
        TextDate->setValue(clock().now());
}

void FrmSet::applyLayout()
{
    const EntryInputRects r =
        entryLayout({twipsOf(ID), twipsOf(Combo1), twipsOf(Text1), twipsOf(TextDate), twipsOf(Text2), twipsOf(Text3)});
    place(ID, r.id);
    place(Combo1, r.combo1);
    place(Text1, r.text1);
    place(TextDate, r.textDate);
    place(Text2, r.text2);
    place(Text3, r.text3);
}

bool FrmSet::modifying() const { return windowTitle() == t(entries::kModifyingCaption); }

} // namespace velmora
