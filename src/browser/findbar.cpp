/*
 * Builds the find bar's row of labelled fields, reads them into an EntryFilter on demand, and
 * writes a filter back into them. Conditions the fields cannot hold (range, several kinds, group)
 * are summed up in the scope label. The bar only relays typing, kind choice, the close button and
 * Esc as signals, and it shows the count or the amount error it is given in showFound.
 */
#include "findbar.h"

#include "bookstexts.h"
#include "data/entryfields.h"
#include "data/entrymatch.h"
#include "data/numbertext.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmora::browser {
namespace {

QString str(const char16_t *t) { return QString::fromUtf16(t); }

// Returns the same pointer, so a widget can be created and named in one expression.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A bound of the range as the user reads it: its day when it is that day's
// first second, otherwise the whole text.
QString boundText(const QString &bound)
{
    // " 00:00:00" has 9 characters. So "2026-03-01 00:00:00" becomes "2026-03-01", and any other
    // time of day is kept whole.
    return bound.endsWith(QLatin1String(" 00:00:00")) ? bound.left(bound.size() - 9) : bound;
}

// The range as it is: the end is the first moment left out, so a month
// reads "2026-03-01 至 2026-04-01（不含）" and an entry at midnight of the
// next day is plainly not in it.
QString rangeText(const QString &from, const QString &to)
{
    // showFilter calls this only when at least one bound is set. With both bounds empty, the last
    // branch would show an empty bound.
    if (!from.isEmpty() && !to.isEmpty())
        return str(kFindRange).arg(boundText(from), boundText(to));
    if (!from.isEmpty())
        return str(kFindRangeFrom).arg(boundText(from));
    return str(kFindRangeTo).arg(boundText(to));
}

// A blank or whitespace-only group is shown as the given "none" text.
QString groupText(const QString &group, const char16_t *none)
{
    const QString g = group.trimmed();
    return g.isEmpty() ? str(none) : g;
}

} // namespace

FindBar::FindBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("findBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);

    auto *findLabel = named(new QLabel(str(kFindLabel), this), "lblFind");
    text = named(new QLineEdit(this), "txtFind");
    text->setAccessibleName(str(kFindName));
    findLabel->setBuddy(text);
    // Wide enough for sixteen "M" advances in the bar's font.
    text->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);

    auto *kindLabel = named(new QLabel(str(kFindKindLabel), this), "lblFindKind");
    kind = named(new QComboBox(this), "cboFindKind");
    kind->setAccessibleName(str(kFindKindName));
    // Index 0 is the all-kinds item. filter() and showFilter() treat only indices above 0 as a
    // kind.
    kind->addItems({str(kFindAllKinds), str(data::kKindIncome), str(data::kKindExpense), str(data::kKindDebt)});
    kindLabel->setBuddy(kind);

    auto *amountLabel = named(new QLabel(str(kFindAmountLabel), this), "lblFindAmount");
    amount = named(new QLineEdit(this), "txtFindAmount");
    amount->setAccessibleName(str(kFindAmountName));
    amountLabel->setBuddy(amount);

    scope = named(new QLabel(this), "lblFindScope");
    scope->hide();
    found = named(new QLabel(this), "lblFound");
    close = named(new QPushButton(str(kFindClose), this), "cmdCloseFind");
    close->setAccessibleName(str(kFindCloseName));

    row->addWidget(findLabel);
    row->addWidget(text, 3);
    row->addSpacing(8);
    row->addWidget(kindLabel);
    row->addWidget(kind);
    row->addSpacing(8);
    row->addWidget(amountLabel);
    row->addWidget(amount, 1);
    row->addSpacing(8);
    row->addWidget(scope);
    row->addWidget(found, 1);
    row->addWidget(close);

    // textEdited and activated fire only on the user's own changes, not on setText or
    // setCurrentIndex. So filling the fields in showFilter emits nothing.
    connect(text, &QLineEdit::textEdited, this, [this] { emit edited(); });
    connect(amount, &QLineEdit::textEdited, this, [this] { emit edited(); });
    connect(kind, &QComboBox::activated, this, [this] { emit kindChosen(); });
    connect(close, &QPushButton::clicked, this, [this] { emit closeRequested(); });
}

