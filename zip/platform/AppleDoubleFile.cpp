// AppleDoubleFile: the "._name" file beside an item, which holds its Finder information and resource fork.
#include "AppleDoubleFile.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Magic (4 bytes), version (4), filler (16) and the entry count at offset 24 (2): 26 bytes before
// the entry table.
constexpr std::size_t kHeaderSize = 26;
// Each table entry is three big-endian 32-bit fields: id, offset, length.
constexpr std::size_t kEntrySize = 12;

bool AllZero(const AppleDoubleFile::FinderInfo& info)
{
    return std::all_of(info.begin(), info.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace

// Trailing slashes are dropped, but a lone "/" is kept. For example, "/a/b/" gives "/a/._b" and
// "file" gives "._file". "/" leaves an empty name after its slash, and "." or ".." are no item's
// own name; each of these gives "".
std::string AppleDoubleFile::SidecarPath(const std::string& itemPath)
{
    std::string path = itemPath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return {};
    // The folder part keeps its trailing slash, so the name is joined to it without adding one.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + "._" + name;
}

bool AppleDoubleFile::IsAppleDouble(const std::string& path)
{
    // O_NONBLOCK keeps a FIFO under the name from blocking. A read that fails or returns fewer
    // than 4 bytes answers false.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.IsValid())
        return false;
    std::uint8_t magic[4];
    std::size_t done = 0;
    return fd.ReadAt(0, magic, sizeof magic, done) == 0 && done == sizeof magic
           && ByteOrder::LoadBE32(magic) == kMagic;
}

AppleDoubleFile::AppleDoubleFile(Key, FileDescriptor fd, std::string path, bool writable)
    : mFd(std::move(fd)), mPath(std::move(path)), mWritable(writable)
{
}

AppleDoubleFile::~AppleDoubleFile()
{
    Close();
}

int AppleDoubleFile::Open(const std::string& itemPath, bool forWriting, std::unique_ptr<AppleDoubleFile>& file)
{
    // The result is cleared first, so on every error return the caller holds nullptr.
    file.reset();
    const std::string path = SidecarPath(itemPath);
    if (path.empty())
        return EINVAL;
    // O_NONBLOCK keeps a FIFO planted under the name from stalling the open;
    // it is refused just below as not a regular file.
    const int flags = (forWriting ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    FileDescriptor fd(::open(path.c_str(), flags));
    bool created = false;
    // O_CREAT is tried only when the name was absent and the file is wanted for writing. O_EXCL
    // makes a name that appeared in between fail with EEXIST instead of being reused.
    if (!fd.IsValid() && errno == ENOENT && forWriting) {
        fd = FileDescriptor(::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666));
        created = fd.IsValid();
    }
    if (!fd.IsValid())
        return errno;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    // The non-blocking flag was needed only for the open, so it is cleared once the descriptor is
    // known to be a regular file.
    const int fdFlags = ::fcntl(fd.Get(), F_GETFL);
    ::fcntl(fd.Get(), F_SETFL, fdFlags & ~O_NONBLOCK);

    auto opened = std::make_unique<AppleDoubleFile>(Key(), std::move(fd), path, forWriting);
    // A file just created is empty, so there is nothing to parse; LayOutForWriting gives it its
    // two entries.
    if (!created) {
        if (const int rc = opened->Load(); rc != 0) {
            // A file that did not parse has no entries, so HoldsNothing would be true. Clearing
            // mWritable stops the destructor's Close from unlinking that foreign file.
            opened->mWritable = false;
            return rc;
        }
    }
    if (forWriting) {
        if (const int rc = opened->LayOutForWriting(); rc != 0)
            return rc;
    }
    file = std::move(opened);
    return 0;
}

int AppleDoubleFile::Load()
{
    struct stat st {};
    if (::fstat(mFd.Get(), &st) != 0)
        return errno;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Returning here leaves mEntries empty.
    if (size == 0)
        return 0; // an empty file left by an interrupted write: no entries yet
    std::uint8_t header[kHeaderSize];
    std::size_t done = 0;
    if (const int rc = mFd.ReadAt(0, header, sizeof header, done); rc != 0)
        return rc;
    if (done < sizeof header || ByteOrder::LoadBE32(header) != kMagic)
        return EINVAL;
    const std::uint16_t count = ByteOrder::LoadBE16(header + 24);
    // The table must fit in the file. For example, a count of 2 needs at least 26 + 24 = 50 bytes.
    // A uint16 count times 12 cannot overflow.
    if (kHeaderSize + kEntrySize * count > size)
        return EINVAL;
    std::vector<std::uint8_t> table(kEntrySize * count);
    if (const int rc = mFd.ReadAt(kHeaderSize, table.data(), table.size(), done); rc != 0)
        return rc;
    mEntries.clear();
    for (std::size_t i = 0; i < count; ++i) {
        Entry entry;
        entry.id = ByteOrder::LoadBE32(&table[i * kEntrySize]);
        entry.offset = ByteOrder::LoadBE32(&table[i * kEntrySize + 4]);
        entry.length = ByteOrder::LoadBE32(&table[i * kEntrySize + 8]);
        // Writers have been seen to point entries past the end: read only
        // what the file holds.
        if (entry.offset > size)
            entry.offset = static_cast<std::uint32_t>(size);
        entry.length = static_cast<std::uint32_t>(std::min<std::uint64_t>(entry.length, size - entry.offset));
        mEntries.push_back(entry);
    }
    // The Finder information is zeroed first, so a missing or shorter entry reads as zeros past
    // what the file holds.
    mFinderInfo.fill(0);
    if (const Entry* info = Find(kFinderInfoEntry))
        return mFd.ReadAt(info->offset, mFinderInfo.data(), std::min<std::size_t>(info->length, kFinderInfoSize),
                          done);
    return 0;
}

// The first entry with the id wins; later duplicates are never reached.
AppleDoubleFile::Entry* AppleDoubleFile::Find(std::uint32_t id)
{
    for (Entry& entry : mEntries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

const AppleDoubleFile::Entry* AppleDoubleFile::Find(std::uint32_t id) const
{
    for (const Entry& entry : mEntries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

int AppleDoubleFile::LayOutForWriting()
{
    const Entry* fork = Find(kResourceForkEntry);
    const Entry* info = Find(kFinderInfoEntry);
    // The file is left as it is when the fork starts after the entry table and no other entry
    // reaches past the fork's start. Only then can the fork grow at the end of the file without
    // overwriting anything.
    if (fork != nullptr && info != nullptr && info->length >= kFinderInfoSize) {
        bool forkIsLast = fork->offset >= kHeaderSize + kEntrySize * mEntries.size();
        for (const Entry& entry : mEntries)
            if (&entry != fork && entry.offset + std::uint64_t{entry.length} > fork->offset)
                forkIsLast = false;
        if (forkIsLast)
            return 0;
    }

    // Rewrite: every other entry as it was, the Finder information at least
    // 32 bytes, the resource fork last.
    std::vector<Entry> entries;
    std::vector<std::string> contents;
    // Missing Finder information becomes a 32-byte zero entry, placed first.
    if (info == nullptr) {
        entries.push_back({kFinderInfoEntry, 0, kFinderInfoSize});
        contents.emplace_back(kFinderInfoSize, '\0');
    }
    std::string forkData;
    for (const Entry& entry : mEntries) {
        std::string data(entry.length, '\0');
        std::size_t done = 0;
        if (const int rc = mFd.ReadAt(entry.offset, data.data(), data.size(), done); rc != 0)
            return rc;
        // A read that stops early keeps only the bytes that came.
        data.resize(done);
        if (entry.id == kResourceForkEntry) {
            forkData = std::move(data);
            continue;
        }
        // Padding to 32 bytes lets SetFinderInfo write all 32 bytes inside this entry.
        if (entry.id == kFinderInfoEntry && data.size() < kFinderInfoSize)
            data.resize(kFinderInfoSize, '\0');
        entries.push_back({entry.id, 0, static_cast<std::uint32_t>(data.size())});
        contents.push_back(std::move(data));
    }
    // The fork always goes last, empty when the file had none.
    entries.push_back({kResourceForkEntry, 0, static_cast<std::uint32_t>(forkData.size())});
    contents.push_back(std::move(forkData));

    // Each entry's offset is the image size when its contents are appended. For two entries, the
    // table ends at 26 + 24 = 50, the Finder information sits at 50, and a fork follows at 82.
    std::string image(kHeaderSize + kEntrySize * entries.size(), '\0');
    ByteOrder::StoreBE32(image.data(), kMagic);
    ByteOrder::StoreBE32(image.data() + 4, kVersion);
    // The 16 filler bytes at offset 8 are set here.
    image.replace(8, 16, "Mac OS X        ");
    ByteOrder::StoreBE16(image.data() + 24, static_cast<std::uint16_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].offset = static_cast<std::uint32_t>(image.size());
        char* slot = image.data() + kHeaderSize + kEntrySize * i;
        ByteOrder::StoreBE32(slot, entries[i].id);
        ByteOrder::StoreBE32(slot + 4, entries[i].offset);
        ByteOrder::StoreBE32(slot + 8, entries[i].length);
        image += contents[i];
    }
    if (const int rc = mFd.WriteAt(0, image.data(), image.size()); rc != 0)
        return rc;
    // Truncating drops any old bytes past the new image.
    if (::ftruncate(mFd.Get(), static_cast<off_t>(image.size())) != 0)
        return errno;
    mEntries = std::move(entries);
    return 0;
}

// The length field of entry i is at 26 + 12*i + 8; for example, index 1 is at 46. mEntries is kept
// in table order, so the index matches the slot.
int AppleDoubleFile::WriteEntryLength(std::size_t index)
{
    std::uint8_t bytes[4];
    ByteOrder::StoreBE32(bytes, mEntries[index].length);
    return mFd.WriteAt(kHeaderSize + kEntrySize * index + 8, bytes, sizeof bytes);
}

std::uint64_t AppleDoubleFile::ForkLength() const
{
    const Entry* fork = Find(kResourceForkEntry);
    return fork != nullptr ? fork->length : 0;
}

int AppleDoubleFile::SetForkLength(std::uint64_t length)
{
    Entry* fork = Find(kResourceForkEntry);
    if (!mWritable || fork == nullptr)
        return EBADF;
    // Offsets are 32-bit in the format, so the fork's end, offset + length, must stay within
    // UINT32_MAX.
    if (length > std::numeric_limits<std::uint32_t>::max() - fork->offset)
        return EFBIG;
    // The fork is last, so resizing the file resizes only the fork.
    if (::ftruncate(mFd.Get(), static_cast<off_t>(fork->offset + length)) != 0)
        return errno;
    fork->length = static_cast<std::uint32_t>(length);
    return WriteEntryLength(static_cast<std::size_t>(fork - mEntries.data()));
}

int AppleDoubleFile::ReadFork(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& done)
{
    done = 0;
    const Entry* fork = Find(kResourceForkEntry);
    // Reading at or past the fork's end answers 0 bytes and success.
    if (fork == nullptr || offset >= fork->length)
        return 0;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, fork->length - offset));
    return mFd.ReadAt(fork->offset + offset, buffer, n, done);
}

int AppleDoubleFile::WriteFork(std::uint64_t offset, const void* data, std::size_t count)
{
    Entry* fork = Find(kResourceForkEntry);
    if (!mWritable || fork == nullptr)
        return EBADF;
    // Both checks keep fork->offset + offset + count within 32 bits. The second check runs only
    // once the first has ruled out underflow in its subtraction.
    if (offset > std::numeric_limits<std::uint32_t>::max() - fork->offset
        || count > std::numeric_limits<std::uint32_t>::max() - fork->offset - offset)
        return EFBIG;
    if (const int rc = mFd.WriteAt(fork->offset + offset, data, count); rc != 0)
        return rc;
    // Only a write that extends the fork rewrites its length in the table.
    if (offset + count > fork->length) {
        fork->length = static_cast<std::uint32_t>(offset + count);
        return WriteEntryLength(static_cast<std::size_t>(fork - mEntries.data()));
    }
    return 0;
}

int AppleDoubleFile::SetFinderInfo(const FinderInfo& info)
{
    const Entry* entry = Find(kFinderInfoEntry);
    if (!mWritable || entry == nullptr)
        return EBADF;
    // The cached copy changes only after the bytes are on the file.
    if (const int rc = mFd.WriteAt(entry->offset, info.data(), info.size()); rc != 0)
        return rc;
    mFinderInfo = info;
    return 0;
}

bool AppleDoubleFile::HoldsNothing() const
{
    // With no entries at all, the result is true. The Finder information counts as empty only when
    // it is all zeros and no longer than 32 bytes.
    for (const Entry& entry : mEntries) {
        if (entry.id == kResourceForkEntry && entry.length == 0)
            continue;
        if (entry.id == kFinderInfoEntry && AllZero(mFinderInfo) && entry.length <= kFinderInfoSize)
            continue;
        return false;
    }
    return true;
}

int AppleDoubleFile::Close()
{
    if (!mFd.IsValid())
        return 0;
    // Only a writable sidecar is ever removed, so reading never deletes one; the unlink result is
    // ignored.
    if (mWritable && HoldsNothing())
        ::unlink(mPath.c_str());
    return mFd.Close();
}

int AppleDoubleFile::ReadFinderInfo(const std::string& itemPath, FinderInfo& info)
{
    info.fill(0);
    std::unique_ptr<AppleDoubleFile> file;
    const int rc = Open(itemPath, false, file);
    // A missing sidecar is success, leaving info at the zeros set above.
    if (rc == ENOENT)
        return 0;
    if (rc != 0)
        return rc;
    info = file->GetFinderInfo();
    return file->Close();
}

int AppleDoubleFile::WriteFinderInfo(const std::string& itemPath, const FinderInfo& info)
{
    // All zeros with nothing at the sidecar's name has nothing to store, so no file is created.
    // lstat counts a link under the name as present. Any other lstat failure falls through to
    // Open, which reports its own error.
    if (AllZero(info)) {
        struct stat st {};
        const std::string path = SidecarPath(itemPath);
        if (path.empty() || (::lstat(path.c_str(), &st) != 0 && errno == ENOENT))
            return 0;
    }
    std::unique_ptr<AppleDoubleFile> file;
    if (const int rc = Open(itemPath, true, file); rc != 0)
        return rc;
    if (const int rc = file->SetFinderInfo(info); rc != 0)
        return rc;
    // When the new information is all zeros and the fork is empty, Close removes the sidecar.
    return file->Close();
}
