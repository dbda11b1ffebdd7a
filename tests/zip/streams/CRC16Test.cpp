// Tests of CRC16: the table, the catalogue's check values, reflection, and Python's binascii.crc_hqx as the oracle.
#include "../platform/PlatformTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/streams/CRC16.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CRC16Test, TableForTheCCITTPolynomial)
{
    // The table is built MSB first: entry 1 is the polynomial itself, and entry 2 is that value
    // shifted left by one, 0x2042.
    const CRC16 crc(0x1021);
    EXPECT_EQ(crc.TableEntry(0), 0x0000);
    EXPECT_EQ(crc.TableEntry(1), 0x1021);
    EXPECT_EQ(crc.TableEntry(2), 0x2042);
    EXPECT_EQ(crc.TableEntry(128), 0x9188);
    EXPECT_EQ(crc.TableEntry(255), 0x1EF0);
}

TEST(CRC16Test, ParameterSets)
{
    const CRC16 crc(0x1021);
    const struct {
        const char* name;
        std::string data;
        std::uint16_t initial;
        bool reflectIn;
        bool reflectOut;
        std::uint16_t xorOut;
        std::uint16_t expected;
    } cases[] = {
        {"XMODEM", "123456789", 0, false, false, 0, 0x31C3},
        {"CCITT-FALSE", "123456789", 0xFFFF, false, false, 0, 0x29B1},
        {"KERMIT", "123456789", 0, true, true, 0, 0x2189},
        {"EmptyIsInitialXorOut", "", 0x1234, false, false, 0x00FF, 0x12CB},
        {"EmptyReflected", "", 0x1234, false, true, 0, 0x2C48},
    };
    // Empty input returns the initial value after the output steps: 0x1234 XOR 0x00FF is 0x12CB,
    // and 0x1234 bit-reversed is 0x2C48. Reflecting the input does not matter when there are no
    // bytes.
    for (const auto& c : cases)
        EXPECT_EQ(crc.Calculate(c.data, c.initial, c.reflectIn, c.reflectOut, c.xorOut), c.expected) << c.name;
}

TEST(CRC16Test, CCITTOverARangeOfABlock)
{
    MemoryBlock block(std::string_view("xx123456789yy"));
    // CCITT takes an offset and a length in the block and computes the XMODEM CRC: bytes 2 to 10
    // are "123456789", giving 0x31C3. A zero length gives 0, and a range past the end or a
    // negative start throws.
    EXPECT_EQ(CRC16::CCITT(block, 2, 9), 0x31C3);
    EXPECT_EQ(CRC16::CCITT(block, 0, 0), 0);
    EXPECT_THROW(CRC16::CCITT(block, 5, 9), OutOfBoundsException);
    EXPECT_THROW(CRC16::CCITT(block, -1, 2), OutOfBoundsException);
    // SharedCCITT returns the same instance on every call.
    EXPECT_EQ(&CRC16::SharedCCITT(), &CRC16::SharedCCITT());
}

// The 124 bytes a MacBinary header's CRC covers, many times over, against
// Python's binascii.crc_hqx (the same CRC-16/XMODEM).
TEST(CRC16Test, AgreesWithPythonsCrcHqx)
{
    if (!qmdtest::HaveTool("python3"))
        GTEST_SKIP() << "python3 is missing";
    // The script builds the same 40 blocks of 124 bytes with the formula used in the loop below,
    // and prints one lowercase four-digit hex line per block.
    const auto python = qmdtest::RunCommand(
        "python3 -c \"import binascii\n"
        "for n in range(40):\n"
        "    d = bytes(((i * 37 + n * 11) ^ (i >> 3)) & 255 for i in range(124))\n"
        "    print('%04x' % binascii.crc_hqx(d, 0))\"");
    ASSERT_TRUE(python);
    std::string ours;
    for (int n = 0; n < 40; ++n) {
        MemoryBlock header(124);
        for (int i = 0; i < 124; ++i)
            header.SetUInt8Value(i, static_cast<std::uint8_t>(((i * 37 + n * 11) ^ (i >> 3)) & 255));
        char line[8];
        // The "%04x\n" format matches Python's output line for line, so the two texts can be
        // compared whole.
        std::snprintf(line, sizeof line, "%04x\n", CRC16::CCITT(header, 0, 124));
        ours += line;
    }
    EXPECT_EQ(ours, *python);
}

TEST(CRC16Test, TheSharedInstanceIsSafeToMakeFromTwoThreads)
{
    MemoryBlock block(std::string_view("123456789"));
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    // Both threads call CCITT at the same moment, so the first use of the shared instance can
    // happen in either thread.
    std::thread first([&] { a = CRC16::CCITT(block, 0, 9); });
    std::thread second([&] { b = CRC16::CCITT(block, 0, 9); });
    first.join();
    second.join();
    EXPECT_EQ(a, 0x31C3);
    EXPECT_EQ(b, 0x31C3);
}
