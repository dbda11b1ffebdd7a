// ZipBinaryStreamWriter: writes member data into the archive stream, dropping leading bytes and counting the rest.
#include "ZipBinaryStreamWriter.h"

#include "ZipConfig.h"
#include "ZipSeqOutputStream.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"

#include <cstring>

ZipBinaryStreamWriter::ZipBinaryStreamWriter(std::shared_ptr<BinaryStream> stream, std::int64_t discard,
                                             std::size_t holdBack)
    : binstream(std::move(stream)),
      sequential(dynamic_cast<const ZipSeqOutputStream*>(binstream.get()) != nullptr),
      discardLeadingBytes(discard),
      holdBackTrailingBytes(holdBack)
{
}

void ZipBinaryStreamWriter::Write(std::string_view bytes)
{
    if (calcCRC)
        crc_ = ZipConfig::CRC32(crc_, bytes);
    const auto a = static_cast<std::int64_t>(bytes.size());
    if (discardLeadingBytes < 1) {
        Emit(bytes);
    } else if (a < discardLeadingBytes) {
        discardLeadingBytes -= a;
    } else {
        Emit(bytes.substr(static_cast<std::size_t>(discardLeadingBytes)));
        discardLeadingBytes = 0;
    }
}

void ZipBinaryStreamWriter::Emit(std::string_view bytes)
{
    std::string joined;
    if (holdBackTrailingBytes > 0) {
        // Keep the last bytes seen back; write what falls out in front.
        joined = heldBack;
        joined += bytes;
        const std::size_t keep = std::min(holdBackTrailingBytes, joined.size());
        heldBack = joined.substr(joined.size() - keep);
        bytes = std::string_view(joined).substr(0, joined.size() - keep);
    }
    if (bytes.empty())
        return;
    if (!binstream->Write(bytes) && !sequential)
        throw IOException("Writing to the archive failed: " + std::string(std::strerror(binstream->LastErrorCode())));
    written += static_cast<std::int64_t>(bytes.size());
}

bool ZipBinaryStreamWriter::WriteFromZLib(const std::uint8_t* data, std::uint32_t length, std::any&)
{
    // Only the header of zlib's default level is accepted; its two bytes
    // come together in the deflater's first chunk.
    if (written == 0 && discardLeadingBytes == 2 && (length < 2 || data[0] != 0x78 || data[1] != 0x9C))
        throw UnsupportedFormatException();
    Write(std::string_view(reinterpret_cast<const char*>(data), length));
    return true;
}

ZLibStream::WriteProc ZipBinaryStreamWriter::WriteProc()
{
    return [this](const std::uint8_t* data, std::uint32_t length, std::any& userData) {
        return WriteFromZLib(data, length, userData);
    };
}
