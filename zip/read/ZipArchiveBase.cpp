// ZipArchiveBase: the archive's own state, its setup, stored names and the directory writer's entry point.
#include "ZipArchiveBase.h"

#include "ZipArchiveData.h"

ZipArchiveBase::ZipArchiveBase()
{
    z_setup();
}

ZipArchiveBase::~ZipArchiveBase() = default;

void ZipArchiveBase::z_setup()
{
    d = std::make_shared<ZipArchiveData>();
    d->copyChunkSize = 16384;
}

std::string ZipArchiveBase::z_pathToEncName(std::string_view path) const
{
    if (path.empty())
        return d->encodeForZip("/");
    if (path.size() > 1 && path.front() == '/')
        path.remove_prefix(1);
    return d->encodeForZip(path);
}

// Archives are only read so far: nothing makes a read-only archive dirty, and
// such an archive closes without a write. Writing a changed directory comes
// with the archive writer; until then a dirty archive (one opened writable)
// does not close cleanly, and its file is left as it was.
bool ZipArchiveBase::z_writeDirectory()
{
    if (!d->dirty)
        return true;
    errmsg = "Writing the archive directory is not supported";
    return false;
}
