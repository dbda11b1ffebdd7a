// ZipSeqOutputStream: an archive stream for a destination that takes bytes strictly in order and cannot seek.
#include "ZipSeqOutputStream.h"

// The base gets an empty string, and the two small blocks are reused for every 16- and 32-bit
// write.
ZipSeqOutputStream::ZipSeqOutputStream() : BinaryStream(std::string()), mBuffer16(2), mBuffer32(4)
{
    // Little-endian, the byte order ZIP headers use.
    mBuffer16.SetLittleEndian(true);
    mBuffer32.SetLittleEndian(true);
}

bool ZipSeqOutputStream::myWrite(const MemoryBlock& block)
{
    // Starts False, so with no handler set every write counts as accepted.
    bool error = false;
    if (mWriteHandler)
        mWriteHandler(block, error);
    if (error) {
        mError = true;
        return false;
    }
    // Counted only after the handler accepted the bytes, so the length stays the archive offset.
    mCurrLength += block.Size();
    return true;
}

bool ZipSeqOutputStream::Write(std::string_view bytes)
{
    return myWrite(MemoryBlock(bytes));
}

bool ZipSeqOutputStream::WriteUInt16(std::uint16_t value)
{
    mBuffer16.SetUInt16Value(0, value);
    return myWrite(mBuffer16);
}

bool ZipSeqOutputStream::WriteUInt32(std::uint32_t value)
{
    mBuffer32.SetUInt32Value(0, value);
    return myWrite(mBuffer32);
}

void ZipSeqOutputStream::Close()
{
    if (mCloseHandler)
        mCloseHandler();
}
