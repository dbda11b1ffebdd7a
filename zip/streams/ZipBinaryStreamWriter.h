// ZipBinaryStreamWriter: writes member data into the archive stream, dropping leading bytes and counting the rest.
#ifndef ZIP_STREAMS_ZIPBINARYSTREAMWRITER_H
#define ZIP_STREAMS_ZIPBINARYSTREAMWRITER_H

#include "IStreamWriter.h"
#include "ZLibStream.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class BinaryStream;

// Writes at the stream's current position. Deflated members: made with 2
// leading bytes to drop and fed by ZLibDeflator through WriteFromZLib, so the
// zlib header is dropped; the Adler-32 value at the end passes through unless
// 4 trailing bytes are held back (the sequential mode, which must not write
// it). Stored members: nothing dropped, fed through Write.
//
// BytesWritten counts exactly the bytes that reached the stream. The CRC-32,
// once enabled, covers every byte given to Write, dropped ones included.
//
// Errors: a first zlib chunk that does not begin 0x78 0x9C raises
// UnsupportedFormatException (no message). A write that an archive file or
// memory stream refuses raises IOException; one that a ZipSeqOutputStream's
// handler refuses raises nothing: BytesWritten counts it while the stream
// does not, and the member writer's position check reports the difference.
// Neither positions nor closes the stream.
class ZipBinaryStreamWriter : public IStreamWriter {
public:
    ZipBinaryStreamWriter(std::shared_ptr<BinaryStream> stream, std::int64_t discardLeadingBytes,
                          std::size_t holdBackTrailingBytes = 0);

    std::int64_t BytesWritten() const { return written; }
    void Close() {}
    // The running CRC-32, 0..4294967295.
    std::int64_t CRC() const { return crc_; }
    void EnableCRCCalculation() { calcCRC = true; }
    std::int64_t ErrorValue() const { return LastError(); }
    std::int64_t LastError() const { return 0; }
    void Write(std::string_view bytes) override;
    // The deflater's output callback (a ZLibStream::WriteProc); answers True.
    bool WriteFromZLib(const std::uint8_t* data, std::uint32_t length, std::any& userData);
    // WriteFromZLib bound to this writer, for ZLibDeflator's constructor.
    ZLibStream::WriteProc WriteProc();
    // The trailing bytes held back so far (the Adler-32 value of a finished
    // deflated member when 4 are held back).
    const std::string& HeldBack() const { return heldBack; }

private:
    void Emit(std::string_view bytes);

    std::shared_ptr<BinaryStream> binstream;
    bool sequential;
    std::int64_t discardLeadingBytes;
    std::size_t holdBackTrailingBytes;
    std::string heldBack;
    std::int64_t written = 0;
    bool calcCRC = false;
    std::uint32_t crc_ = 0;
};

#endif // ZIP_STREAMS_ZIPBINARYSTREAMWRITER_H
