#include "cellref.h"

namespace velmora::transfer::xlsx {

namespace {

// Any reference the long way, a character at a time.
bool parseAnyReference(QStringView ref, int &col, int &row)
{
    qsizetype i = 0;
    col = 0;
    while (i < ref.size() && i < 4 && ref[i].toUpper() >= u'A' && ref[i].toUpper() <= u'Z')
        col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    if (i == 0 || col > kMaxColumns)
        return false;
    --col;
    const QStringView digits = ref.mid(i);
    if (digits.isEmpty() || digits.size() > 7)
        return false;
    bool ok = false;
    row = digits.toInt(&ok);
    return ok && row >= 1 && row <= kMaxRows && digits[0] != u'+' && digits[0] != u'-';
}

} // namespace

// The references every cell of a sheet Excel wrote carries, plain ASCII
// letters and digits, are read without a call per character; any other
// text the long way.
bool parseReference(QStringView ref, int &col, int &row)
{
    const qsizetype n = ref.size();
    qsizetype i = 0;
    int c = 0;
    for (; i < n && i < 4; ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch >= u'a' && ch <= u'z')
            c = c * 26 + (ch - u'a' + 1);
        else if (ch >= u'A' && ch <= u'Z')
            c = c * 26 + (ch - u'A' + 1);
        else
            break;
    }
    if (i == 0 || n - i < 1 || n - i > 7)
        return parseAnyReference(ref, col, row);
    int r = 0;
    for (qsizetype j = i; j < n; ++j) {
        const char16_t ch = ref[j].unicode();
        if (ch < u'0' || ch > u'9')
            return parseAnyReference(ref, col, row);
        r = r * 10 + (ch - u'0');
    }
    col = c - 1;
    row = r;
    return c <= kMaxColumns && r >= 1 && r <= kMaxRows;
}

QString columnName(int col)
{
    QString name;
    for (++col; col > 0; col = (col - 1) / 26)
        name.prepend(QChar(u'A' + (col - 1) % 26));
    return name;
}

} // namespace velmora::transfer::xlsx
