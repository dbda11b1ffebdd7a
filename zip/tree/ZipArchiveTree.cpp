// ZipArchive: the folder tree of an open archive, built once and kept until the archive closes.
#include "zip/read/ZipArchive.h"

#include "ZipFolderItem.h"

#include "zip/platform/Exceptions.h"
#include "zip/read/ZipArchiveData.h"

std::shared_ptr<ZipFolderItem> ZipArchive::Tree(bool rebuild)
{
    if (!entriesRead)
        throw RuntimeException();
    if (!d->tree || rebuild) {
        // The archive lets go of the old tree before it builds the new one.
        d->tree.reset();
        d->tree = ZipFolderItemBase::buildTree(*this);
    }
    return d->tree;
}
