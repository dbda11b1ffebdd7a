// ZipDeferredFolders: extraction of several members, whose folders get their own permissions and dates once the members below them are in.
#include "ZipDeferredFolders.h"

#include "ZipEntry.h"
#include "ZipReadPrivate.h"

#include "zip/streams/WexFolderItem.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// What a folder's owner needs to make and remove items in it.
constexpr std::uint16_t kOwnerAll = 0700;

} // namespace

ZipDeferredFolders::ZipDeferredFolders() = default;

ZipDeferredFolders::~ZipDeferredFolders()
{
    try {
        Finish();
    } catch (...) {
        // Nothing may leave a destructor.
    }
}

bool ZipDeferredFolders::Extract(ZipEntry& entry, const FolderItem& destination)
{
    return entry.ExtractDeferringFolders(destination, *this);
}

void ZipDeferredFolders::Defer(const std::string& path, std::uint16_t permissions, const std::optional<Date>& date)
{
    mFolders[path] = Folder{permissions, date};
    WexFolderItem folder{FolderItem(path)};
    const std::uint16_t open = folder.UnixPermissions() | kOwnerAll;
    if (folder.UnixPermissions() != open)
        folder.SetUnixPermissions(open);
}

void ZipDeferredFolders::Finish()
{
    std::vector<std::pair<std::string, Folder>> folders(std::make_move_iterator(mFolders.begin()),
                                                        std::make_move_iterator(mFolders.end()));
    mFolders.clear();
    // A folder below another first: its parent's permissions may take away
    // the search permission that reaching it needs, and changing an item's
    // permissions or dates leaves its parent's dates alone.
    auto depth = [](const std::string& path) { return std::count(path.begin(), path.end(), '/'); };
    std::stable_sort(folders.begin(), folders.end(),
                     [&](const auto& a, const auto& b) { return depth(a.first) > depth(b.first); });
    for (const auto& [path, folder] : folders) {
        WexFolderItem item{FolderItem(path)};
        if (folder.date)
            ZipRead::SetItemDates(item, *folder.date);
        item.SetUnixPermissions(folder.permissions);
    }
}
