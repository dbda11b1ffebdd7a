// ZipArchive: names made usable as path components, raw paths, and finding entries by raw path or by object.
#include "ZipArchive.h"

#include "ZipArchiveData.h"
#include "ZipEntry.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"
#include "zip/streams/WexFolderItem.h"

#include <algorithm>

std::string ZipArchive::CleanName(std::string_view name) const
{
    return d->cleanName(name);
}

bool ZipArchive::IsValidName(std::string_view name) const
{
    // cleanName changes only "/" and "\", so "a-b" is valid and "a/b" or "a\b" is not.
    return d->cleanName(name) == name;
}

std::string ZipArchive::RawPath(const std::vector<std::string>& components) const
{
    // Components are cleaned, then joined with "/". {"a/b", "c"} gives "a-b/c", and no components
    // give an empty path.
    std::string path;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            path += '/';
        path += d->cleanName(components[i]);
    }
    return path;
}

std::string ZipArchive::RawPath(const FolderItem& base, const FolderItem& item) const
{
    if (!base.IsFolder())
        return {};
    std::vector<std::string> names;
    FolderItem current = item;
    for (;;) {
        // If item is base itself, no names have been gathered and the raw path is empty.
        if (WexFolderItem::SameFolderItem(&current, &base)) {
            // The names were gathered from item upward, so they are reversed to run from base
            // down.
            std::reverse(names.begin(), names.end());
            return RawPath(names);
        }
        const FolderItem parent = current.Parent();
        // The walk stops with an empty result at a root (an item that is its own parent) or at an
        // item without a native path, so an item outside base never loops.
        if (current.NativePath().empty() || WexFolderItem::SameFolderItem(&parent, &current)
            || parent.NativePath().empty())
            return {};
        names.push_back(current.Name());
        current = parent;
    }
}

std::vector<std::string> ZipArchive::AllEntriesAsRawPaths() const
{
    std::vector<std::string> paths;
    for (std::int64_t i = 1; i <= d->EntryCount(); ++i)
        paths.push_back(d->entries_1[static_cast<std::size_t>(i)]->RawPath());
    return paths;
}

std::int64_t ZipArchive::IndexOfEntry(const std::shared_ptr<ZipEntry>& entry) const
{
    for (std::int64_t i = 1; i <= d->EntryCount(); ++i)
        if (d->entries_1[static_cast<std::size_t>(i)] == entry)
            return i;
    return 0;
}

std::int64_t ZipArchive::EntryIdxByRawPath(std::string_view rawPath, std::int64_t firstIndex) const
{
    if (!entriesRead)
        throw RuntimeException();
    // firstIndex may be one past the last entry. That search finds nothing and returns 0, so a
    // caller can resume after a match on the last entry.
    if (firstIndex < 1 || firstIndex > d->EntryCount() + 1)
        throw OutOfBoundsException();
    return d->lookup(z_pathToEncName(rawPath), firstIndex);
}
