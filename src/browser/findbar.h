#pragma once
// The browser's find bar along the bottom edge, hidden until asked for: the
// text to find in 名称 and 地点, the kind, the amount (one amount or a
// range), the number of rows found and a close button. It only collects
// what the user asks; the browser does the finding.
#include "data/entryfilter.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora::browser {

class FindBar : public QFrame {
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent);

    // The filter the fields ask for; `amountValid` false (and the amount
    // left out) when the amount field holds no amount or range.
    data::EntryFilter filter(bool *amountValid) const;
    // Shows a filter in the fields: its text, its kind when it names one of
    // the three, its amounts, and in the scope label its range, any kinds
    // the kind list cannot show and its group.
    void showFilter(const data::EntryFilter &filter);
    void clearScope();
    // "找到 N 条", or what is wrong with the amount.
    void showFound(qsizetype rows, bool amountValid);

    QLineEdit *text = nullptr;    // txtFind
    QComboBox *kind = nullptr;    // cboFindKind
    QLineEdit *amount = nullptr;  // txtFindAmount
    QLabel *scope = nullptr;      // lblFindScope
    QLabel *found = nullptr;      // lblFound
    QPushButton *close = nullptr; // cmdCloseFind

signals:
    // A field was typed into (the browser waits for a pause).
    void edited();
    // The kind was chosen (applied at once).
    void kindChosen();
    void closeRequested();

protected:
    // Esc anywhere in the bar closes it (its fields leave Esc to the bar).
    void keyPressEvent(QKeyEvent *event) override;

private:
    void markAmount(bool bad);
};

} // namespace velmora::browser
