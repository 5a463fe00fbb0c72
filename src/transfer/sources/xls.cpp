// The .xls half of workbook.h, through FreeXL. FreeXL opens files by path
// only; the bytes go to an anonymous memory file, reached through
// /proc/self/fd, so a bill taken out of an archive never reaches a disk.
#include "workbook.h"

#include "filekind.h"
#include "sourcetexts.h"

#include "data/numbertext.h"

#include <cerrno>
#include <cstring>
#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace velmora::transfer {
namespace {

// Owns the descriptor until it is destroyed, so the /proc/self/fd path from path() works only
// while this object lives; copying is deleted so the descriptor is closed exactly once.
class MemoryFile {
public:
    explicit MemoryFile(const QByteArray &bytes) : fd_(memfd_create("velmora-xls", MFD_CLOEXEC))
    {
        if (fd_ < 0) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // write may take fewer bytes than asked, so it loops until all are written; an interrupted
        // call is retried, and any other failure leaves error() non-empty, which readXls treats as
        // a refusal.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error_ = QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            done += n;
        }
    }
    ~MemoryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    QString error() const { return error_; }
    QByteArray path() const { return "/proc/self/fd/" + QByteArray::number(fd_); }

private:
    int fd_;
    QString error_;
};

// Closes whatever handle freexl_open or freexl_open_info filled in, on every return path of
// readXls.
class FreeXl {
public:
    ~FreeXl()
    {
        if (handle)
            freexl_close(handle);
    }
    const void *handle = nullptr;
};

// A null handle, as a failed open leaves it, answers false.
bool passwordProtected(const void *handle)
{
    unsigned int info = 0;
    return handle && freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
           && info == FREEXL_BIFF_OBFUSCATED;
}

void addCell(Table &table, const FreeXL_CellValue &cell)
{
    char buf[40];
    switch (cell.type) {
    case FREEXL_CELL_INT:
        // numberTextUtf8 writes into buf and returns the length the view covers.
        table.addCellUtf8(QByteArrayView(buf, velmora::data::numberTextUtf8(cell.value.int_value, buf)));
        break;
    case FREEXL_CELL_DOUBLE:
        table.addCellUtf8(QByteArrayView(buf, velmora::data::numberTextUtf8(cell.value.double_value, buf)));
        break;
    case FREEXL_CELL_DATE: // "yyyy-MM-dd": a date with no time is midnight
        table.addCellUtf8(QByteArray(cell.value.text_value) + " 00:00:00");
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        table.addCellUtf8(cell.value.text_value ? QByteArrayView(cell.value.text_value) : QByteArrayView());
        break;
    default:
        // Any other type still adds an empty cell, so the columns after it keep their places.
        table.addCellUtf8({});
    }
}

// FreeXL's text for each cell, blanks after a row's last filled cell left out.
void readSheet(const void *handle, Table &table)
{
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        return;
    for (unsigned int r = 0; r < rows; ++r) {
        int filled = 0;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK || cell.type == FREEXL_CELL_NULL)
                continue;
            // Empty text counts as blank, like a null cell, so it neither adds a cell nor moves
            // the row's end.
            if ((cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT)
                && (!cell.value.text_value || !*cell.value.text_value))
                continue;
            // Blanks are added only for skipped columns before a filled one: with cells at columns
            // 0 and 3, filled is 1 after the first, two blanks go in for columns 1 and 2, then the
            // cell, and filled becomes 4.
            for (; filled < c; ++filled)
                table.addCellUtf8({});
            addCell(table, cell);
            filled = c + 1;
        }
        // endRow is called for every row, filled or not, with rows numbered from 1.
        table.endRow(int(r + 1));
    }
}

} // namespace

WorkbookResult readXls(const QByteArray &bytes, const SheetTest &recognised)
{
    WorkbookResult out;
    // FreeXL would call these damaged; the user is better told what they are.
    const FileKind kind = detectFileKind(bytes);
    if (kind == FileKind::EncryptedOffice || kind == FileKind::OtherCompound || kind == FileKind::Pdf) {
        out.error = refusalText(kind);
        return out;
    }
    // Declared before xl so it is destroyed after it: FreeXL closes its handle before the
    // descriptor behind the path is closed.
    const MemoryFile file(bytes);
    if (!file.error().isEmpty()) {
        out.error = QString::fromUtf16(texts::kXlsNoMemoryFile).arg(file.error());
        return out;
    }
    FreeXl xl;
    const int rc = freexl_open(file.path().constData(), &xl.handle);
    // A failed or locked open is checked again with freexl_open_info to tell a password-protected
    // file from a damaged one; FreeXL's return code goes into the damaged message.
    if (rc != FREEXL_OK || passwordProtected(xl.handle)) {
        FreeXl info;
        const bool locked = passwordProtected(xl.handle)
                            || (freexl_open_info(file.path().constData(), &info.handle) == FREEXL_OK
                                && passwordProtected(info.handle));
        out.error = locked ? QString::fromUtf16(texts::kExcelPassword)
                           : QString::fromUtf16(texts::kXlsDamaged).arg(rc);
        return out;
    }
    unsigned int sheets = 0;
    freexl_get_info(xl.handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    // FreeXL takes sheet indexes as unsigned short, hence the 0xFFFF bound; a sheet that cannot be
    // selected is skipped.
    for (unsigned int i = 0; i < sheets && i < 0xFFFF; ++i) {
        if (freexl_select_active_worksheet(xl.handle, (unsigned short)i) != FREEXL_OK)
            continue;
        Table table;
        table.kind = SourceKind::Xls;
        const char *name = nullptr;
        if (freexl_get_worksheet_name(xl.handle, (unsigned short)i, &name) == FREEXL_OK && name)
            table.sheet = QString::fromUtf8(name);
        readSheet(xl.handle, table);
        const bool chosen = !recognised || recognised(table);
        // The first sheet is kept as a fallback; the first recognised one replaces it and ends the
        // search, e.g. with three sheets and the second recognised, sheet 0 is kept, then
        // overwritten by sheet 1.
        if (i == 0 || chosen)
            out.table = std::move(table);
        if (chosen)
            break;
    }
    if (sheets == 0)
        out.error = QString::fromUtf16(texts::kXlsxDamaged).arg(QString::fromUtf16(texts::kXlsxNoSheet));
    return out;
}

} // namespace velmora::transfer
