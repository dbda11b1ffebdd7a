// ZipArchive: adding a folder's contents, recursively and in a fixed order, with the progress notifier's say.
#include "zip/read/ZipArchive.h"

#include "ZipWritePrivate.h"

#include "zip/platform/AppleDoubleFile.h"
#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Exceptions.h"
#include "zip/read/ZipArchiveData.h"
#include "zip/streams/WexFolderItem.h"
#include "zip/streams/ZipProgressNotifier.h"

#include <sys/stat.h>

using namespace ZipWrite;

namespace {

constexpr std::string_view kWalkException = "Unexpected error (exception) in 'z_addFolderContents'";
constexpr std::string_view kAppleDoublePrefix = "._";

// Mac metadata lives in an AppleDouble "._name" file beside its item here,
// where a Mac keeps it in the item itself: such a file is part of its item,
// not an item of the folder.
bool IsMetadataOfSibling(const FolderItem& parent, const FolderItem& child)
{
    const std::string name = child.Name();
    if (name.size() <= kAppleDoublePrefix.size() || !name.starts_with(kAppleDoublePrefix))
        return false;
    return parent.TrueChild(std::string_view(name).substr(kAppleDoublePrefix.size())).Exists()
           && AppleDoubleFile::IsAppleDouble(child.NativePath());
}

// Whether child is the archive's own file (same device and inode), which a
// walk over the folder holding it must not store: a copy of half an
// archive. Only an item of the same name is looked at.
bool IsTheArchive(const FolderItem& child, const std::optional<FolderItem>& archive)
{
    if (!archive || child.Name() != archive->Name())
        return false;
    struct stat a {};
    struct stat b {};
    return ::lstat(child.NativePath().c_str(), &a) == 0 && ::stat(archive->NativePath().c_str(), &b) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// "//" becomes "/", in one pass from the left.
std::string JoinDoubleSlashes(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/')
            ++i;
    }
    return out;
}

} // namespace

bool ZipArchive::AddFolderContents(const FolderItem* folder, std::string_view rawPathPrefix, std::int64_t macLevel,
                                   MacAliasHandling aliases, bool includeInvisible)
{
    if (!writeMode) {
        z_noWriteMsg();
        return false;
    }
    const std::string prefix = JoinDoubleSlashes(std::string(rawPathPrefix) + "/");
    return z_addFolderContents(folder, prefix, aliases, macLevel, includeInvisible, false, true) == 0;
}

std::int64_t ZipArchive::CalcFolderSize(const FolderItem* folder, std::int64_t macLevel, MacAliasHandling aliases,
                                        bool includeInvisible)
{
    return z_addFolderContents(folder, "", aliases, macLevel, includeInvisible, true, false);
}

std::int64_t ZipArchiveBase::z_addFolderContents(const FolderItem* folder, std::string_view prefix,
                                                 std::int64_t aliasHandling, std::int64_t macLevel,
                                                 bool includeInvisible, bool dryRun, bool compress)
{
    if (folder == nullptr) {
        errmsg = "no folder reference given";
        return -1;
    }
    const WexFolderItem walked(*folder);
    std::vector<WexFolderItem> files;
    std::vector<WexFolderItem> folders;
    z_getAffectedFolderContents(walked, aliasHandling, includeInvisible, files, folders);
    return z_addFolderContents(walked, prefix, aliasHandling, macLevel, includeInvisible, dryRun, compress, files,
                               folders);
}

