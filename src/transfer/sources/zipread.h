#pragma once
// A zip archive read from memory through libzip, and its entries inflated
// into memory with the bytes counted as they come: the sizes an archive's
// headers state are never trusted, so an entry that inflates past the limit
// is stopped there.
#include <QByteArray>
#include <QString>

struct zip;

namespace velmora::transfer {

class MemoryZip {
public:
    explicit MemoryZip(const QByteArray &bytes);
    ~MemoryZip();
    MemoryZip(const MemoryZip &) = delete;
    MemoryZip &operator=(const MemoryZip &) = delete;

    bool isOpen() const { return zip_ != nullptr; }
    qint64 count() const;
    // The entry's name as stored: UTF-8 when it is valid UTF-8, else read
    // as GB18030 (archives made on Chinese Windows name their files so).
    QString name(qint64 index) const;
    QByteArray rawName(qint64 index) const;
    bool encrypted(qint64 index) const;
    // The index of the entry named `name` (ASCII case ignored), or -1.
    qint64 locate(const char *name) const;

    enum class Inflate { Ok, NeedPassword, WrongPassword, TooLarge, TooDense, Damaged, Unsupported };
    // Appends the entry's bytes to `out`, at most `budget` bytes (the
    // budget is lowered by what was read) and, when `maxRatio` > 0, at most
    // that many times its compressed size.
    Inflate read(qint64 index, const QByteArray &password, qint64 &budget, int maxRatio, QByteArray &out) const;

private:
    QByteArray bytes_; // libzip reads straight from this buffer
    struct zip *zip_ = nullptr;
};

} // namespace velmora::transfer

namespace velmora::transfer {

// The most a bill, or all the parts of a workbook, may inflate to.
inline constexpr qint64 kMaxInflatedBytes = 128LL * 1024 * 1024;

} // namespace velmora::transfer
