// A large sheet read in two halves at once. The second half is made a
// document of its own: the part's declaration and root start tag, copied
// byte for byte (namespaces and all), then its <sheetData> start tag, then
// the rest of the part; the first half is closed with </sheetData>
// </worksheet>. Both halves read cleanly only where the whole part does,
// token for token, provided no comment, CDATA, processing instruction,
// document type or prefixed element could hide or bring in markup, and
// the split stands inside the first <sheetData>: any of those, any error
// or any limit, and the halves are thrown away for the in-order read,
// whose table and messages are the only ones the user ever sees.
#include "sheetreader.h"

#include <QBuffer>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>

namespace velmora::transfer::xlsx {
namespace {

std::atomic<qsizetype> splitBytes{kSheetSplitBytes};
std::atomic<int> splitsTaken{0};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether `tag` stands at `at`, followed by white space or `>`.
bool tagAt(QByteArrayView bytes, qsizetype at, QByteArrayView tag)
{
    const qsizetype end = at + tag.size();
    return end < bytes.size() && bytes.sliced(at, tag.size()) == tag && (isSpace(bytes[end]) || bytes[end] == '>');
}

// Just past the `>` ending the start tag that opens at `at`, or -1 for
// none, or for an empty element's `/>`. Attribute values may hold `>`.
qsizetype startTagEnd(QByteArrayView bytes, qsizetype at)
{
    char quote = 0;
    for (qsizetype i = at + 1; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '<')
            return -1;
        else if (c == '>')
            return bytes[i - 1] == '/' ? -1 : i + 1;
    }
    return -1;
}

// The declaration's end (`at` without one); -1 when it names an encoding
// other than UTF-8, in which the byte search below would be wrong.
qsizetype declarationEnd(QByteArrayView bytes, qsizetype at)
{
    if (!tagAt(bytes, at, "<?xml"))
        return at;
    const qsizetype end = bytes.indexOf("?>", at);
    if (end < 0)
        return -1;
    const QByteArrayView declaration = bytes.sliced(at, end - at);
    qsizetype i = declaration.indexOf("encoding");
    if (i < 0)
        return end + 2;
    i += 8;
    while (i < declaration.size() && (isSpace(declaration[i]) || declaration[i] == '='))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return -1;
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    if (close < 0 || declaration.sliced(i + 1, close - i - 1).toByteArray().toLower() != "utf-8")
        return -1;
    return end + 2;
}

// Whether the bytes hold anything the halves could read otherwise than
// the whole: `<!`, `<?` (but the declaration at `declaration`), an
// element name with a prefix, or, in the first half, the end of a
// <sheetData> (the split must stand in the one whose start tag is copied).
bool doubtful(QByteArrayView bytes, qsizetype from, qsizetype to, qsizetype declaration, bool firstHalf)
{
    const char *const base = bytes.data();
    const char *p = base + from;
    const char *const end = base + to;
    while ((p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)))) != nullptr) {
        ++p;
        if (p == end)
            return false;
        if (*p == '!' || (*p == '?' && p - 1 - base != declaration))
            return true;
        const bool closing = *p == '/';
        const char *name = p + (closing ? 1 : 0);
        const char *q = name;
        while (q < end && !isSpace(*q) && *q != '>' && *q != '/') {
            if (*q == ':')
                return true;
            ++q;
        }
        if (firstHalf && closing && QByteArrayView(name, q - name) == "sheetData")
            return true;
    }
    return false;
}

struct Half {
    QByteArray xml;
    qsizetype from = 0, to = 0; // its bytes of the part, for the doubt scan
    SheetPiece piece;
    bool doubt = false;
};

void readHalf(QByteArrayView bytes, qsizetype declaration, const QString &part, const SheetContext &context,
              bool ahead, Half &half)
{
    half.doubt = doubtful(bytes, half.from, half.to, declaration, half.from == 0);
    if (half.doubt)
        return;
    QBuffer device(&half.xml);
    device.open(QIODevice::ReadOnly);
    readSheetPiece(device, part, context, ahead, half.piece);
    half.xml = QByteArray();
}

} // namespace

void setSheetSplitBytes(qsizetype bytes)
{
    splitBytes = bytes;
}

int sheetSplitsTaken()
{
    return splitsTaken;
}

bool readSheetSplit(const QByteArray &partBytes, const QString &part, const SheetContext &context, Table &table,
                    std::vector<PendingString> *pending, qint64 &textBytes)
{
    const QByteArrayView bytes(partBytes);
    if (bytes.size() < splitBytes)
        return false;
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype declaration = at;
    at = declarationEnd(bytes, at);
    if (at < 0)
        return false;
    while (at < bytes.size() && isSpace(bytes[at]))
        ++at;
    if (!tagAt(bytes, at, "<worksheet"))
        return false;
    const qsizetype rootEnd = startTagEnd(bytes, at);
    if (rootEnd < 0)
        return false;
    qsizetype data = rootEnd;
    while ((data = bytes.indexOf("<sheetData", data)) >= 0 && !tagAt(bytes, data, "<sheetData"))
        ++data;
    const qsizetype dataEnd = data < 0 ? -1 : startTagEnd(bytes, data);
    if (dataEnd < 0)
        return false;
    qsizetype split = dataEnd + (bytes.size() - dataEnd) / 2;
    while ((split = bytes.indexOf("<row", split)) >= 0 && !tagAt(bytes, split, "<row"))
        ++split;
    if (split < 0)
        return false;

    Half first, second;
    first.to = split;
    first.xml.reserve(split + 32);
    first.xml.append(bytes.first(split)).append("</sheetData></worksheet>");
    second.from = split;
    second.to = bytes.size();
    second.xml.reserve(rootEnd + (dataEnd - data) + (bytes.size() - split));
    second.xml.append(bytes.first(rootEnd)).append(bytes.sliced(data, dataEnd - data)).append(bytes.sliced(split));
    const bool ahead = pending != nullptr;
    std::thread other;
    try {
        other = std::thread([&] {
            // Out of memory there, the in-order read meets it here.
            try {
                readHalf(bytes, declaration, part, context, ahead, second);
            } catch (...) {
                second.doubt = true;
            }
        });
    } catch (const std::system_error &) {
        return false;
    }
    struct Join {
        std::thread &thread;
        ~Join()
        {
            if (thread.joinable())
                thread.join();
        }
    } join{other};
    readHalf(bytes, declaration, part, context, ahead, first);
    other.join();
    SheetPiece &a = first.piece;
    const SheetPiece &b = second.piece;
    const SheetLimits limits = sheetLimits();
    if (first.doubt || second.doubt || !a.error.isEmpty() || !b.error.isEmpty() || a.cells + b.cells > limits.cells
        || a.textBytes + b.textBytes > limits.textBytes)
        return false;
    // Rows before the second half's first numbered row count on from the
    // first half's last.
    a.table.kind = table.kind;
    a.table.sheet = table.sheet;
    a.table.appendRows(b.table, a.lastRow, b.relativeRows);
    table = std::move(a.table);
    if (pending) {
        *pending = a.pending;
        pending->reserve(a.pending.size() + b.pending.size());
        for (PendingString p : b.pending) {
            p.cell += quint32(a.cells);
            pending->push_back(p);
        }
    }
    textBytes = a.textBytes + b.textBytes;
    ++splitsTaken;
    return true;
}

} // namespace velmora::transfer::xlsx
