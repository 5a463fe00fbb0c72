#pragma once
// A disk on which the undo journal's files (everything under a "journals"
// folder) are read-only or full, for as long as the object lives: it makes
// itself SQLite's default file system. The tests run as root, for whom
// file permissions mean nothing, and no test may fill a real disk.

namespace velmora::test {

class JournalDiskFault {
public:
    enum class Kind { ReadOnly, Full };
    explicit JournalDiskFault(Kind kind);
    ~JournalDiskFault();
    JournalDiskFault(const JournalDiskFault &) = delete;
    JournalDiskFault &operator=(const JournalDiskFault &) = delete;
};

} // namespace velmora::test
