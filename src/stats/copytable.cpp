/*
 * Adds clipboard copying and a choose signal to a QTableWidget. selectionText builds the copied
 * text from the selected indexes, and copySelection puts it on the clipboard. Both the 复制 action
 * and Ctrl+C in keyPressEvent lead to copySelection, and a double-click and Enter both end in
 * cellChosen.
 */
#include "copytable.h"

#include "statstexts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>

namespace velmora::stats {

CopyTable::CopyTable(int rows, int columns, QWidget *parent) : QTableWidget(rows, columns, parent)
{
    auto *copy = new QAction(QString::fromUtf16(kCopy), this);
    copy->setShortcut(QKeySequence::Copy);
    // Widget context, so the shortcut fires only while this table has the focus and two tables in
    // one window do not compete for it.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setAccessibleDescription(QString::fromUtf16(kOpenEntriesHint));
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { emit cellChosen(row, column); });
}

QString CopyTable::selectionText() const
{
    const QModelIndexList picked = selectedIndexes();
    if (picked.isEmpty())
        return QString();
    // The bounding rectangle of the selection; the starting values lie outside every index, so the
    // first index sets all four.
    int top = rowCount(), bottom = -1, left = columnCount(), right = -1;
    for (const QModelIndex &i : picked) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    QList<int> columns;
    for (int c = left; c <= right; ++c)
        if (!isColumnHidden(c))
            columns << c;
    QStringList lines;
    QStringList heads;
    for (int c : columns)
        heads << model()->headerData(c, Qt::Horizontal).toString();
    lines << heads.join(u'\t');
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c : columns) {
            const QTableWidgetItem *it = item(r, c);
            // Cells inside the rectangle that are not selected come out empty: selecting only B2
            // and D3 gives two lines of three fields under the headings, with C blank in both.
            cells << (it && it->isSelected() ? it->text() : QString());
        }
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

void CopyTable::copySelection() const
{
    const QString text = selectionText();
    // With nothing selected the clipboard is left as it was.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void CopyTable::keyPressEvent(QKeyEvent *event)
{
    // The view's own Copy takes the current cell alone.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentIndex().isValid()) {
        event->accept();
        emit cellChosen(currentRow(), currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace velmora::stats
