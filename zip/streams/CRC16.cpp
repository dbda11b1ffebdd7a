// CRC16: table-driven 16-bit cyclic redundancy checks, most significant bit first.
#include "CRC16.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/MemoryBlock.h"

namespace {

constexpr std::uint16_t kCCITTPolynomial = 0x1021;

// Reverses the bit order of a byte, so bit i moves to bit 7 - i: 0x01 becomes 0x80 and 0x03
// becomes 0xC0; Calculate uses it only when reflectIn is set.
std::uint8_t Reflect8(std::uint8_t value)
{
    std::uint8_t result = 0;
    for (int i = 0; i < 8; ++i)
        if (value & (1u << i))
            result |= static_cast<std::uint8_t>(0x80u >> i);
    return result;
}

// The same reversal over 16 bits (0x0001 becomes 0x8000), applied once to the finished register
// when reflectOut is set.
std::uint16_t Reflect16(std::uint16_t value)
{
    std::uint16_t result = 0;
    for (int i = 0; i < 16; ++i)
        if (value & (1u << i))
            result |= static_cast<std::uint16_t>(0x8000u >> i);
    return result;
}

} // namespace

CRC16::CRC16(std::uint16_t polynomial)
{
    for (unsigned i = 0; i < 256; ++i) {
        // Each entry is the CRC of the byte i alone from a zero register. The byte goes into the
        // top 8 bits and is shifted out a bit at a time, with the polynomial XORed in whenever a 1
        // leaves bit 15. For i = 1 the 1 reaches bit 15 after seven shifts, and the eighth gives
        // 0x1021.
        unsigned c = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x8000) ? (c << 1) ^ polynomial : c << 1;
        mTable[i] = static_cast<std::uint16_t>(c);
    }
}

std::uint16_t CRC16::Calculate(std::string_view data, std::uint16_t initial, bool reflectIn, bool reflectOut,
                               std::uint16_t xorOut) const
{
    std::uint16_t crc = initial;
    for (const char ch : data) {
        std::uint8_t b = static_cast<std::uint8_t>(ch);
        if (reflectIn)
            b = Reflect8(b);
        // One byte per step: the register's top byte XORed with the input byte picks the table
        // entry, which is XORed into the register shifted left by 8. The cast drops the bits
        // pushed out at the top.
        crc = static_cast<std::uint16_t>(mTable[((crc >> 8) ^ b) & 0xFF] ^ (crc << 8));
    }
    if (reflectOut)
        crc = Reflect16(crc);
    return static_cast<std::uint16_t>(crc ^ xorOut);
}

const CRC16& CRC16::SharedCCITT()
{
    static const CRC16 instance(kCCITTPolynomial);
    return instance;
}

std::uint16_t CRC16::CCITT(const MemoryBlock& block, std::int64_t offset, std::int64_t length)
{
    // The length is compared with size - offset rather than offset + length, so the sum cannot
    // overflow. For a block of 128 bytes, offset 0 with length 124 passes, while offset 100 with
    // length 40 raises.
    if (offset < 0 || length < 0 || static_cast<std::uint64_t>(offset) > block.Size()
        || static_cast<std::uint64_t>(length) > block.Size() - static_cast<std::uint64_t>(offset))
        throw OutOfBoundsException("CRC-16 over bytes outside the block");
    return SharedCCITT().Calculate(block.View().substr(static_cast<std::size_t>(offset),
                                                       static_cast<std::size_t>(length)),
                                   0, false, false, 0);
}
