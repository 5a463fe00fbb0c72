#include "longtext.h"

#include <QLineEdit>
#include <QVariant>

namespace velmora {
namespace {

constexpr char kWholeText[] = "velmoraWholeText";
constexpr char kShownText[] = "velmoraShownText";

} // namespace

QString shownText(const QString &text)
{
    if (text.size() <= kShownChars)
        return text;
    qsizetype n = kShownChars;
    if (text.at(n - 1).isHighSurrogate())
        --n; // never half a character
    return text.left(n) + u'…';
}

QString shownTextUtf8(QByteArrayView utf8)
{
    // A character takes at most four bytes: this start holds enough of them.
    constexpr qsizetype kMaxBytes = kShownChars * 4;
    if (utf8.size() <= kMaxBytes)
        return shownText(QString::fromUtf8(utf8));
    qsizetype n = kMaxBytes;
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        --n; // cut before a character, not inside one
    return shownText(QString::fromUtf8(utf8.first(n)));
}

void setLedgerText(QLineEdit *edit, const QString &text)
{
    if (text.size() <= kShownChars) {
        edit->setProperty(kWholeText, QVariant());
        edit->setProperty(kShownText, QVariant());
        edit->setText(text);
        return;
    }
    const QString shown = shownText(text);
    edit->setText(shown);
    edit->setCursorPosition(0);
    edit->setProperty(kWholeText, text);
    edit->setProperty(kShownText, shown);
    // Once the field holds something else (typed, or cleared after a
    // Submit) the whole text is no longer wanted: its memory goes with it.
    QObject::connect(
        edit, &QLineEdit::textChanged, edit,
        [edit] {
            edit->setProperty(kWholeText, QVariant());
            edit->setProperty(kShownText, QVariant());
        },
        Qt::SingleShotConnection);
}

QString ledgerText(const QLineEdit *edit)
{
    const QString text = edit->text();
    const QVariant whole = edit->property(kWholeText);
    if (whole.isValid() && text == edit->property(kShownText).toString())
        return whole.toString();
    return text;
}

} // namespace velmora
