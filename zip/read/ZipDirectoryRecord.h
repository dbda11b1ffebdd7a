// ZipDirectoryRecord: one member's record of the central directory as read: its header, name, extra field and comment bytes.
#ifndef ZIP_READ_ZIPDIRECTORYRECORD_H
#define ZIP_READ_ZIPDIRECTORYRECORD_H

#include "zip/streams/ZipConfig.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The directory reader keeps the bytes of every record it reads in one block,
// the directory's image, which the entries made from it share: a record is a
// place in that block, so an entry needs no copies of its own. A record's 46
// header bytes stand whole in the image (any the archive did not have are
// zero), followed by its name, extra field and comment, each as much of it as
// the archive had. The image does not change once the reading is done, and
// lives as long as an entry made from it. An entry made otherwise (by writing,
// by the recovery scan) has an image of its own record alone (Make).
class ZipDirectoryRecord {
public:
    static constexpr std::size_t kHeaderSize = ZipConfig::LongFileHeader::kSize;

    ZipDirectoryRecord() = default;
    // offset: where the record begins in the image. A directory's image
    // holds records that begin within the directory's 32-bit size.
    ZipDirectoryRecord(std::shared_ptr<const std::string> image, std::uint32_t offset, std::uint32_t nameLength,
                       std::uint32_t extraLength, std::uint32_t commentLength)
        : mImage(std::move(image)),
          mOffset(offset),
          mNameLength(nameLength),
          mExtraLength(extraLength),
          mCommentLength(commentLength)
    {
    }

    // A record in an image of its own; a header shorter than 46 bytes is
    // filled up with zeros, a longer one cut. The parts are kept whole, also
    // beyond what a header's length fields can say: writing the directory
    // refuses those.
    static ZipDirectoryRecord Make(std::string_view header, std::string_view name, std::string_view extra,
                                   std::string_view comment)
    {
        auto image = std::make_shared<std::string>(header.substr(0, kHeaderSize));
        image->resize(kHeaderSize, '\0');
        image->append(name).append(extra).append(comment);
        return ZipDirectoryRecord(std::move(image), 0, static_cast<std::uint32_t>(name.size()),
                                  static_cast<std::uint32_t>(extra.size()),
                                  static_cast<std::uint32_t>(comment.size()));
    }

    bool IsEmpty() const noexcept { return !mImage; }
    // The 46 bytes of the central header, little-endian; nullptr without a
    // record.
    const std::uint8_t* Header() const noexcept
    {
        return mImage ? reinterpret_cast<const std::uint8_t*>(mImage->data() + mOffset) : nullptr;
    }
    std::string_view HeaderView() const noexcept { return Bytes(0, kHeaderSize); }
    std::string_view Name() const noexcept { return Bytes(kHeaderSize, mNameLength); }
    std::string_view Extra() const noexcept { return Bytes(kHeaderSize + mNameLength, mExtraLength); }
    std::string_view Comment() const noexcept
    {
        return Bytes(kHeaderSize + mNameLength + mExtraLength, mCommentLength);
    }

private:
    std::string_view Bytes(std::size_t at, std::size_t length) const noexcept
    {
        return mImage ? std::string_view(*mImage).substr(mOffset + at, length) : std::string_view();
    }

    std::shared_ptr<const std::string> mImage;
    std::uint32_t mOffset = 0;
    std::uint32_t mNameLength = 0;
    std::uint32_t mExtraLength = 0;
    std::uint32_t mCommentLength = 0;
};

#endif // ZIP_READ_ZIPDIRECTORYRECORD_H
