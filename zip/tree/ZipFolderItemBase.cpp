// ZipFolderItemBase: making and releasing nodes, building the tree, finding nodes, paths and the way up.
#include "ZipFolderItemBase.h"

#include "ZipFolderItem.h"

#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Exceptions.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view kArchiveGone = "The folder tree's archive is gone";
constexpr std::string_view kParentGone = "The folder tree's parent node is gone";

} // namespace

ZipFolderItemBase::ZipFolderItemBase(Token, std::weak_ptr<ZipArchive> archive,
                                     std::weak_ptr<ZipFolderItemBase> parent, std::string name, bool isRoot)
    : mZar(std::move(archive)), mParent(std::move(parent)), mIsRoot(isRoot), mName(std::move(name))
{
}

// Children no caller holds are taken apart here rather than by their own
// destructors, which would nest as deep as the tree.
ZipFolderItemBase::~ZipFolderItemBase()
{
    // The map holds a second reference to each child; it is cleared first so that the use_count
    // test below sees only the reference in pending.
    mChildrenDict.clear();
    std::vector<std::shared_ptr<ZipFolderItem>> pending = std::move(mChildrenArray);
    while (!pending.empty()) {
        std::shared_ptr<ZipFolderItem> node = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means pending holds the last reference: the node's children are moved out,
        // so when node goes out of scope at the end of the pass its own destructor finds empty
        // lists. A node a caller still holds keeps its subtree.
        if (node.use_count() == 1) {
            // Cleared for the same reason as this node's map: otherwise each child would show a
            // count of 2 and be skipped.
            node->mChildrenDict.clear();
            for (std::shared_ptr<ZipFolderItem>& child : node->mChildrenArray)
                pending.push_back(std::move(child));
            node->mChildrenArray.clear();
        }
    }
}

std::shared_ptr<ZipFolderItem> ZipFolderItemBase::buildTree(ZipArchive& archive)
{
    // The root refers to the archive through mTreeAnchor weakly, so the tree never keeps its
    // archive alive.
    auto root = std::make_shared<ZipFolderItem>(Token{}, std::weak_ptr<ZipArchive>(archive.mTreeAnchor),
                                                std::weak_ptr<ZipFolderItemBase>(), std::string(), true);
    root->mIsFolder = true;
    // Entries are numbered from 1 to EntryCount inclusive.
    root->attachMembers(archive, 1);
    return root;
}

void ZipFolderItemBase::attachMembers(ZipArchive& archive, std::int64_t first)
{
    std::vector<std::string> path;
    const std::int64_t count = archive.EntryCount();
    for (std::int64_t i = first; i <= count; ++i) {
        std::shared_ptr<ZipEntry> entry = archive.Entry(i);
        entry->GetPath(path);
        // last is the index of the final component, so the node reached is the member's own.
        // Example: "a" and "b.txt" give last 1: the root and "a" become folders and "b.txt" gets
        // the member. An empty path gives -1, which attaches the member to the root itself.
        findItem(path, static_cast<std::int64_t>(path.size()) - 1, true)->setEntry(std::move(entry));
        CooperativeYield();
    }
}

std::shared_ptr<ZipFolderItem> ZipFolderItemBase::findItem(const std::vector<std::string>& components,
                                                           std::int64_t last, bool create)
{
    std::shared_ptr<ZipFolderItemBase> node = shared_from_this();
    for (std::int64_t i = 0; i <= last; ++i) {
        // The node is marked before stepping down, so each node passed becomes a folder but the
        // node finally reached does not.
        node->mIsFolder = true;
        const std::string& name = components[static_cast<std::size_t>(i)];
        const auto found = node->mChildrenDict.find(name);
        std::shared_ptr<ZipFolderItem> child;
        if (found != node->mChildrenDict.end())
            child = found->second;
        else if (create)
            child = node->createChild(name);
        else
            return nullptr;
        node = std::move(child);
    }
    return std::static_pointer_cast<ZipFolderItem>(node);
}

std::shared_ptr<ZipFolderItem> ZipFolderItemBase::createChild(std::string name)
{
    // A node with a child is a folder, as the same members read back would
    // make it.
    mIsFolder = true;
    auto child = std::make_shared<ZipFolderItem>(Token{}, mZar, weak_from_this(), name, false);
    mChildrenArray.push_back(child);
    // Both lists get the same child, keyed by the name exactly as given.
    mChildrenDict.insert_or_assign(std::move(name), child);
    return child;
}

void ZipFolderItemBase::setEntry(std::shared_ptr<ZipEntry> entry)
{
    if (entry->IsDirectory())
        mIsFolder = true;
    // Example: members 3 and 7 with one path, attached in that order, leave 7 as the entry and 3
    // in mPrevInstances.
    if (mEntry)
        mPrevInstances.push_back(std::move(mEntry));
    mEntry = std::move(entry);
}

std::shared_ptr<ZipFolderItem> ZipFolderItemBase::Child(std::string_view name) const
{
    // Taken before the lookup, so Child raises once the archive is gone, even when the exact name
    // would have matched.
    const std::shared_ptr<ZipArchive> archive = requireArchive();
    auto found = mChildrenDict.find(std::string(name));
    if (found == mChildrenDict.end()) {
        const std::string cleaned = archive->CleanName(name);
        // The second lookup is made only when cleaning changed the name, for example "a/b" cleaned
        // to "a-b".
        if (cleaned != name)
            found = mChildrenDict.find(cleaned);
    }
    return found != mChildrenDict.end() ? found->second : nullptr;
}

std::vector<std::string> ZipFolderItemBase::Path() const
{
    std::vector<std::string> components;
    // The member's own path is used when there is one, not the names of the nodes above.
    if (mEntry) {
        mEntry->GetPath(components);
        return components;
    }
    // Names from the node upward, put in order at the end.
    std::shared_ptr<const ZipFolderItemBase> keep;
    const ZipFolderItemBase* node = this;
    while (!node->mIsRoot) {
        components.push_back(node->mName);
        keep = node->requireParent();
        node = keep.get();
    }
    // Example: "c" below "b" below "a" collects c, b, a, which is reversed to a, b, c.
    std::reverse(components.begin(), components.end());
    return components;
}

std::shared_ptr<ZipFolderItem> ZipFolderItemBase::treeRoot()
{
    std::shared_ptr<ZipFolderItemBase> node = shared_from_this();
    // Climbs one parent at a time and raises NilObjectException where a parent is gone.
    while (!node->mIsRoot)
        node = node->requireParent();
    return std::static_pointer_cast<ZipFolderItem>(node);
}

std::shared_ptr<ZipFolderItemBase> ZipFolderItemBase::requireParent() const
{
    // The loops that climb stop at the root before calling this, so this none is never
    // dereferenced there.
    if (mIsRoot)
        return nullptr;
    std::shared_ptr<ZipFolderItemBase> parent = mParent.lock();
    if (!parent)
        throw NilObjectException(std::string(kParentGone));
    return parent;
}

std::shared_ptr<ZipArchive> ZipFolderItemBase::zar() const
{
    // Unlike requireArchive, this gives none without raising, for callers that check for
    // themselves.
    return mZar.lock();
}

std::shared_ptr<ZipArchive> ZipFolderItemBase::requireArchive() const
{
    std::shared_ptr<ZipArchive> archive = mZar.lock();
    if (!archive)
        throw NilObjectException(std::string(kArchiveGone));
    return archive;
}
