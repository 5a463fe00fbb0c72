#pragma once
// Ledger texts of any length in controls that draw them. Qt lays out a
// control's whole text to draw it, which for a title of hundreds of
// megabytes takes minutes or ends in a crash; so a control shows a bounded
// start of such a text, then "…", while the whole text stays where the
// program reads it back.
#include <QByteArrayView>
#include <QString>

class QLineEdit;

namespace velmora {

// Characters a control shows of one text, at most.
inline constexpr qsizetype kShownChars = 4000;

// `text` itself when it is short enough, else its start and "…".
QString shownText(const QString &text);
// The same for a UTF-8 text, decoding only the start.
QString shownTextUtf8(QByteArrayView utf8);

// Puts a ledger text into `edit`: a short one as it is, a long one as its
// shown start, the whole text kept beside it.
void setLedgerText(QLineEdit *edit, const QString &text);
// What `edit` holds for the ledger: the whole text given to setLedgerText
// while the field still shows it untouched, else the field's own text (a
// field the user has changed holds exactly what the user sees).
QString ledgerText(const QLineEdit *edit);

} // namespace velmora
