/*
 * Keeps each row's texts as one run of bytes in malloc'd chunks, found through one 64-bit location
 * per row. appendRow() and setCell() lay rows out through writeRow(), which takes room from
 * reserve(); cell(), rowCells() and setCell() walk a row's length varints from its start to reach
 * the texts. setCell() edits a row in place when it can, otherwise writes a new copy and counts
 * the old one as waste, and compact() moves every live row into fresh chunks once that waste grows
 * large.
 */
#include "flexgridstore.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace velmora {
namespace {

// Seven bits per byte, low bits first: 127 takes one byte, 300 takes two (0xAC, 0x02).
int varintSize(std::size_t v)
{
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

char *putVarint(char *p, std::size_t v)
{
    while (v >= 0x80) {
        *p++ = char((v & 0x7f) | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
    return p;
}

// Reads until a byte without its high bit, with no end given, so p must point at a varint written
// by putVarint.
const char *getVarint(const char *p, std::size_t &v)
{
    v = 0;
    int shift = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= std::size_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return p;
        shift += 7;
    }
}

} // namespace

void FlexGridStore::FreeDeleter::operator()(char *p) const { std::free(p); }

FlexGridStore::FlexGridStore(int rows, int cols)
{
    reset(cols);
    for (int r = 0; r < rows; ++r)
        appendRow(nullptr, 0);
}

void FlexGridStore::reset(int cols)
{
    cols_ = cols < 0 ? 0 : cols;
    chunks_.clear();
    rowLoc_.clear();
    marks_.clear();
    textBytes_ = 0;
    liveBytes_ = 0;
    wasteBytes_ = 0;
}

char *FlexGridStore::reserve(std::size_t bytes, std::uint64_t &loc)
{
    if (chunks_.empty() || chunks_.back().size - chunks_.back().used < bytes) {
        // Chunks grow with the store, so a small view takes little memory;
        // a row larger than a chunk gets a chunk of its own size.
        const std::size_t grown = std::clamp(liveBytes_ / 4, kMinChunkBytes, kChunkBytes);
        const std::size_t size = std::max(bytes, grown);
        Chunk c;
        c.data.reset(static_cast<char *>(std::malloc(size)));
        if (!c.data)
            throw std::bad_alloc();
        c.size = size;
        chunks_.push_back(std::move(c));
    }
    Chunk &c = chunks_.back();
    loc = (std::uint64_t(chunks_.size() - 1) << 32) | std::uint64_t(c.used);
    char *p = c.data.get() + c.used;
    c.used += bytes;
    return p;
}

void FlexGridStore::writeRow(int row, const QByteArrayView *cells, int count, bool append)
{
    // One byte holds the spare count, then the spare itself, then per column a length varint and
    // its text: cells "ab", "", "xyz" take 1+1+3+1+4 = 10 bytes.
    std::size_t bytes = 1 + kSpareBytes;
    for (int c = 0; c < cols_; ++c) {
        const std::size_t len = c < count ? std::size_t(cells[c].size()) : 0;
        bytes += std::size_t(varintSize(len)) + len;
    }
    std::uint64_t loc = 0;
    char *p = reserve(bytes, loc);
    *p++ = char(kSpareBytes);
    for (int c = 0; c < cols_; ++c)
        p = putVarint(p, c < count ? std::size_t(cells[c].size()) : 0);
    for (int c = 0; c < count && c < cols_; ++c) {
        if (!cells[c].isEmpty())
            std::memcpy(p, cells[c].data(), std::size_t(cells[c].size()));
        p += cells[c].size();
    }
    liveBytes_ += bytes;
    // A rewritten row keeps its mark byte; its old copy stays in its chunk for setCell() to count
    // as waste.
    if (append) {
        rowLoc_.push_back(loc);
        marks_.push_back(0);
    } else {
        rowLoc_[std::size_t(row)] = loc;
    }
}

void FlexGridStore::appendRow(const QByteArrayView *cells, int count)
{
    if (count > cols_)
        count = cols_;
    for (int c = 0; c < count; ++c)
        textBytes_ += std::size_t(cells[c].size());
    writeRow(rows(), cells, count, true);
}

void FlexGridStore::shrinkToFit()
{
    rowLoc_.shrink_to_fit();
    marks_.shrink_to_fit();
    if (chunks_.empty())
        return;
    Chunk &c = chunks_.back();
    if (c.used == c.size || c.used == 0)
        return;
    // A failed realloc leaves the block as it was; on success the old pointer is released unfreed,
    // as realloc has already taken it.
    if (char *p = static_cast<char *>(std::realloc(c.data.get(), c.used))) {
        (void)c.data.release();
        c.data.reset(p);
        c.size = c.used;
    }
}

char *FlexGridStore::rowStart(int row) const
{
    const std::uint64_t loc = rowLoc_[std::size_t(row)];
    return chunks_[std::size_t(loc >> 32)].data.get() + (loc & 0xffffffffu);
}

QByteArrayView FlexGridStore::cell(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols_)
        return {};
    const char *p = rowStart(row) + 1;
    std::size_t before = 0, len = 0, v = 0;
    // Every varint is read even past col, since the texts start only after the last one; before,
    // the sum of earlier lengths, is the text's offset.
    for (int c = 0; c < cols_; ++c) {
        p = getVarint(p, v);
        if (c < col)
            before += v;
        else if (c == col)
            len = v;
    }
    return QByteArrayView(p + before, qsizetype(len));
}

void FlexGridStore::rowCells(int row, QByteArrayView *out) const
{
    if (row < 0 || row >= rows()) {
        for (int c = 0; c < cols_; ++c)
            out[c] = QByteArrayView();
        return;
    }
    const char *p = rowStart(row) + 1;
    QVarLengthArray<std::size_t, 16> lens(cols_);
    for (int c = 0; c < cols_; ++c)
        p = getVarint(p, lens[c]);
    for (int c = 0; c < cols_; ++c) {
        out[c] = QByteArrayView(p, qsizetype(lens[c]));
        p += lens[c];
    }
}

void FlexGridStore::setCell(int row, int col, QByteArrayView utf8)
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols_)
        return;
    char *const start = rowStart(row);
    QVarLengthArray<std::size_t, 16> lens(cols_);
    char *lenAt = nullptr;
    const char *p = start + 1;
    std::size_t before = 0, after = 0;
    for (int c = 0; c < cols_; ++c) {
        if (c == col)
            lenAt = const_cast<char *>(p);
        p = getVarint(p, lens[c]);
        if (c < col)
            before += lens[c];
        else if (c > col)
            after += lens[c];
    }
    char *const texts = const_cast<char *>(p);
    char *const text = texts + before;
    const std::size_t len = lens[col];
    const std::size_t spare = static_cast<unsigned char>(start[0]);
    // The row's whole run: spare byte and varints, the texts up to and after this cell, and the
    // spare.
    const std::size_t total = std::size_t(text - start) + len + after + spare;
    const auto want = std::size_t(utf8.size());
    textBytes_ = textBytes_ - len + want;

    // In place when the row has room and the length keeps its width. Not
    // when the new text lies in this very row: moving the row's bytes
    // would move it too.
    const auto from = reinterpret_cast<std::uintptr_t>(utf8.data());
    const auto lo = reinterpret_cast<std::uintptr_t>(start);
    const bool inRow = !utf8.isEmpty() && from >= lo && from < lo + total;
    // The same varint width keeps every later length and text where it is, and the text must fit
    // the old length plus spare: with length 3 and spare 1, a 4-byte text fits and leaves spare 0,
    // a 5-byte one is copied anew. The last test keeps the new spare within its one byte.
    if (!inRow && varintSize(want) == varintSize(len) && want <= len + spare && len + spare - want <= 0xff) {
        // memmove, as the texts after the cell overlap their new place whenever the length
        // changes.
        std::memmove(text + want, text + len, after);
        if (want)
            std::memcpy(text, utf8.data(), want);
        putVarint(lenAt, want);
        start[0] = char(len + spare - want);
        return;
    }

    // Otherwise a fresh copy at the end of the arena; the views point into
    // the old copy, which stays where it is while the new one is written.
    QVarLengthArray<QByteArrayView, 16> cells(cols_);
    const char *t = texts;
    for (int c = 0; c < cols_; ++c) {
        cells[c] = c == col ? utf8 : QByteArrayView(t, qsizetype(lens[c]));
        t += lens[c];
    }
    writeRow(row, cells.data(), cols_, false);
    // The old run, spare included, turns from live to waste.
    liveBytes_ -= total;
    wasteBytes_ += total;
    // For example 8 MiB live compacts past 2 MiB waste, while 2 MiB live waits for more than 1
    // MiB.
    if (wasteBytes_ > liveBytes_ / 4 && wasteBytes_ > (std::size_t(1) << 20))
        compact();
}

