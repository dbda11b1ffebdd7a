// AppleDoubleFile: the "._name" file beside an item, which holds its Finder information and resource fork.
#ifndef ZIP_PLATFORM_APPLEDOUBLEFILE_H
#define ZIP_PLATFORM_APPLEDOUBLEFILE_H

#include "FileDescriptor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Linux file systems have no resource forks and no Finder information, and
// extended attributes are too small for a fork (ext4 keeps about 4 KB per
// file). This is how macOS itself stores both on volumes without forks: an
// AppleDouble version 2 file named "._" + the item's name in the same folder,
// big-endian: magic 0x00051607, version 0x00020000, 16 filler bytes, an entry
// count, then entries of (id, offset, length); entry 9 is the 32 bytes of
// Finder information (FInfo and FXInfo), entry 2 the resource fork.
//
// Safety: the sidecar is opened with O_NOFOLLOW and must be a regular file,
// so a link planted under a "._" name never redirects a write. A sidecar that
// is not AppleDouble data is refused (EINVAL), never overwritten.
//
// All operations answer 0 or an errno value.
class AppleDoubleFile {
public:
    static constexpr std::uint32_t kMagic = 0x00051607;
    static constexpr std::uint32_t kVersion = 0x00020000;
    static constexpr std::uint32_t kResourceForkEntry = 2;
    static constexpr std::uint32_t kFinderInfoEntry = 9;
    static constexpr std::size_t kFinderInfoSize = 32;
    using FinderInfo = std::array<std::uint8_t, kFinderInfoSize>;

    // The sidecar's path for the item at itemPath; "" when the item has no
    // name of its own (the root, or an empty path).
    static std::string SidecarPath(const std::string& itemPath);
    // Whether the file at path begins with the AppleDouble magic number.
    static bool IsAppleDouble(const std::string& path);

    // Opens the item's sidecar. For reading, a missing sidecar is ENOENT.
    // For writing it is created when missing and laid out so that the
    // resource fork is its last entry and can grow.
    static int Open(const std::string& itemPath, bool forWriting, std::unique_ptr<AppleDoubleFile>& file);

    // Reads and writes the Finder information alone. A missing sidecar reads
    // as all zeros; writing all zeros where there is no sidecar creates none.
    static int ReadFinderInfo(const std::string& itemPath, FinderInfo& info);
    static int WriteFinderInfo(const std::string& itemPath, const FinderInfo& info);

    // Made only by Open (the key is private).
    class Key {
        friend class AppleDoubleFile;
        Key() = default;
    };
    AppleDoubleFile(Key, FileDescriptor fd, std::string path, bool writable);
    ~AppleDoubleFile();
    AppleDoubleFile(const AppleDoubleFile&) = delete;
    AppleDoubleFile& operator=(const AppleDoubleFile&) = delete;

    std::uint64_t ForkLength() const;
    int SetForkLength(std::uint64_t length);
    // count bytes of the fork at offset; fewer at its end.
    int ReadFork(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& done);
    // Writes every byte or answers the errno (ENOSPC for a short write).
    int WriteFork(std::uint64_t offset, const void* data, std::size_t count);
    FinderInfo GetFinderInfo() const { return mFinderInfo; }
    int SetFinderInfo(const FinderInfo& info);
    // Closes the sidecar; one left holding nothing (empty fork, zero Finder
    // information, no other entries) is removed.
    int Close();

private:
    struct Entry {
        std::uint32_t id = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    int Load();
    int LayOutForWriting();
    int WriteEntryLength(std::size_t index);
    Entry* Find(std::uint32_t id);
    const Entry* Find(std::uint32_t id) const;
    bool HoldsNothing() const;

    FileDescriptor mFd;
    std::string mPath;
    bool mWritable;
    std::vector<Entry> mEntries;
    FinderInfo mFinderInfo{};
};

#endif // ZIP_PLATFORM_APPLEDOUBLEFILE_H
