// ZipFolderItem: a node of an archive's folder tree: navigation, totals, extraction, and storing and deleting through the tree.
#ifndef ZIP_TREE_ZIPFOLDERITEM_H
#define ZIP_TREE_ZIPFOLDERITEM_H

#include "ZipFolderItemBase.h"

#include "zip/platform/Date.h"
#include "zip/read/ZipArchive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FolderItem;

// ZipArchive::Tree answers the root; every other node is made by the tree.
// Changes go to the archive through its adding operations and its entry
// removal, and to the tree in the same call, so the two agree afterwards.
//
// Errors: an operation that can fail first empties the node's
// LastErrorMessage, answers False (or no node) and leaves the English reason
// there, unless it says the reason is in another node's. Exceptions only for
// misuse (a folder given to StoreFile, an empty name to StoreStringAsFile,
// no folder to StoreFolderContents or StoreFolderItem, no item to
// StoreFile), NilObjectException where the archive or a parent object is
// gone, and remove's (ZipFolderItemBase).
//
// Extraction never writes outside the folder it is given: children named
// "", "." or ".." go into their parent's folder, a name that is no file
// name is refused, no symbolic link below that folder is passed through (a
// folder's place taken by one is refused), a file's place taken by one is
// replaced, never written through, and a link member may lead only inside
// that folder. Folders get their own permissions and dates once everything
// below them is in (ZipDeferredFolders).
class ZipFolderItem : public ZipFolderItemBase {
public:
    using ZipFolderItemBase::ZipFolderItemBase;
    ~ZipFolderItem() override;

    // --- Navigation and properties; none changes anything ---

    // A new list of the children in the order they were made.
    std::vector<std::shared_ptr<ZipFolderItem>> Children() const;
    std::int64_t Count() const { return static_cast<std::int64_t>(mChildrenArray.size()); }
    bool Directory() const { return mIsFolder; }
    // The node's member; none for a folder known only from the members
    // below it, and for the root without a member of its own.
    std::shared_ptr<ZipEntry> Entry() const { return mEntry; }
    bool HasChild(std::string_view name) const { return Child(name) != nullptr; }
    bool HasChildren() const { return !mChildrenArray.empty(); }
    // The child at index (from 0, in the order made); none out of range.
    std::shared_ptr<ZipFolderItem> Item(std::int64_t index) const;
    const std::string& LastErrorMessage() const { return mErrMsg; }
    // The member's size; 0 without a member and for a folder member.
    std::uint32_t Length() const;
    // The member's date; none without a member or date.
    std::optional<Date> ModificationDate() const;
    const std::string& Name() const { return mName; }
    // None for the root, and once the parent object is gone.
    std::shared_ptr<ZipFolderItem> Parent() const;
    // A new list of the earlier members of the node's path, oldest first.
    std::vector<std::shared_ptr<ZipEntry>> PreviousVersions() const { return mPrevInstances; }
    // Path joined with "/": no leading or trailing "/"; "" for the root.
    std::string RawPath() const;
    // Totals below the node (its own member not counted for a folder):
    // member sizes and compressed sizes of the files; the nodes, the root
    // not counted. Previous versions never count.
    std::int64_t TotalCompressedBytes() const;
    std::int64_t TotalItemCount() const;
    std::int64_t TotalItemLength() const;

    // --- Extraction ---

    // A file node's member onto destination (ZipEntry::Extract); a folder's
    // subtree into destination, which is made when missing: each child
    // below it by its name, the node's own member last onto destination
    // itself (the root's, which has no path, leaves destination as it is).
    // False at the first failure, with the reason in the node that failed.
    bool ExtractInto(const FolderItem& destination);
    // A file node's member data, as stored (an empty member gives "").
    bool ExtractToString(std::string& data);

    // --- Changing the archive through the tree ---
    //
    // A store cleans the name (ZipArchive::CleanName), first removes the
    // child of that name with all its members, stores the new member below
    // this node and answers its new node; none on failure (a child removed
    // first stays removed). Storing needs an archive open for writing.

    // A folder member of that name.
    std::shared_ptr<ZipFolderItem> CreateEmptyFolder(std::string_view name);
    // The file (or symbolic link) as a member named name ("" for the item's
    // own name); macLevel as ZipArchive::AddItemWithRawPath.
    std::shared_ptr<ZipFolderItem> StoreFile(const FolderItem* item, std::string_view name, std::int64_t macLevel,
                                             bool compress);
    // The bytes as a file member dated date (none: now).
    std::shared_ptr<ZipFolderItem> StoreStringAsFile(std::string_view data, std::string_view name,
                                                     const std::optional<Date>& date, bool compress);
    // Everything inside folder (not the folder itself) below this node, as
    // ZipArchive::AddFolderContents walks it; each member gets its node. On
    // failure the members stored before it stay, in archive and tree.
    bool StoreFolderContents(const FolderItem* folder, bool includeInvisible, std::int64_t macLevel,
                             ZipArchive::MacAliasHandling aliases, bool compress);
    // A file as StoreFile; a folder as a folder member of its name with its
    // contents below it. When the contents fail, the folder node goes again
    // with everything stored below it, and the reason is here.
    std::shared_ptr<ZipFolderItem> StoreFolderItem(const FolderItem* item, bool includeInvisible,
                                                   std::int64_t macLevel, ZipArchive::MacAliasHandling aliases,
                                                   bool compress);
    // The node with its subtree and all their members (previous versions
    // too) out of the archive and out of its parent; the root stays, empty.
    // The members' bytes stay in the file until the archive is compacted.
    bool Delete();

private:
    // The new member at index as a new child named name; none, with the
    // archive's message, when the store failed.
    std::shared_ptr<ZipFolderItem> adoptStored(ZipArchive& archive, std::int64_t index, std::string name);
};

#endif // ZIP_TREE_ZIPFOLDERITEM_H
