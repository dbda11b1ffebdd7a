// CRC16: table-driven 16-bit cyclic redundancy checks, most significant bit first.
#ifndef ZIP_STREAMS_CRC16_H
#define ZIP_STREAMS_CRC16_H

#include <array>
#include <cstdint>
#include <string_view>

class MemoryBlock;

// One object per polynomial; its table is fixed once made, so an object may
// be shared by threads. The zip component needs one parameter set, that of
// MacBinary headers (polynomial 0x1021, initial 0, no reflection, no final
// XOR: CRC-16/XMODEM), served by CCITT through one shared instance.
class CRC16 {
public:
    explicit CRC16(std::uint16_t polynomial);

    // The CRC of data: each byte bit-reversed first when reflectIn, the
    // result bit-reversed when reflectOut, then XORed with xorOut.
    std::uint16_t Calculate(std::string_view data, std::uint16_t initial, bool reflectIn, bool reflectOut,
                            std::uint16_t xorOut) const;
    std::uint16_t TableEntry(std::uint8_t index) const { return mTable[index]; }

    // CRC-16/XMODEM of the block's bytes offset .. offset + length - 1, which
    // must lie within it (else OutOfBoundsException). The shared instance is
    // made on first use (thread-safe) and kept for the life of the process.
    static std::uint16_t CCITT(const MemoryBlock& block, std::int64_t offset, std::int64_t length);
    static const CRC16& SharedCCITT();

private:
    std::array<std::uint16_t, 256> mTable{};
};

#endif // ZIP_STREAMS_CRC16_H