// The folder's items in its own order, without following links: files
// (aliases and their targets included) in one list, folders in the other.
void ZipArchiveBase::z_getAffectedFolderContents(const WexFolderItem& folder, std::int64_t aliasHandling,
                                                 bool includeInvisible, std::vector<WexFolderItem>& files,
                                                 std::vector<WexFolderItem>& folders)
{
    for (const FolderItem& child : folder.Children()) {
        CooperativeYield();
        if (IsMetadataOfSibling(folder, child) || IsTheArchive(child, d->theFile))
            continue;
        std::optional<WexFolderItem> candidate(child);
        if (!includeInvisible && !candidate->Visible())
            continue;
        if (candidate->IsMacAlias()) {
            switch (aliasHandling) {
            case ZipArchive::SkipAlias:
                candidate.reset();
                break;
            case ZipArchive::ResolveAliasSkipFolders:
            case ZipArchive::ResolveAliasKeepFolders: {
                const FolderItem target = folder.Child(child.Name());
                if (!target.Exists())
                    throw NilObjectException("The alias \"" + child.Name() + "\" cannot be resolved");
                if (!target.IsFolder())
                    candidate.emplace(target);
                else if (aliasHandling == ZipArchive::ResolveAliasSkipFolders)
                    candidate.reset();
                break;
            }
            default:
                break;
            }
        }
        if (candidate)
            (candidate->IsRealFolder() ? folders : files).push_back(std::move(*candidate));
    }
}

// Files first, in the folder's order; then each subfolder's own entry
// followed by its whole walk. With a notifier every failure is reported and
// the notifier decides whether the walk goes on; without one the first
// failure stops it. A dry run stores nothing and adds up the sizes.
std::int64_t ZipArchiveBase::z_addFolderContents(const WexFolderItem& folder, std::string_view prefix,
                                                 std::int64_t aliasHandling, std::int64_t macLevel,
                                                 bool includeInvisible, bool dryRun, bool compress,
                                                 std::vector<WexFolderItem>& files,
                                                 std::vector<WexFolderItem>& folders)
{
    std::int64_t total = 0;
    const FolderItem* inHand = nullptr;
    try {
        for (const WexFolderItem& file : files) {
            inHand = &file;
            bool abort = false;
            if (const std::shared_ptr<ZipProgressNotifier> monitor = d->monitor)
                monitor->ZipFileStarting(&file, abort);
            if (abort)
                return -1;
            const std::string rawPath = dryRun ? std::string() : std::string(prefix) + d->cleanName(file.Name());
            // An alias goes with its resource fork, whatever the walk's level.
            const std::int64_t level = file.IsMacAlias() ? 1 : macLevel;
            const std::int64_t r = z_addItem(&file, rawPath, level, dryRun, compress);
            if (r < 0 || (r == 0 && !dryRun)) {
                if (z_abort(&file, r, errmsg, true))
                    return -1;
            } else if (dryRun) {
                total += r;
            }
            CooperativeYield();
        }
        files.clear();
        for (std::size_t i = 0; i < folders.size(); ++i) {
            const WexFolderItem& sub = folders[i];
            inHand = &sub;
            std::string rawPath;
            if (!dryRun) {
                rawPath = std::string(prefix) + d->cleanName(sub.Name()) + "/";
                const std::int64_t r = z_addItem(&sub, rawPath, macLevel, false, compress);
                if (r < 1 && z_abort(&sub, r, errmsg, true))
                    return -1;
            }
            const std::int64_t r2 =
                z_addFolderContents(&sub, rawPath, aliasHandling, macLevel, includeInvisible, dryRun, compress);
            if (r2 < 0)
                return r2;
            if (dryRun)
                total += r2;
            CooperativeYield();
        }
        folders.clear();
        return dryRun ? total : 0;
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        z_abort(inHand, -1, std::string(kWalkException), false);
        return -1;
    }
}

bool ZipArchiveBase::z_abort(const FolderItem* item, std::int64_t code, const std::string& message, bool mayContinue)
{
    const std::string text = message; // message may be errmsg itself
    errmsg = text;
    const std::shared_ptr<ZipProgressNotifier> monitor = d->monitor;
    if (!monitor)
        return true;
    bool abort = !mayContinue;
    monitor->ZipFileError(item, code, text, abort);
    return abort || !mayContinue;
}
