// ZipFolderItemBase: one node of an archive's folder tree: its data, and the machinery behind the public operations.
#ifndef ZIP_TREE_ZIPFOLDERITEMBASE_H
#define ZIP_TREE_ZIPFOLDERITEMBASE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class WexFolderItem;
class ZipArchive;
class ZipEntry;
class ZipFolderItem;

// A node stands for one path of the archive; its children for the names
// directly below that path. Ownership runs downward only: the archive's
// shared state holds the root, a node holds its children and its entries
// (the archive's own ZipEntry objects), and a node refers to its parent and
// to its archive weakly, so releasing the root releases the tree, and a node
// a caller still holds never keeps its archive or parent alive.
//
// Children are keyed by their name exactly as it was given. Building from
// the entry list finds each member's node by its exact path components, so
// a component that cleaning would change ("a\b") still makes one node for
// all the members below it; a lookup by name (Child) takes the exact name
// first and then the name cleaned as the archive cleans names, so every
// node is found by its own name and a name holding "/" finds its cleaned
// form. Names compare byte for byte, letter case counting, as everywhere in
// the component.
//
// Nothing here recurses over the tree: building, lookups, paths, removal,
// totals, extraction and releasing walk with loops and explicit stacks, so
// a member path of any depth costs no stack.
//
// Used by one thread at a time, the archive's.
class ZipFolderItemBase : public std::enable_shared_from_this<ZipFolderItemBase> {
    // Nodes are made only by ZipArchive::Tree and by the tree itself.
    struct Token {
        explicit Token() = default;
    };

public:
    // The node constructor: a node of the archive's tree below parent (none
    // for the root) with the name as given. Only the tree can call it.
    ZipFolderItemBase(Token, std::weak_ptr<ZipArchive> archive, std::weak_ptr<ZipFolderItemBase> parent,
                      std::string name, bool isRoot);
    // Releases the subtree no caller holds, node by node.
    virtual ~ZipFolderItemBase();
    ZipFolderItemBase(const ZipFolderItemBase&) = delete;
    ZipFolderItemBase& operator=(const ZipFolderItemBase&) = delete;

    // The child of that name: the exact name, else the name cleaned
    // (ZipArchive::CleanName: "a/b" finds "a-b"); none when there is none.
    // Raises NilObjectException once the archive object is gone.
    std::shared_ptr<ZipFolderItem> Child(std::string_view name) const;
    // The node's path components: its member's (ZipEntry::GetPath), or,
    // without a member, the names from below the root down to the node.
    // Raises NilObjectException when a parent on the way is gone.
    std::vector<std::string> Path() const;
    // Removes the child of that name (Child) with its subtree and all their
    // members; False with "item not found: " and the name as given, or when
    // a node below could not be removed (the reason is in that node's
    // LastErrorMessage).
    bool DeleteChild(std::string_view name);

    // The message of the last failure in remove, where the removal stops.
    static constexpr std::string_view kRemoveFailed = "Internal error: ZipFolderItemBase.remove failed";

protected:
    friend class ZipArchive;

    // The root of the archive's tree, built from its entry list.
    static std::shared_ptr<ZipFolderItem> buildTree(ZipArchive& archive);

    // The node for components 0 to last below this node (this node for
    // last below 0), found by exact names; with create, the missing nodes
    // are made on the way. Every node passed, this one included, becomes a
    // folder.
    std::shared_ptr<ZipFolderItem> findItem(const std::vector<std::string>& components, std::int64_t last,
                                            bool create);
    // Takes the subtree's members out of the archive (deepest and last
    // first; then the node's own member and its previous versions) and the
    // node out of its parent. False at the first member the archive refuses
    // to remove, with the archive's message on the node that had it; what
    // was removed before stays removed. Raises NilObjectException when the
    // archive is gone and a member is to be removed, or the parent is gone;
    // OutOfBoundsException (kRemoveFailed) when children remain, and when a
    // member is no longer in the archive's entry list.
    bool remove();
    // The archive; none once the archive object is gone.
    std::shared_ptr<ZipArchive> zar() const;
    // The archive, or NilObjectException once it is gone.
    std::shared_ptr<ZipArchive> requireArchive() const;
    // Puts the archive's members from index first on, in order, on their
    // nodes below this one (the root), found or made by their full paths.
    void attachMembers(ZipArchive& archive, std::int64_t first);
    // A new child with the name as given, without member, not a folder;
    // this node becomes a folder.
    std::shared_ptr<ZipFolderItem> createChild(std::string name);
    // The node's member from now on; the one it had before becomes its
    // latest previous version. A folder member makes the node a folder.
    void setEntry(std::shared_ptr<ZipEntry> entry);
    // Before a member is stored below this node: the name cleaned, a child
    // of that cleaned name removed with its members, and the raw path of the
    // new member (the node's path and the name, joined with "/"). False
    // when that child could not be removed.
    bool prepareStore(std::string& name, std::string& rawPath);
    // Before a folder's items are stored into this node: every child that
    // one of them would replace is removed with its members.
    bool prepareStore(const std::vector<WexFolderItem>& items);
    // The node without a parent reference above this one. Raises
    // NilObjectException when a parent on the way is gone.
    std::shared_ptr<ZipFolderItem> treeRoot();
    void resetError() { mErrMsg.clear(); }
    // Whether this is its tree's root; a node whose parent is gone is not.
    bool isRoot() const { return mIsRoot; }
    // The parent, or NilObjectException when it is gone; none for the root.
    std::shared_ptr<ZipFolderItemBase> requireParent() const;

    // The archive the tree belongs to.
    std::weak_ptr<ZipArchive> mZar;
    // The node that lists this one; empty for the root.
    std::weak_ptr<ZipFolderItemBase> mParent;
    // The member the node stands for (of several with its path, the one
    // attached last), or none.
    std::shared_ptr<ZipEntry> mEntry;
    // The children by name, and in the order they were made.
    std::unordered_map<std::string, std::shared_ptr<ZipFolderItem>> mChildrenDict;
    std::vector<std::shared_ptr<ZipFolderItem>> mChildrenArray;
    // Earlier members of the same path, oldest first.
    std::vector<std::shared_ptr<ZipEntry>> mPrevInstances;
    // Set when the node gets a child or a folder member, and for the root;
    // never cleared.
    bool mIsFolder = false;
    bool mIsRoot = false;
    // The name as given when the node was made; empty for the root.
    std::string mName;
    // The message of the node's last failed operation.
    std::string mErrMsg;

private:
    // remove's work on one node whose children are gone already; hint: the
    // index of the member removed last.
    bool removeOwnMembers(std::int64_t& hint);
    // This node out of its parent's lists, where it is still listed.
    void leaveParent();
};

#endif // ZIP_TREE_ZIPFOLDERITEMBASE_H
