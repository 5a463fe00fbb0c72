#pragma once
// A nameless file (O_TMPFILE) for SQLite, reached through a descriptor of
// this process as "/proc/self/fd/N". SQLite's own file layer opens by name,
// and never through a link, so it cannot open such a file; this one reads
// and writes the descriptor. Nobody else can open a nameless file, so it
// takes no locks.
#include <sqlite3.h>

namespace velmora::backup {

struct FdFile {
    sqlite3_file base; // first: SQLite sees an FdFile as a sqlite3_file
    int fd;
};

// The descriptor N of "/proc/self/fd/N", or -1 for any other name.
int descriptorOf(const char *name);

// Makes `file` (room for an FdFile) the file of the descriptor `fd`, which
// it then owns and closes.
void openDescriptorFile(sqlite3_file *file, int fd);

} // namespace velmora::backup
