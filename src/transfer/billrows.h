#pragma once
// The rows of a bill, held compactly. A bill of a million rows would cost
// some 300 bytes a row as separate strings (several times the file itself);
// here the texts of all rows stand back to back in one UTF-8 buffer, and a
// row is its line, its amount and where its texts end. A row read back is
// an ordinary BillRow.
#include <QByteArray>
#include <QList>
#include <QString>
#include <initializer_list>
#include <vector>

namespace velmora::transfer {

// One ledger entry to be: the five columns the user fills in the editor.
struct BillEntry {
    QString title;
    double amount = 0;
    QString date; // "yyyy-MM-dd HH:mm:ss", as the ledger stores it
    QString place;
    QString kind; // "收入", "支出", "债务" (or any kind our own CSV carries)
};

struct BillRow {
    int line = 0;    // where the row starts in the file, from 1
    BillEntry entry;
    QString note;    // what the import makes of a special row (a refund), shown in the preview
    // The row names the other side of a payment that two files see: a bank
    // row paid through 财付通 or 支付宝, an app's row paid from a bank card.
    bool otherChannel = false;
};

class BillRows {
public:
    BillRows() = default;
    BillRows(std::initializer_list<BillRow> rows);
    BillRows(const QList<BillRow> &rows); // NOLINT: small lists of tests and callers

    void append(const BillRow &row);
    void append(const BillRows &rows);
    void reserve(qsizetype rows, qsizetype textBytes = 0);
    void clear();

    qsizetype size() const { return qsizetype(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    BillRow at(qsizetype i) const;
    BillRow front() const { return at(0); }
    BillRow back() const { return at(size() - 1); }
    int line(qsizetype i) const { return rows_[size_t(i)].line; }
    double amount(qsizetype i) const { return rows_[size_t(i)].amount; }
    QString date(qsizetype i) const { return text(i, kDate); }
    QString kind(qsizetype i) const { return text(i, kKind); }
    QList<BillRow> toList() const;

    BillRows operator+(const BillRows &other) const;

    class const_iterator {
    public:
        using value_type = BillRow;
        using difference_type = qsizetype;
        const_iterator(const BillRows *rows, qsizetype i) : rows_(rows), i_(i) {}
        BillRow operator*() const { return rows_->at(i_); }
        const_iterator &operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator &o) const { return i_ != o.i_; }

    private:
        const BillRows *rows_;
        qsizetype i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    enum Field { kTitle, kDate, kPlace, kKind, kNote, kFields };
    struct Packed {
        int line = 0;
        bool otherChannel = false;
        double amount = 0;
        quint32 ends[kFields] = {}; // where each text ends in text_
    };
    QString text(qsizetype i, Field f) const;

    QByteArray text_;
    std::vector<Packed> rows_;
};

} // namespace velmora::transfer
