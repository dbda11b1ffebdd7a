// ZipExtraField: one member's extra-field block, kept byte for byte, with its Macintosh and Unix time records read out.
#ifndef ZIP_STREAMS_ZIPEXTRAFIELD_H
#define ZIP_STREAMS_ZIPEXTRAFIELD_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ZipNameDecoder;

// The block is a sequence of records: a 16-bit id, a 16-bit data size n and
// n bytes, little-endian. Two kinds are read:
//  - the ZipIt Macintosh record, id 0x2605 (with a name) or 0x2705 (without):
//    "ZPIT", then for 0x2605 a length byte and the name, then the four-byte
//    Finder type and creator; a later such record replaces an earlier one;
//  - the old Info-ZIP Unix record (id 0x5855, size 8: access and
//    modification time), only when it is the whole 12-byte block.
// Malformed blocks never raise: a record of size 0, or one running past the
// block, ends the walk, and a Macintosh record whose name runs past the
// record yields nothing. Immutable after construction apart from the lock.
class ZipExtraField {
public:
    // The ZipIt Macintosh record's ids and signature.
    static constexpr std::uint16_t kMacWithName = 0x2605;
    static constexpr std::uint16_t kMacWithoutName = 0x2705;
    static constexpr std::string_view kZipItSignature = "ZPIT";

    // Keeps a copy of bytes. decoder gives member names their archive's
    // encoding; the field does not keep the archive alive (without it, the
    // Mac name comes back as its stored bytes).
    ZipExtraField(std::weak_ptr<const ZipNameDecoder> decoder, std::string_view bytes);

    // The bytes exactly as given.
    const std::string& AsData() const { return data; }
    // From the Macintosh record: True with type and creator (four raw bytes
    // each) and name set; False with none of them touched.
    bool GetTypeCreatorName(std::string& type, std::string& creator, std::string& name) const;
    // From a Unix record alone in the block, when its access time is not 0.
    bool GetUnixTimes(std::int64_t& accessTime, std::int64_t& modificationTime) const;
    bool IsLocked() const { return locked; }
    bool IsUnixType1Only() const { return hasUXonly; }
    // Marks the field as belonging to a stored member; nothing clears it.
    void Lock() { locked = true; }

private:
    std::weak_ptr<const ZipNameDecoder> d;
    std::string data;
    std::int64_t zpit_rec = -1;
    bool hasUXonly = false;
    std::int64_t accTime = 0;
    std::int64_t modTime = 0;
    bool locked = false;
};

#endif // ZIP_STREAMS_ZIPEXTRAFIELD_H
