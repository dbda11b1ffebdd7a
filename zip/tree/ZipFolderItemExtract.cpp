// ZipFolderItem: extracting a node into the file system (a file, or a folder with everything below it) or into memory.
#include "ZipFolderItem.h"

#include "zip/platform/FolderItem.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/read/ZipDeferredFolders.h"
#include "zip/read/ZipEntry.h"

#include <sys/stat.h>

namespace {

constexpr std::string_view kNotAFolder = "destination exists but is not a folder as required: ";
constexpr std::string_view kFolderNotMade = "Folder creation failed: ";
constexpr std::string_view kNotAFileName = "the item's name cannot be a file name: ";
constexpr std::string_view kNoMember = "the item has no archive member: ";

enum class Kind { Missing, Folder, Other };

// What is at the path, a symbolic link taken as itself.
Kind KindOf(const FolderItem& item)
{
    struct stat st {};
    if (::lstat(item.NativePath().c_str(), &st) != 0)
        return Kind::Missing;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

// Where a child named name goes in folder: its own item, or folder itself
// for the names that stand for no level of their own; none for a name no
// file can have.
std::optional<FolderItem> ChildDestination(const FolderItem& folder, const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return folder;
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    return folder.TrueChild(name);
}

} // namespace

// The folders are walked with a stack of the way down. The destination
// given is the caller's: it may be a symbolic link to a folder. Below it the
// walk makes every folder itself, or uses one that is really a folder, so
// nothing is written where a link leads; the members go through one
// ZipDeferredFolders with that destination as their base, which keeps link
// members inside it and hands the folders their permissions and dates last.
bool ZipFolderItem::ExtractInto(const FolderItem& destination)
{
    resetError();
    if (!mIsFolder) {
        if (!mEntry) {
            mErrMsg = std::string(kNoMember) + mName;
            return false;
        }
        if (!mEntry->Extract(destination)) {
            mErrMsg = mEntry->ErrorMessage();
            return false;
        }
        return true;
    }
    if (!destination.Exists())
        destination.CreateAsFolder();
    if (!destination.Exists()) {
        mErrMsg = std::string(kFolderNotMade) + destination.NativePath();
        return false;
    }
    if (!destination.IsFolder()) {
        mErrMsg = std::string(kNotAFolder) + destination.NativePath();
        return false;
    }

    ZipDeferredFolders folders;
    struct Level {
        std::shared_ptr<ZipFolderItem> node;
        FolderItem folder;
        std::size_t next = 0;
    };
    std::vector<Level> way{{std::static_pointer_cast<ZipFolderItem>(shared_from_this()), destination}};
    while (!way.empty()) {
        Level& level = way.back();
        ZipFolderItem& node = *level.node;
        if (level.next >= node.mChildrenArray.size()) {
            // Everything below is in: the node's own member onto its folder.
            // Only this node's member may change the caller's folder, and
            // not one without a path (the root's), as extraction below a
            // base folder never does.
            if (node.mEntry) {
                std::vector<std::string> path;
                node.mEntry->GetPath(path);
                const bool ok = &node == this && !path.empty()
                                    ? folders.Extract(*node.mEntry, level.folder)
                                    : folders.Extract(*node.mEntry, level.folder, destination);
                if (!ok) {
                    node.mErrMsg = node.mEntry->ErrorMessage();
                    return false;
                }
            }
            way.pop_back();
            continue;
        }
        const std::shared_ptr<ZipFolderItem> held = node.mChildrenArray[level.next++];
        ZipFolderItem& child = *held;
        child.resetError();
        const std::optional<FolderItem> place = ChildDestination(level.folder, child.mName);
        if (!place) {
            child.mErrMsg = std::string(kNotAFileName) + child.mName;
            return false;
        }
        if (child.mIsFolder) {
            if (KindOf(*place) == Kind::Missing)
                place->CreateAsFolder();
            const Kind kind = KindOf(*place);
            if (kind != Kind::Folder) {
                child.mErrMsg = std::string(kind == Kind::Missing ? kFolderNotMade : kNotAFolder) + place->NativePath();
                return false;
            }
            // level is not used past this point: the push may move it.
            way.push_back({held, *place});
            continue;
        }
        if (!child.mEntry) {
            child.mErrMsg = std::string(kNoMember) + child.mName;
            return false;
        }
        if (!folders.Extract(*child.mEntry, *place, destination)) {
            child.mErrMsg = child.mEntry->ErrorMessage();
            return false;
        }
    }
    folders.Finish();
    return true;
}

bool ZipFolderItem::ExtractToString(std::string& data)
{
    resetError();
    if (mIsFolder) {
        mErrMsg = "can only extract files into strings, not dirs: " + RawPath();
        return false;
    }
    if (!mEntry) {
        mErrMsg = std::string(kNoMember) + mName;
        return false;
    }
    const std::shared_ptr<MemoryBlock> block = mEntry->Extract(true);
    if (!block) {
        mErrMsg = mEntry->ErrorMessage();
        return false;
    }
    data = block->ToString();
    return true;
}
