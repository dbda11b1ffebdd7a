// zip_inflate_member: extracts the first member of a zip archive to a file through the zip streams, as extraction does.
#include "zip/platform/BinaryStream.h"
#include "zip/platform/FolderItem.h"
#include "zip/streams/FileWriter.h"
#include "zip/streams/ZLibInflator.h"
#include "zip/streams/ZipBinaryStreamReader.h"
#include "zip/streams/ZipConfig.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Usage: zip_inflate_member ARCHIVE OUTPUT. The first local header must
// carry the sizes and CRC (no data descriptor). Exit status 0 when the
// member's size and CRC-32 check out.
//
// The member is read the way the archive reader extracts one: no Adler-32
// (member data carries none), compressed input taken 64 KiB at a time, and
// 16 KiB of output at a time into one buffer used again for every read.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ARCHIVE OUTPUT\n", argv[0]);
        return 2;
    }
    std::shared_ptr<BinaryStream> archive = BinaryStream::Open(FolderItem(argv[1]), false);
    if (!archive)
        return 1;
    ZipConfig::ShortFileHeader local;
    local.SetStringValue(true, archive->Read(ZipConfig::ShortFileHeader::kSize));
    if (local.signature != ZipConfig::ShortFileHeader::kSignature || local.method != 8)
        return 1;
    archive->SetPosition(ZipConfig::ShortFileHeader::kSize + local.nameLength + local.extraLength);

    auto reader = std::make_shared<ZipBinaryStreamReader>(archive, local.compressedSize, std::string("\x78\x9C", 2),
                                                          std::string());
    ZLibInflator inflater(reader);
    inflater.EnableCRCCalculation();
    inflater.SkipCheckValue();
    FileWriter out{FolderItem(argv[2])};
    if (!out.Open())
        return 1;
    out.PreAllocate(local.uncompressedSize);
    constexpr std::uint32_t kOutputChunk = 16384;
    constexpr std::uint32_t kInputPiece = 65536;
    std::vector<char> room(kOutputChunk);
    std::uint64_t remaining = local.uncompressedSize;
    while (remaining > 0) {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(kOutputChunk, remaining));
        const std::uint32_t got = inflater.Read(room.data(), n, kInputPiece);
        if (got == 0 || !out.Write(std::string_view(room.data(), got)))
            return 1;
        remaining -= got;
    }
    char probe = 0;
    inflater.Read(&probe, 1, kInputPiece);
    const bool good = out.Close() && inflater.IsFinished() && inflater.CRC() == local.crc32;
    return good ? 0 : 1;
}
