// ZipFolderItem: storing files, texts, folders and folder contents below a node, and creating empty folders.
#include "ZipFolderItem.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/StringReader.h"
#include "zip/streams/WexFolderItem.h"

#include <ctime>

namespace {

// The current time in whole seconds, used where a member is given no date.
Date Now()
{
    return Date::FromUnixSeconds(static_cast<std::int64_t>(std::time(nullptr)));
}

} // namespace

// An index below 1 means nothing was added, and the archive's message becomes this node's;
// otherwise a new child takes the name and is bound to the entry the archive holds at that index.
std::shared_ptr<ZipFolderItem> ZipFolderItem::adoptStored(ZipArchive& archive, std::int64_t index, std::string name)
{
    if (index < 1) {
        mErrMsg = archive.ErrorMessage();
        return nullptr;
    }
    std::shared_ptr<ZipFolderItem> child = createChild(std::move(name));
    child->setEntry(archive.Entry(index));
    return child;
}

std::shared_ptr<ZipFolderItem> ZipFolderItem::CreateEmptyFolder(std::string_view name)
{
    resetError();
    std::string cleaned(name);
    std::string rawPath;
    // Cleans the name, deletes any child already holding it so the new member replaces it, and
    // builds the raw path from this node's path; a failed delete leaves its error set and stores
    // nothing.
    if (!prepareStore(cleaned, rawPath))
        return nullptr;
    const std::shared_ptr<ZipArchive> archive = requireArchive();
    // No streams and no data: the trailing slash alone marks the member as a folder, and z_zip
    // gives it the folder attribute from it.
    const std::int64_t index =
        archive->AddItemByStreams(nullptr, 0, nullptr, 0, nullptr, rawPath + "/", nullptr, Now(), false);
    return adoptStored(*archive, index, std::move(cleaned));
}

std::shared_ptr<ZipFolderItem> ZipFolderItem::StoreFile(const FolderItem* item, std::string_view name,
                                                        std::int64_t macLevel, bool compress)
{
    resetError();
    if (item == nullptr)
        throw NilObjectException("No file given to store");
    // Folders are refused here; StoreFolderItem takes them.
    if (WexFolderItem(*item).IsRealFolder())
        throw RuntimeException();
    // An empty name falls back to the item's own name.
    std::string cleaned = name.empty() ? item->Name() : std::string(name);
    std::string rawPath;
    if (!prepareStore(cleaned, rawPath))
        return nullptr;
    const std::shared_ptr<ZipArchive> archive = requireArchive();
    const std::int64_t index = archive->AddItemWithRawPath(item, rawPath, macLevel, compress);
    return adoptStored(*archive, index, std::move(cleaned));
}

std::shared_ptr<ZipFolderItem> ZipFolderItem::StoreStringAsFile(std::string_view data, std::string_view name,
                                                                const std::optional<Date>& date, bool compress)
{
    resetError();
    // There is no item whose name could stand in, so an empty name is refused.
    if (name.empty())
        throw RuntimeException();
    std::string cleaned(name);
    std::string rawPath;
    if (!prepareStore(cleaned, rawPath))
        return nullptr;
    const std::shared_ptr<ZipArchive> archive = requireArchive();
    // The reader holds its own copy of data, whose size is passed as the member's length; without
    // a date the member gets the current time.
    StringReader reader{std::string(data)};
    const std::int64_t index = archive->AddItemByStreams(&reader, static_cast<std::int64_t>(data.size()), nullptr, 0,
                                                         nullptr, rawPath, nullptr, date ? *date : Now(), compress);
    return adoptStored(*archive, index, std::move(cleaned));
}

// The walk is the archive's own (ZipArchive::AddFolderContents), given the
// node's path as its prefix; each member it stored then finds its node from
// the root by its full path, so the folders below appear as they are met.
// Members stored before a failure get their nodes too: the tree shows what
// the archive holds, and StoreFolderItem can take them out again.
bool ZipFolderItem::StoreFolderContents(const FolderItem* folder, bool includeInvisible, std::int64_t macLevel,
                                        ZipArchive::MacAliasHandling aliases, bool compress)
{
    resetError();
    if (folder == nullptr)
        throw NilObjectException("No folder given to store");
    const std::shared_ptr<ZipArchive> archive = requireArchive();
    const WexFolderItem walked(*folder);
    std::vector<WexFolderItem> files;
    std::vector<WexFolderItem> folders;
    // Lists the files and folders the walk will store before anything is stored, so clashing
    // children can be deleted first.
    archive->z_getAffectedFolderContents(walked, aliases, includeInvisible, files, folders);
    // Both raise when a parent is gone: before anything changes.
    const std::string prefix = RawPath() + "/";
    const std::shared_ptr<ZipFolderItem> root = treeRoot();
    // Only a node with children can clash: each listed item whose cleaned name is a child's name
    // deletes that child, stopping once no children are left.
    if (!mChildrenArray.empty() && (!prepareStore(files) || !prepareStore(folders)))
        return false;
    const std::int64_t before = archive->EntryCount();
    const std::int64_t result = archive->z_addFolderContents(walked, prefix, aliases, macLevel, includeInvisible,
                                                             false, compress, files, folders);
    // The members this add put in are numbered after the count taken before it, so only those are
    // attached, even when the add failed part way.
    root->attachMembers(*archive, before + 1);
    // Any result but 0 is a failure; the nodes attached above stay.
    if (result != 0) {
        mErrMsg = archive->ErrorMessage();
        return false;
    }
    return true;
}

std::shared_ptr<ZipFolderItem> ZipFolderItem::StoreFolderItem(const FolderItem* item, bool includeInvisible,
                                                              std::int64_t macLevel,
                                                              ZipArchive::MacAliasHandling aliases, bool compress)
{
    resetError();
    if (item == nullptr)
        throw NilObjectException("No item given to store");
    // Anything that is not a real folder is stored as a file under its own name.
    if (!WexFolderItem(*item).IsRealFolder())
        return StoreFile(item, "", macLevel, compress);
    std::shared_ptr<ZipFolderItem> folderNode = CreateEmptyFolder(item->Name());
    // A failed folder creation, or an empty source folder, ends here.
    if (!folderNode || item->Children().empty())
        return folderNode;
    if (folderNode->StoreFolderContents(item, includeInvisible, macLevel, aliases, compress))
        return folderNode;
    // The error is copied before remove, which may set the node's own message, takes the node out
    // with everything stored below it.
    mErrMsg = folderNode->LastErrorMessage();
    folderNode->remove();
    return nullptr;
}