data::EntryFilter FindBar::filter(bool *amountValid) const
{
    data::EntryFilter f;
    f.text = text->text();
    // At index 0, f.kinds is left empty.
    if (kind->currentIndex() > 0)
        f.kinds = QStringList{kind->currentText()};
    // The bounds are copied as parseAmountQuery gives them. Its validity is passed out only when
    // the caller asks for it.
    const data::AmountQuery q = data::parseAmountQuery(amount->text());
    f.amountMin = q.min;
    f.amountMax = q.max;
    if (amountValid)
        *amountValid = q.valid;
    return f;
}

void FindBar::showFilter(const data::EntryFilter &f)
{
    text->setText(f.text);
    // Only a one-kind filter whose kind is in the list shows in the combo. findText gives -1 for
    // an absent kind, and k > 0 excludes the all item. So two kinds, or an unknown one, leave
    // index 0 and are listed in the scope label instead.
    const int k = f.kinds.size() == 1 ? kind->findText(f.kinds.first()) : -1;
    kind->setCurrentIndex(k > 0 ? k : 0);
    QString a;
    // For example, min = max = 5 gives "5", min 10 alone gives "10-", and max 20 alone gives
    // "0-20".
    if (f.amountMin && f.amountMax && *f.amountMin == *f.amountMax)
        a = data::numberText(*f.amountMin);
    else if (f.amountMin || f.amountMax)
        a = (f.amountMin ? data::numberText(*f.amountMin) : QStringLiteral("0")) + u'-'
            + (f.amountMax ? data::numberText(*f.amountMax) : QString());
    amount->setText(a);
    // The text now comes from a filter, not from typing, so any earlier bad mark is cleared.
    markAmount(false);

    QStringList parts;
    if (!f.from.isEmpty() || !f.to.isEmpty())
        parts << rangeText(f.from, f.to);
    // Kinds the 状态 list cannot show (收入 and 支出 together, for a net).
    if (kind->currentIndex() == 0 && !f.kinds.isEmpty())
        parts << str(kFindKinds).arg(f.kinds.join(u'、'));
    if (f.groupBy == data::EntryGroupBy::Place)
        parts << str(kFindPlaceGroup).arg(groupText(f.group, kFindNoPlace));
    else if (f.groupBy == data::EntryGroupBy::Title)
        parts << str(kFindTitleGroup).arg(groupText(f.group, kFindNoTitle));
    // The parts are joined with a full-width comma, and the label is hidden when no part applies.
    scope->setText(parts.join(QStringLiteral("，")));
    scope->setVisible(!parts.isEmpty());
}

void FindBar::clearScope()
{
    scope->clear();
    scope->hide();
}

void FindBar::showFound(qsizetype rows, bool amountValid)
{
    // Each count refreshes the amount's mark, so a corrected amount loses its red.
    markAmount(!amountValid);
    found->setText(amountValid ? str(kFindFound).arg(rows) : str(kFindBadAmount));
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Esc is taken. Any other key, or Esc with a modifier, goes on to QFrame.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit closeRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

void FindBar::markAmount(bool bad)
{
    // Marked by its text colour and read out by its description.
    QPalette p = amount->palette();
    // The good colour comes from the bar's own palette, so clearing the mark restores the field's
    // usual text colour.
    p.setColor(QPalette::Text, bad ? QColor(255, 0, 0) : palette().color(QPalette::Text));
    amount->setPalette(p);
    amount->setAccessibleDescription(bad ? str(kFindBadAmount) : QString());
    amount->setProperty("invalid", bad);
}

} // namespace velmora::browser
