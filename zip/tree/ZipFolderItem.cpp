// ZipFolderItem: navigation, the node's member and path, totals and deleting.
#include "ZipFolderItem.h"

#include "zip/platform/CooperativeYield.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"

#include <functional>

namespace {

// Adds up value over the nodes below and at top that no folder hides: a
// folder gives way to its children, anything else counts itself. Walked
// with a stack, whatever the depth.
std::int64_t SumOverFiles(const ZipFolderItem& top, const std::function<std::int64_t(const ZipFolderItem&)>& value)
{
    std::int64_t sum = 0;
    std::vector<const ZipFolderItem*> pending{&top};
    while (!pending.empty()) {
        const ZipFolderItem& node = *pending.back();
        pending.pop_back();
        if (node.Directory()) {
            // Children are pushed last to first, so they pop in index order and the files are
            // visited in the order made.
            for (std::int64_t i = node.Count() - 1; i >= 0; --i)
                pending.push_back(node.Item(i).get());
        } else {
            // A folder's own member never counts, because a folder only passes on to its children;
            // a file node without a member adds 0.
            sum += value(node);
        }
        CooperativeYield();
    }
    return sum;
}

} // namespace

ZipFolderItem::~ZipFolderItem() = default;

std::vector<std::shared_ptr<ZipFolderItem>> ZipFolderItem::Children() const
{
    return mChildrenArray;
}

std::shared_ptr<ZipFolderItem> ZipFolderItem::Item(std::int64_t index) const
{
    // Checks the range against Count, so a negative or too-large index gives none instead of
    // reading past the vector.
    if (index < 0 || index >= Count())
        return nullptr;
    return mChildrenArray[static_cast<std::size_t>(index)];
}

std::uint32_t ZipFolderItem::Length() const
{
    return mEntry && !mEntry->IsDirectory() ? mEntry->Size() : 0;
}

std::optional<Date> ZipFolderItem::ModificationDate() const
{
    return mEntry ? mEntry->Time() : std::nullopt;
}

std::shared_ptr<ZipFolderItem> ZipFolderItem::Parent() const
{
    // The parent is held as the base type; every node the tree makes is a ZipFolderItem, so the
    // cast holds.
    return std::static_pointer_cast<ZipFolderItem>(mParent.lock());
}

std::string ZipFolderItem::RawPath() const
{
    const std::vector<std::string> components = Path();
    std::string path;
    // Example: components "a", "b" and "c.txt" give "a/b/c.txt"; the root's empty list gives "".
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            path += '/';
        path += components[i];
    }
    return path;
}

std::int64_t ZipFolderItem::TotalItemLength() const
{
    return SumOverFiles(*this, [](const ZipFolderItem& node) -> std::int64_t {
        return node.Entry() ? node.Entry()->Size() : 0;
    });
}

std::int64_t ZipFolderItem::TotalCompressedBytes() const
{
    return SumOverFiles(*this, [](const ZipFolderItem& node) -> std::int64_t {
        return node.Entry() ? node.Entry()->CompressedSize() : 0;
    });
}

// Unlike the totals, this counts folders too: a root holding folder "a" with two files gives 3.
std::int64_t ZipFolderItem::TotalItemCount() const
{
    std::int64_t count = 0;
    std::vector<const ZipFolderItem*> pending{this};
    while (!pending.empty()) {
        const ZipFolderItem& node = *pending.back();
        pending.pop_back();
        // Every node but the root is counted, folders included.
        if (!node.isRoot())
            ++count;
        if (node.mIsFolder)
            for (const std::shared_ptr<ZipFolderItem>& child : node.mChildrenArray)
                pending.push_back(child.get());
        CooperativeYield();
    }
    return count;
}

bool ZipFolderItem::Delete()
{
    // Cleared first so that a message left by an earlier failure cannot be read as this call's
    // reason.
    resetError();
    return remove();
}