std::size_t FlexGridStore::rowBytes(const char *start, int cols)
{
    const char *p = start + 1;
    std::size_t text = 0, v = 0;
    for (int c = 0; c < cols; ++c) {
        p = getVarint(p, v);
        text += v;
    }
    return std::size_t(p - start) + text + static_cast<unsigned char>(start[0]);
}

void FlexGridStore::compact()
{
    // Every row moves to fresh chunks, in row order; the old chunks go
    // when `old` does.
    std::vector<Chunk> old;
    old.swap(chunks_);
    // reserve() writes each row's new location straight into loc, and rows are copied in rowLoc_
    // order.
    for (std::uint64_t &loc : rowLoc_) {
        const char *from = old[std::size_t(loc >> 32)].data.get() + (loc & 0xffffffffu);
        const std::size_t bytes = rowBytes(from, cols_);
        std::memcpy(reserve(bytes, loc), from, bytes);
    }
    wasteBytes_ = 0;
}

bool FlexGridStore::marked(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= kMarkableCols)
        return false;
    // One bit per column in the row's byte, which is why columns 8 and up are refused above.
    return marks_[std::size_t(row)] & (1u << col);
}

void FlexGridStore::setMarked(int row, int col, bool on)
{
    if (row < 0 || row >= rows() || col < 0 || col >= kMarkableCols)
        return;
    auto &m = marks_[std::size_t(row)];
    m = std::uint8_t(on ? (m | (1u << col)) : (m & ~(1u << col)));
}

std::size_t FlexGridStore::byteCount() const
{
    // Each chunk counts at its full size, so unused tails count as held memory.
    std::size_t n = sizeof(*this) + chunks_.capacity() * sizeof(Chunk)
        + rowLoc_.capacity() * sizeof(std::uint64_t) + marks_.capacity();
    for (const Chunk &c : chunks_)
        n += c.size;
    return n;
}

} // namespace velmora
