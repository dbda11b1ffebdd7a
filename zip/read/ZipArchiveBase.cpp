// ZipArchiveBase: the archive's own state, its setup, stored names and the read-only message.
#include "ZipArchiveBase.h"

#include "ZipArchiveData.h"

#include "zip/streams/ZLibDeflator.h"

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

void ZipArchiveBase::z_noWriteMsg()
{
    errmsg = "Archive was opened read-only";
}
