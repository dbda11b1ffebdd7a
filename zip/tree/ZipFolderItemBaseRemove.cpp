// ZipFolderItemBase: removing a subtree with its members, deleting a child by name, and making room for a store.
#include "ZipFolderItemBase.h"

#include "ZipFolderItem.h"

#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Exceptions.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/WexFolderItem.h"

#include <algorithm>

namespace {

// The entry's index in the archive, looked up anew for each removal, since
// every removal renumbers the entries behind it. A subtree's members are
// removed in about the reverse of their order in the archive, so the index
// just below the one removed last is tried before the whole list.
std::int64_t IndexForRemoval(const ZipArchive& archive, const std::shared_ptr<ZipEntry>& entry, std::int64_t hint)
{
    if (archive.IsOpen()) {
        const std::int64_t count = archive.EntryCount();
        for (const std::int64_t index : {hint - 1, hint})
            if (index >= 1 && index <= count && archive.Entry(index) == entry)
                return index;
    }
    return archive.IndexOfEntry(entry);
}

} // namespace

// Depth first, the last child first, each node after everything below it;
// the stack holds the way down from this node.
bool ZipFolderItemBase::remove()
{
    // A node whose parent is gone cannot leave it: refused before anything
    // is removed.
    requireParent();
    std::int64_t hint = 0;
    std::vector<std::shared_ptr<ZipFolderItemBase>> way{shared_from_this()};
    while (!way.empty()) {
        ZipFolderItemBase& node = *way.back();
        if (!node.mChildrenArray.empty()) {
            way.push_back(node.mChildrenArray.back());
            continue;
        }
        if (!node.removeOwnMembers(hint))
            return false;
        way.pop_back();
        CooperativeYield();
    }
    return true;
}

bool ZipFolderItemBase::removeOwnMembers(std::int64_t& hint)
{
    if (!mChildrenDict.empty())
        throw OutOfBoundsException(std::string(kRemoveFailed));
    if (mEntry || !mPrevInstances.empty()) {
        const std::shared_ptr<ZipArchive> archive = requireArchive();
        auto removeMember = [&](const std::shared_ptr<ZipEntry>& entry) {
            const std::int64_t index = IndexForRemoval(*archive, entry, hint);
            if (!archive->RemoveEntry(index)) {
                mErrMsg = archive->ErrorMessage();
                return false;
            }
            hint = index;
            return true;
        };
        if (mEntry) {
            if (!removeMember(mEntry))
                return false;
            mEntry.reset();
        }
        // Each version leaves the list as its member leaves the archive, so
        // a removal tried again never asks for one that is gone.
        while (!mPrevInstances.empty()) {
            if (!removeMember(mPrevInstances.front()))
                return false;
            mPrevInstances.erase(mPrevInstances.begin());
        }
    }
    leaveParent();
    return true;
}

// Only where the parent still lists this very node: a node removed before
// must not take a later child of the same name with it.
void ZipFolderItemBase::leaveParent()
{
    const std::shared_ptr<ZipFolderItemBase> parent = requireParent();
    if (!parent)
        return;
    const auto named = parent->mChildrenDict.find(mName);
    if (named != parent->mChildrenDict.end() && named->second.get() == this)
        parent->mChildrenDict.erase(named);
    auto& siblings = parent->mChildrenArray;
    const auto listed =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& child) { return child.get() == this; });
    if (listed != siblings.end())
        siblings.erase(listed);
}

bool ZipFolderItemBase::DeleteChild(std::string_view name)
{
    resetError();
    const std::shared_ptr<ZipFolderItem> child = Child(name);
    if (!child) {
        mErrMsg = "item not found: " + std::string(name);
        return false;
    }
    return child->remove();
}

bool ZipFolderItemBase::prepareStore(std::string& name, std::string& rawPath)
{
    name = requireArchive()->CleanName(name);
    if (mChildrenDict.contains(name) && !DeleteChild(name))
        return false;
    rawPath.clear();
    for (const std::string& component : Path())
        rawPath += component + '/';
    rawPath += name;
    return true;
}

bool ZipFolderItemBase::prepareStore(const std::vector<WexFolderItem>& items)
{
    const std::shared_ptr<ZipArchive> archive = requireArchive();
    for (const WexFolderItem& item : items) {
        const std::string name = archive->CleanName(item.Name());
        if (mChildrenDict.contains(name)) {
            if (!DeleteChild(name))
                return false;
            if (mChildrenArray.empty())
                return true;
        }
        CooperativeYield();
    }
    return true;
}
