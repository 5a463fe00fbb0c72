#pragma once
// The file a copy is built in before it appears under its name. Where the
// file system allows, it has no name at all until it is whole (Linux's
// O_TMPFILE), so a copy killed halfway leaves nothing in the user's folder.
// Elsewhere it is a hidden ".NAME.partial-XXXXXX" beside the target, noted
// in the per-user folder while it exists: the next copy into that folder
// removes such a file left by a copy that died, and no other.
#include "data/dberror.h"
#include "ledgercopy.h"

#include <QString>

namespace velmora::backup {

class BuildFile {
public:
    BuildFile() = default;
    BuildFile(const BuildFile &) = delete;
    BuildFile &operator=(const BuildFile &) = delete;
    ~BuildFile(); // a file never put in place goes

    // Makes the file in the folder of `dest`, after removing what copies
    // that died left there.
    data::DbError create(const QString &dest);
    // The name SQLite opens it by (through the layer of batchvfs.h).
    QString openPath() const { return openPath_; }
    bool nameless() const { return nameless_; }
    // Writes the file out to the disk.
    bool sync() const;
    // Gives it the name `dest`: with Overwrite::Never only when no file has
    // that name, not even one made a moment ago.
    data::DbError publish(const QString &dest, Overwrite overwrite);

private:
    int fd_ = -1;
    QString openPath_;
    QString named_; // the hidden temporary name, while the file has one
    bool nameless_ = false;
};

// Whether a copy may be built in a nameless file when the file system
// allows it (the default); off, every copy takes the way of file systems
// without such files.
void setNamelessBuildFiles(bool allowed);

} // namespace velmora::backup
