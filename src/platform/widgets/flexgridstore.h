#pragma once
// The grid's cell texts, kept compactly enough for a million-row ledger:
// every row is one run of bytes in a chunked arena (a row never straddles
// two chunks): a byte counting the row's spare bytes, the UTF-8 length of
// each cell as a varint, the cells' UTF-8 texts back to back, and the
// spare bytes. A row is found through one 64-bit location (chunk << 32 |
// offset). A cell that grows by no more than the spare bytes (the leading
// "-" of a negated expense) or shrinks is rewritten in place; any other
// change writes a fresh copy of its row at the end of the arena and
// repoints the row. The old copies are waste, and once they pass a quarter
// of the live rows the arena is compacted. Marks (the red cells) are one
// bitmask byte per row, so only columns 0..7 can carry a mark.
#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

class FlexGridStore {
public:
    static constexpr std::size_t kChunkBytes = std::size_t(4) << 20;
    static constexpr std::size_t kMinChunkBytes = std::size_t(64) << 10;
    static constexpr int kMarkableCols = 8;
    // Room each row keeps for a cell to grow in place.
    static constexpr std::size_t kSpareBytes = 1;

    FlexGridStore() = default;
    FlexGridStore(int rows, int cols); // every cell empty
    FlexGridStore(FlexGridStore &&) noexcept = default;
    FlexGridStore &operator=(FlexGridStore &&) noexcept = default;

    int rows() const { return int(rowLoc_.size()); }
    int cols() const { return cols_; }

    // Starts an empty store of `cols` columns (the rows to come are
    // appended).
    void reset(int cols);
    // Appends a row; `cells` has at most cols() entries (missing ones empty).
    void appendRow(const QByteArrayView *cells, int count);
    // Returns the last chunk's unused tail to the allocator once loading is
    // over.
    void shrinkToFit();

    // The cell's UTF-8 text, valid until the store next changes. Out of
    // range gives an empty view.
    QByteArrayView cell(int row, int col) const;
    // Every cell of the row at once (`out` has room for cols() views), for
    // a walk over all rows; safe to call from several threads while nothing
    // changes the store.
    void rowCells(int row, QByteArrayView *out) const;
    // Replaces one cell; out of range is ignored.
    void setCell(int row, int col, QByteArrayView utf8);

    bool marked(int row, int col) const;
    void setMarked(int row, int col, bool on);

    // What the store holds in memory, and the live cell texts alone.
    std::size_t byteCount() const;
    std::size_t textBytes() const { return textBytes_; }

private:
    struct FreeDeleter {
        void operator()(char *p) const;
    };
    struct Chunk {
        std::unique_ptr<char, FreeDeleter> data;
        std::size_t size = 0;
        std::size_t used = 0;
    };

    char *reserve(std::size_t bytes, std::uint64_t &loc);
    static std::size_t rowBytes(const char *start, int cols);
    void compact();
    char *rowStart(int row) const;
    void writeRow(int row, const QByteArrayView *cells, int count, bool append);

    int cols_ = 0;
    std::vector<Chunk> chunks_;
    std::vector<std::uint64_t> rowLoc_;
    std::vector<std::uint8_t> marks_;
    std::size_t textBytes_ = 0;
    std::size_t liveBytes_ = 0;  // the rows' current copies
    std::size_t wasteBytes_ = 0; // their old copies
};

} // namespace velmora
