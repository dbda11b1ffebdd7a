// FolderSpelling: a folder missing under one spelling found under another letter case, and given that spelling.
#include "manifest/FolderSpelling.h"

#include "manifest/CaseFold.h"
#include "manifest/DiskPath.h"
#include "manifest/FolderWalkPrivate.h"

#include <cstdio>

#include <fcntl.h>

namespace FolderSpelling {

// Lists the parent once and looks for the one entry whose name matches case-folded; only a folder
// is renamed, and RENAME_NOREPLACE makes renameat2 fail rather than overwrite, which reads as
// Missing.
Outcome converge(int parentFd, const QString& name)
{
    const FolderWalk::Entry* candidate = nullptr;
    const std::vector<FolderWalk::Entry> entries = FolderWalk::list(parentFd);
    for (const FolderWalk::Entry& entry : entries) {
        if (!CaseFold::equal(DiskPath::text(entry.name), name))
            continue;
        // A second match makes the spelling ambiguous, so none is chosen and name is still to be
        // made.
        if (candidate)
            return Outcome::Missing;
        candidate = &entry;
    }
    if (!candidate)
        return Outcome::Missing;
    if (candidate->type == FolderWalk::Type::Link)
        return Outcome::Link;
    if (candidate->type != FolderWalk::Type::Folder)
        return Outcome::Missing;
    // candidate points into entries, which stays alive until this return.
    return ::renameat2(parentFd, candidate->name.constData(), parentFd, DiskPath::bytes(name).constData(),
                       RENAME_NOREPLACE)
            == 0
        ? Outcome::Renamed
        : Outcome::Missing;
}

} // namespace FolderSpelling
