// EncodePwd on any text: never crashes, as many characters out as in, and
// the same answer every time.
#include "users/encodepwd.h"

#include <QList>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString in = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString out = velmora::MdlSql::EncodePwd(in);
    if (out.toUcs4().size() != in.toUcs4().size())
        std::abort();
    if (velmora::MdlSql::EncodePwd(in) != out)
        std::abort();
    return 0;
}
