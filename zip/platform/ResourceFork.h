// ResourceFork: an item's resource fork, opened and read or written at a mark, kept in the item's AppleDouble file.
#ifndef ZIP_PLATFORM_RESOURCEFORK_H
#define ZIP_PLATFORM_RESOURCEFORK_H

#include <cstddef>
#include <cstdint>
#include <memory>

class AppleDoubleFile;
struct FSRef;

// The fork calls the resource-fork streams were designed against, over the
// AppleDouble "._name" file beside the item (AppleDoubleFile). Every call
// answers 0 or a negative result code in the File Manager's numbering.
// An item without an AppleDouble file has an empty resource fork.
class ResourceFork {
public:
    static constexpr int noErr = 0;
    static constexpr int dskFulErr = -34;
    static constexpr int ioErr = -36;
    // The AppleDouble file's name ("._" + the item's) is too long for the
    // file system.
    static constexpr int bdNamErr = -37;
    static constexpr int eofErr = -39;
    static constexpr int fnfErr = -43;
    static constexpr int paramErr = -50;
    static constexpr int permErr = -54;
    static constexpr int wrPermErr = -61;

    // Opens the fork of the item ref names, for reading, or for reading and
    // writing (the AppleDouble file is made when missing). The mark starts
    // at 0.
    static int Open(const FSRef& ref, bool forWriting, std::unique_ptr<ResourceFork>& fork);
    // The File Manager code for an errno value.
    static int ResultFromErrno(int error);

    ~ResourceFork();
    ResourceFork(const ResourceFork&) = delete;
    ResourceFork& operator=(const ResourceFork&) = delete;

    int GetSize(std::uint64_t& size) const;
    int SetSize(std::uint64_t size);
    // Reads up to count bytes at the mark and moves it; fewer at the end
    // of the fork (done tells how many came).
    int Read(void* buffer, std::size_t count, std::size_t& done);
    // Writes count bytes at the mark and moves it; done is count or 0.
    int Write(const void* data, std::size_t count, std::size_t& done);
    int GetPosition(std::uint64_t& position) const;
    int SetPosition(std::uint64_t position);
    int Close();

    // Made only by Open (the key is private).
    class Key {
        friend class ResourceFork;
        Key() = default;
    };
    ResourceFork(Key, std::unique_ptr<AppleDoubleFile> file, bool writable);

private:
    std::unique_ptr<AppleDoubleFile> mFile; // none: an item without a sidecar, read-only
    bool mWritable;
    std::uint64_t mMark = 0;
};

#endif // ZIP_PLATFORM_RESOURCEFORK_H
