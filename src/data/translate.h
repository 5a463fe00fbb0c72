#pragma once
// Turns the Jet pieces of a statement into SQLite: date literals #y-m-d#
// (optionally with h:m:s) and Date() or Date()+n / Date()-n become canonical
// date texts in quotes; text between quotes is never touched. It also
// enforces one statement per call: no text after a ';', no comments, no NUL.
#include <QByteArray>
#include <QDate>
#include <QString>

namespace velmora::data {

struct Translation {
    QByteArray sql;  // UTF-8, ready for sqlite3_prepare
    QString error;   // non-empty: the statement is refused, and why
};

Translation translateJet(const QString &statement, const QDate &today);

} // namespace velmora::data
