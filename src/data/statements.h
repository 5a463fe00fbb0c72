#pragma once
// Builders for every statement the program issues. Text values go between
// single quotes with any apostrophe doubled, so a value is stored and
// compared intact and never changes what a statement means; numbers go in
// bare and must be plain numeric literals, otherwise the statement carries a
// refusal and is never sent.
#include <QDate>
#include <QString>

namespace velmora::data {

struct Statement {
    QString text;    // the statement as built
    QString refusal; // non-empty: refused before anything is sent, and why
    // Non-empty: the statement is meant to change a row, and when it changes
    // none that is its failure, described by this text.
    QString noRowText;

    Statement() = default;
    Statement(const QString &t) : text(t) {}          // NOLINT: any text is a statement
    Statement(const char16_t *t) : text(QString::fromUtf16(t)) {} // NOLINT
    bool refused() const { return !refusal.isEmpty(); }
};

// A text value between single quotes, apostrophes doubled.
QString quoted(const QString &value);

// True for a plain decimal literal: optional blanks, an optional sign,
// digits with at most one decimal point, an optional exponent, and a finite
// value that is zero or normal. Hex, NaN, infinities and "5 5" are not.
// An amount must moreover be storable (amountlimit.h), or the insert and
// the update are refused naming it.
bool isPlainNumber(const QString &text);

// The canonical text of a date and time in the ledger: "yyyy-MM-dd HH:mm:ss".
QString canonicalDateTime(const QDateTime &value);

namespace statements {

Statement signIn(const QString &user, const QString &scrambledPwd);                 // 1
Statement changePassword(const QString &scrambledNewPwd, const QString &user);      // 2
Statement insertEntry(const QString &title, const QString &amount, const QString &date,
                      const QString &place, const QString &kind);                   // 3
Statement updateEntry(const QString &title, const QString &amount, const QString &date,
                      const QString &place, const QString &kind, const QString &id); // 4
Statement deleteEntry(const QString &id);                                           // 5
Statement todayView();                                                              // 6
Statement allView();                                                                // 7
Statement rangeView(const QDate &first, const QDate &dayAfterLast);                 // 8
Statement debtsView();                                                              // 9
Statement incomeExists();                                                           // 10
Statement expenseExists();                                                          // 11
Statement incomeSum();                                                              // 12
Statement expenseSum();                                                             // 13

} // namespace statements
} // namespace velmora::data
