// zip_inflate_member: extracts the first member of a zip archive to a file through the zip streams, as extraction does.
#include "zip/platform/BinaryStream.h"
#include "zip/platform/FolderItem.h"
#include "zip/streams/FileWriter.h"
#include "zip/streams/ZLibInflator.h"
#include "zip/streams/ZipBinaryStreamReader.h"
#include "zip/streams/ZipConfig.h"

#include <cstdio>
#include <memory>

// Usage: zip_inflate_member ARCHIVE OUTPUT. The first local header must
// carry the sizes and CRC (no data descriptor). Exit status 0 when the
// member's size and CRC-32 check out.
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
    FileWriter out{FolderItem(argv[2])};
    if (!out.Open())
        return 1;
    out.PreAllocate(local.uncompressedSize);
    std::uint64_t remaining = local.uncompressedSize;
    while (remaining > 0) {
        const std::string chunk = inflater.Read(static_cast<std::int64_t>(std::min<std::uint64_t>(16384, remaining)));
        if (chunk.empty() || !out.Write(chunk))
            return 1;
        remaining -= chunk.size();
    }
    inflater.Read(1);
    const bool good = out.Close() && inflater.IsFinished() && inflater.CRC() == local.crc32;
    return good ? 0 : 1;
}
