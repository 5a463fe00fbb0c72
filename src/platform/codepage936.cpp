#include "codepage936.h"

#include <cerrno>
#include <iconv.h>

namespace velmora::cp936 {
namespace {

// One iconv descriptor per direction and thread, closed with the thread.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; returns the number of bytes written, or -1 when
    // the input has no complete conversion.
    long convert(const char *in, std::size_t inLen, char *out, std::size_t outCap)
    {
        if (!valid())
            return -1;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // reset shift state
        char *inPtr = const_cast<char *>(in);
        char *outPtr = out;
        std::size_t inLeft = inLen, outLeft = outCap;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return -1;
        if (inLeft != 0)
            return -1;
        return static_cast<long>(outCap - outLeft);
    }

private:
    iconv_t cd_;
};

Converter &toCp936()
{
    thread_local Converter c("CP936", "UTF-32LE");
    return c;
}

Converter &fromCp936()
{
    thread_local Converter c("UTF-32LE", "CP936");
    return c;
}

} // namespace

std::optional<std::uint16_t> codeOf(char32_t ch)
{
    const unsigned char in[4] = {static_cast<unsigned char>(ch), static_cast<unsigned char>(ch >> 8),
                                 static_cast<unsigned char>(ch >> 16), static_cast<unsigned char>(ch >> 24)};
    unsigned char out[8];
    const long n = toCp936().convert(reinterpret_cast<const char *>(in), 4, reinterpret_cast<char *>(out), sizeof out);
    if (n == 1)
        return out[0];
    if (n == 2)
        return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    return std::nullopt;
}

std::optional<char32_t> charOf(std::uint16_t code)
{
    unsigned char in[2];
    std::size_t len = 0;
    if (code <= 0xFF) {
        in[len++] = static_cast<unsigned char>(code);
    } else {
        in[len++] = static_cast<unsigned char>(code >> 8);
        in[len++] = static_cast<unsigned char>(code & 0xFF);
    }
    unsigned char out[16];
    const long n = fromCp936().convert(reinterpret_cast<const char *>(in), len, reinterpret_cast<char *>(out), sizeof out);
    if (n != 4) // exactly one character back, or no character at all
        return std::nullopt;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24);
}

} // namespace velmora::cp936
