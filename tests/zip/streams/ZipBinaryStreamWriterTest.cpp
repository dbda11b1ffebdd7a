// Tests of ZipBinaryStreamWriter: dropped and held-back bytes, byte accounting, the header check, a member end to end.
#include "../platform/PlatformTestSupport.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"
#include "zip/streams/ZLibDeflator.h"
#include "zip/streams/ZipBinaryStreamWriter.h"
#include "zip/streams/ZipConfig.h"
#include "zip/streams/ZipSeqOutputStream.h"

#include <gtest/gtest.h>

namespace {

std::string Contents(BinaryStream& stream)
{
    stream.SetPosition(0);
    return stream.Read(static_cast<std::int64_t>(stream.Length()));
}

} // namespace

TEST(ZipBinaryStreamWriterTest, LeadingBytesAreDroppedAcrossChunks)
{
    auto stream = std::make_shared<BinaryStream>();
    ZipBinaryStreamWriter writer(stream, 2);
    writer.EnableCRCCalculation();
    writer.Write("1");
    writer.Write("234");
    EXPECT_EQ(writer.BytesWritten(), 2);
    EXPECT_EQ(Contents(*stream), "34");
    EXPECT_EQ(writer.CRC(), ZipConfig::CRC32(0, "1234")); // dropped bytes included
    EXPECT_EQ(writer.LastError(), 0);
}

TEST(ZipBinaryStreamWriterTest, WritesAtTheStreamsPosition)
{
    auto stream = std::make_shared<BinaryStream>(std::string("HEADER"));
    stream->SetPosition(6);
    ZipBinaryStreamWriter writer(stream, 0);
    writer.Write("data");
    EXPECT_EQ(Contents(*stream), "HEADERdata");
    EXPECT_EQ(writer.BytesWritten(), 4);
}

TEST(ZipBinaryStreamWriterTest, OnlyTheDefaultLevelsHeaderIsAccepted)
{
    for (const int level : {1, 9}) {
        auto stream = std::make_shared<BinaryStream>();
        ZipBinaryStreamWriter writer(stream, 2);
        ZLibDeflator deflater(writer.WriteProc(), level);
        EXPECT_THROW(
            {
                deflater.Write("abc");
                deflater.Finish();
            },
            UnsupportedFormatException)
            << level;
        EXPECT_EQ(writer.BytesWritten(), 0);
    }
    ZipBinaryStreamWriter writer(std::make_shared<BinaryStream>(), 2);
    std::any user;
    EXPECT_THROW(writer.WriteFromZLib(reinterpret_cast<const std::uint8_t*>("\x78"), 1, user),
                 UnsupportedFormatException);
}

TEST(ZipBinaryStreamWriterTest, ARefusedStreamWriteRaises)
{
    if (!FolderItem("/dev/full").Exists())
        GTEST_SKIP() << "/dev/full is missing";
    std::shared_ptr<BinaryStream> full = BinaryStream::Open(FolderItem("/dev/full"), true);
    ASSERT_TRUE(full);
    ZipBinaryStreamWriter writer(full, 0);
    EXPECT_THROW(writer.Write(std::string(1 << 20, 'x')), IOException);
    EXPECT_EQ(writer.BytesWritten(), 0);
}

// A sequential stream's refusal is no exception: the writer counts the bytes
// the stream did not, and the member writer's position check sees it.
TEST(ZipBinaryStreamWriterTest, ARefusalOfASequentialStreamIsCountedOutNotRaised)
{
    auto stream = std::make_shared<ZipSeqOutputStream>();
    stream->SetWriteHandler([](const MemoryBlock& bytes, bool& error) { error = bytes.Size() == 3; });
    ZipBinaryStreamWriter writer(stream, 0);
    EXPECT_NO_THROW(writer.Write("abc"));
    writer.Write("de");
    EXPECT_EQ(writer.BytesWritten(), 5);
    EXPECT_EQ(stream->SeqStreamLength(), 2u);
    EXPECT_TRUE(stream->SeqStreamHadError());
}

// The deflate path as the member writer runs it: the stream ends up with the
// raw deflate data and the 4-byte Adler-32 value, BytesWritten counts both,
// and Python inflates the data minus those 4 bytes as raw deflate.
TEST(ZipBinaryStreamWriterTest, DeflatedMemberDataIsRawDeflatePlusTheCheckValue)
{
    const std::string data = qmdtest::SampleText(300'000);
    auto stream = std::make_shared<BinaryStream>();
    ZipBinaryStreamWriter writer(stream, 2);
    ZLibDeflator deflater(writer.WriteProc(), -1);
    deflater.EnableCRCCalculation();
    deflater.Write(data);
    deflater.Finish();
    EXPECT_EQ(deflater.CRC(), ZipConfig::CRC32(0, data));
    const std::string written = Contents(*stream);
    ASSERT_EQ(static_cast<std::int64_t>(written.size()), writer.BytesWritten());
    if (!qmdtest::HaveTool("python3"))
        GTEST_SKIP() << "python3 is missing";
    qmdtest::TempFolder temp;
    qmdtest::WriteFile(temp / "member", written);
    const auto python = qmdtest::RunCommand(
        "python3 -c \"import sys, zlib; b=open(sys.argv[1],'rb').read(); d=zlib.decompress(b[:-4], -15); "
        "print(len(d), zlib.adler32(d) == int.from_bytes(b[-4:], 'big'))\" " + (temp / "member"));
    ASSERT_TRUE(python);
    EXPECT_EQ(*python, std::to_string(data.size()) + " True\n");
}

// Sequential output must not write the Adler-32 value: held back, it never
// reaches the stream and is not counted.
TEST(ZipBinaryStreamWriterTest, HeldBackTrailingBytesNeverReachTheStream)
{
    const std::string data = qmdtest::SampleText(100'000);
    auto plain = std::make_shared<BinaryStream>();
    auto held = std::make_shared<BinaryStream>();
    ZipBinaryStreamWriter plainWriter(plain, 2);
    ZipBinaryStreamWriter heldWriter(held, 2, 4);
    for (ZipBinaryStreamWriter* writer : {&plainWriter, &heldWriter}) {
        ZLibDeflator deflater(writer->WriteProc(), -1);
        deflater.Write(data);
        deflater.Finish();
    }
    const std::string full = Contents(*plain);
    EXPECT_EQ(Contents(*held), full.substr(0, full.size() - 4));
    EXPECT_EQ(heldWriter.BytesWritten(), plainWriter.BytesWritten() - 4);
    EXPECT_EQ(heldWriter.HeldBack(), full.substr(full.size() - 4));
}
