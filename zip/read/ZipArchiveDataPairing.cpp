// ZipArchiveData: pairing AppleDouble "._" members with the data members whose Mac metadata they carry.
#include "ZipArchiveData.h"

#include "ZipEntry.h"

#include "zip/platform/CooperativeYield.h"

#include <algorithm>

namespace {

constexpr std::string_view kMacOSXFolder = "__MACOSX/";
constexpr std::string_view kAppleDoubleMark = "/._";

} // namespace

// A Mac archiver writes a file's metadata beside it as "._name" (a/._b for
// a/b), or in a parallel tree under "__MACOSX/" (__MACOSX/a/._b). The walk
// goes from the last entry to the first, so that of several "._" members
// naming one data member the last in the directory is paired: the data
// member's key leaves the dictionary when it is paired.
void ZipArchiveData::mergeDittoEntries(ZipNameDictionary& names)
{
    std::vector<bool> removed(entries_1.size(), false);
    for (std::size_t i = entries_1.size() - 1; i >= 1; --i) {
        CooperativeYield();
        const std::shared_ptr<ZipEntry>& entry = entries_1[i];
        if (!entry->z_hasDittoName)
            continue;
        std::string_view name = entry->z_origEncodedName();
        const bool inMacOSXTree = name.starts_with(kMacOSXFolder);
        if (inMacOSXTree) {
            name.remove_prefix(kMacOSXFolder.size());
            if (name.empty() || name.ends_with('/')) {
                removed[i] = true;
                macOSXFolders.push_back(entry);
                continue;
            }
        }
        // Under "__MACOSX/" the "._" may stand in any component, so the last
        // "/._" of the name with a "/" in front marks it.
        std::string partner(1, '/');
        partner += name;
        const std::int64_t at = lastInStr(partner, kAppleDoubleMark);
        if (at == 0)
            continue;
        partner.erase(static_cast<std::size_t>(at), 2);
        partner.erase(0, 1);
        const auto found = names.find(NameKey(partner));
        if (found == names.end())
            continue;
        const std::shared_ptr<ZipEntry> dataMember = found->second;
        names.erase(found);
        removed[i] = true;
        dataMember->z_setAppleDoubleEntry(entry);
        ++pairedPartners;
        dittoFormat = true;
    }
    // Walked backwards: the folders are put back in directory order.
    std::reverse(macOSXFolders.begin(), macOSXFolders.end());
    std::size_t kept = 1;
    for (std::size_t i = 1; i < entries_1.size(); ++i)
        if (!removed[i])
            entries_1[kept++] = std::move(entries_1[i]);
    entries_1.resize(kept);
}
