#pragma once
// What the transfer tests share: the fixture bills, ledger rows as text,
// and entries written straight into a ledger file.
#include "transfer/bill.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora::test {

QString fixturePath(const QString &name);
QByteArray fixture(const QString &name);

// "title|amount|date|place|kind" of a bill entry, the amount as the
// program writes numbers.
QString entryText(const transfer::BillEntry &e);

// The same for every row of BK_Books in the ledger file, in ID order.
QStringList ledgerEntries(const QString &ledgerPath);

// Writes `entries` ("title|amount|date|place|kind") into the ledger file
// with bound values.
void writeEntries(const QString &ledgerPath, const QList<transfer::BillEntry> &entries);

// A WeChat-shaped bill of `rows` expense rows, titles "<prefix>N".
QByteArray wechatBill(int rows, const QString &prefix);

} // namespace velmora::test
