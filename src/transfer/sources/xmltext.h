#pragma once
// The text of a workbook's XML taken from the stream reader's own views,
// with no string made per element: a sheet has millions of them.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string>

class QXmlStreamReader;

namespace velmora::transfer::xlsx {

// Whether an element's local name is `literal`: a plain comparison the
// compiler sees through, for the millions of elements of a sheet.
template <qsizetype N>
inline bool isName(QStringView name, const char16_t (&literal)[N])
{
    return name.size() == N - 1 && std::char_traits<char16_t>::compare(name.utf16(), literal, N - 1) == 0;
}

// `text` appended to `out` as UTF-8, with no string made for it.
void appendUtf8(QByteArray &out, QStringView text);

// The text of the element the reader stands on, its child elements' text
// included, appended to `out` (in UTF-8 for the byte array): what
// readElementText(IncludeChildElements) answers, without a string for
// each element. The reader ends on the element's end, or on an error.
void appendElementText(QXmlStreamReader &xml, QString &out);
void appendElementText(QXmlStreamReader &xml, QByteArray &out);

} // namespace velmora::transfer::xlsx
