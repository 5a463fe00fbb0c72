/*
 * Gathers an element's text, its children's included, from the stream reader's own views,
 * appending it either as a QString or as UTF-8 bytes.
 */
#include "xmltext.h"

#include <QStringEncoder>
#include <QXmlStreamReader>

namespace velmora::transfer::xlsx {
namespace {

// Calls `piece` with each text the element holds, its children's too.
template <typename Piece>
void forElementText(QXmlStreamReader &xml, Piece piece)
{
    int depth = 0;
    for (;;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            piece(xml.text());
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            // depth counts open children, so only the end met at depth 0 is the starting element's
            // own end.
            if (depth-- == 0)
                return;
            break;
        case QXmlStreamReader::Invalid:
            // On an error the reader is left in its error state for the caller to check.
            return;
        default:
            break;
        }
    }
}

} // namespace

void appendUtf8(QByteArray &out, QStringView text)
{
    if (text.isEmpty())
        return;
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype at = out.size();
    // requiredSpace is an upper bound; the array is grown to it, then cut back to where the
    // encoder stopped.
    out.resize(at + utf8.requiredSpace(text.size()));
    char *const end = utf8.appendToBuffer(out.data() + at, text);
    out.resize(end - out.constData());
}

void appendElementText(QXmlStreamReader &xml, QString &out)
{
    forElementText(xml, [&out](QStringView piece) { out.append(piece); });
}

void appendElementText(QXmlStreamReader &xml, QByteArray &out)
{
    forElementText(xml, [&out](QStringView piece) { appendUtf8(out, piece); });
}

} // namespace velmora::transfer::xlsx
