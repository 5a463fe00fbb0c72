#pragma once
// Bank statements read with no questions: one preset per bank's file, each
// mostly data. The header row's names recognise it, never a word in a data
// row; each column of the entry has one rule, written down in the table in
// bankpresets.cpp.
#include "rowcursor.h"
#include "transfer/bill.h"

#include <QList>
#include <QStringList>

namespace velmora::transfer {

// How a preset's amount says income from expense.
enum class BankAmount {
    InOut,        // an income column and an expense column
    Signed,       // one signed column, minus for expense
    PositiveOut,  // one signed column, plus for expense (card statements)
    Direction,    // an unsigned column and a column saying 借/Dr or 贷/Cr
};

struct BankPreset {
    QString id;             // the short name `--format` takes
    QString name;           // as the window shows it
    QStringList recognise;  // every one of these names is in the header row
    QStringList absent;     // none of these is
    // Each a list of names; the first present is the column.
    QStringList date, time, postDate, postTime;
    BankAmount amountRule = BankAmount::InOut;
    QStringList amount, income, expense, direction;
    QStringList currency;   // the account currency; rows in another are 外币交易
    QStringList title, details, counterparty, place;
};

const QList<BankPreset> &bankPresets();
const BankPreset *bankPresetById(const QString &id);

// The preset whose names the header row `fields` holds, if any.
const BankPreset *bankPresetOf(const QStringList &fields);

Bill readBankPreset(const BankPreset &preset, RowCursor &rows);

} // namespace velmora::transfer
