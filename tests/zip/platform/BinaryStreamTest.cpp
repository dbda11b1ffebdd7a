// Tests of BinaryStream over memory and files: positions, typed values, buffered writes, checked writes, links.
#include "PlatformTestSupport.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using qmdtest::TempFolder;

TEST(BinaryStreamTest, MemoryStreamReadsWritesAndGrows)
{
    // A memory stream over its own string, positioned at 0.
    BinaryStream stream(std::string("abcdef"));
    EXPECT_EQ(stream.Read(4), "abcd");
    // A read past the end answers only the bytes that remain.
    EXPECT_EQ(stream.Read(100), "ef");
    EXPECT_TRUE(stream.EndOfFile());
    EXPECT_EQ(stream.Read(1), "");
    // Writing at 8, beyond the length of 6, fills the gap with zero bytes: 8 + 2 = 10.
    stream.SetPosition(8);
    EXPECT_TRUE(stream.Write("XY"));
    EXPECT_EQ(stream.Length(), 10u);
    stream.SetPosition(0);
    EXPECT_EQ(stream.Read(10), std::string("abcdef\0\0XY", 10));
    // SetLength cuts the stream short as well as growing it.
    EXPECT_TRUE(stream.SetLength(3));
    EXPECT_EQ(stream.Length(), 3u);
}

TEST(BinaryStreamTest, TypedValuesFollowTheByteOrderAndZeroPastTheEnd)
{
    BinaryStream stream;
    // Little-endian by default, so 0x04034B50 is stored as "PK\x03\x04".
    stream.WriteUInt32(0x04034B50);
    // The byte order applies only to values written after the switch.
    stream.SetLittleEndian(false);
    stream.WriteUInt16(0x1234);
    stream.WriteUInt64(0x0102030405060708ull);
    stream.SetPosition(0);
    EXPECT_EQ(stream.Read(14), std::string("PK\x03\x04\x12\x34\x01\x02\x03\x04\x05\x06\x07\x08", 14));
    stream.SetPosition(12);
    // At 12 only bytes 07 and 08 remain; read big-endian, the missing low bytes count as zero.
    EXPECT_EQ(stream.ReadUInt32(), 0x07080000u); // two bytes present, two missing
}

TEST(BinaryStreamTest, FileWritesAreSeenByReadsAndLengthBeforeClose)
{
    TempFolder temp;
    FolderItem item(temp / "a.bin");
    auto stream = BinaryStream::Create(item, false);
    ASSERT_TRUE(stream);
    std::string big(200'000, 'z');
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(stream->WriteUInt16(static_cast<std::uint16_t>(i)));
    ASSERT_TRUE(stream->Write(big));
    // Length counts bytes written but not yet closed, so buffered data must be included.
    EXPECT_EQ(stream->Length(), 2000u + big.size());
    stream->SetPosition(2 * 500);
    EXPECT_EQ(stream->ReadUInt16(), 500u);
    // Offset 1998 holds 999, the last value, and the 'z' bytes begin at 2000.
    stream->SetPosition(1998);
    EXPECT_EQ(stream->ReadUInt16(), 999u);
    EXPECT_EQ(stream->Read(5), "zzzzz");
    EXPECT_TRUE(stream->CloseChecked());
    EXPECT_EQ(qmdtest::ReadFile(item.NativePath()).size(), 2000u + big.size());
}

// A write back into bytes still buffered changes them there, as a write
// that ends past them or lies elsewhere goes to the file as before.
TEST(BinaryStreamTest, WritesIntoBufferedBytesAndBeyondThem)
{
    TempFolder temp;
    FolderItem item(temp / "a.bin");
    auto stream = BinaryStream::Create(item, false);
    ASSERT_TRUE(stream);
    // The three writes trace as "abcdefgh", then "abXYefgh", then "abXYef1234" (running past the
    // old end), and then "<" at 0 gives "<bXYef1234".
    ASSERT_TRUE(stream->Write("abcdefgh"));
    stream->SetPosition(2);
    ASSERT_TRUE(stream->Write("XY"));
    stream->SetPosition(6);
    ASSERT_TRUE(stream->Write("1234"));
    stream->SetPosition(0);
    ASSERT_TRUE(stream->Write("<"));
    EXPECT_TRUE(stream->CloseChecked());
    EXPECT_EQ(qmdtest::ReadFile(item.NativePath()), "<bXYef1234");
}

TEST(BinaryStreamTest, PositionsBeyondFourGiBReachTheFile)
{
    TempFolder temp;
    FolderItem item(temp / "sparse.bin");
    auto stream = BinaryStream::Create(item, false);
    ASSERT_TRUE(stream);
    // 5 GiB + 3 = 5,368,709,123, a position that needs all 64 bits of the stream's positions.
    const std::uint64_t far = (std::uint64_t{5} << 30) + 3; // past 2 and 4 GiB
    stream->SetPosition(far);
    ASSERT_TRUE(stream->WriteUInt32(0xCAFEBABE));
    EXPECT_EQ(stream->Length(), far + 4);
    stream->SetPosition(far);
    EXPECT_EQ(stream->ReadUInt32(), 0xCAFEBABEu);
    // One MiB lies in the unwritten hole before far and reads as zero bytes.
    stream->SetPosition(1 << 20);
    EXPECT_EQ(stream->Read(4), std::string(4, '\0'));
    EXPECT_TRUE(stream->SetLength(10));
    EXPECT_EQ(stream->Length(), 10u);
}

TEST(BinaryStreamTest, AFullDeviceMakesWritesFailAndStaysFailed)
{
    // Every write to /dev/full fails with ENOSPC, which makes a full device easy to stand in.
    FolderItem full("/dev/full");
    if (!full.Exists())
        GTEST_SKIP() << "/dev/full is missing";
    auto stream = BinaryStream::Open(full, true);
    ASSERT_TRUE(stream);
    // Small writes are buffered; the failure shows at the latest on Flush.
    const bool small = stream->Write("a few bytes");
    // Whichever of Write or Flush meets the device, one of them must answer false.
    EXPECT_FALSE(small && stream->Flush());
    EXPECT_TRUE(stream->WriteError());
    EXPECT_EQ(stream->LastErrorCode(), ENOSPC);
    // Sticky: a large direct write fails at once as well.
    EXPECT_FALSE(stream->Write(std::string(1 << 20, 'x')));
    // CloseChecked still reports the failure seen earlier.
    EXPECT_FALSE(stream->CloseChecked());
}

TEST(BinaryStreamTest, WritableOpenNeverFollowsASymbolicLink)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "outside.txt", "keep me");
    ASSERT_EQ(::symlink((temp / "outside.txt").c_str(), (temp / "link").c_str()), 0);
    ASSERT_EQ(::symlink((temp / "missing").c_str(), (temp / "dangling").c_str()), 0);
    FolderItem link(temp / "link");
    FolderItem dangling(temp / "dangling");

    EXPECT_FALSE(BinaryStream::Open(link, true));
    // The refusal's errno is kept on the FolderItem passed in.
    EXPECT_EQ(link.LastErrorCode(), ELOOP);
    EXPECT_FALSE(BinaryStream::Create(link, true));
    // Create refuses a dangling link with EEXIST, so it never makes the file the link points at.
    EXPECT_FALSE(BinaryStream::Create(dangling, false));
    EXPECT_EQ(dangling.LastErrorCode(), EEXIST);
    EXPECT_FALSE(BinaryStream::Create(dangling, true));
    EXPECT_FALSE(qmdtest::PathExists(temp / "missing"));
    EXPECT_EQ(qmdtest::ReadFile(temp / "outside.txt"), "keep me");
    // Reading through a link is harmless and allowed.
    auto reader = BinaryStream::Open(link, false);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Read(100), "keep me");
}

TEST(BinaryStreamTest, OpenFailuresAnswerNoStreamWithTheErrno)
{
    TempFolder temp;
    FolderItem missing(temp / "missing");
    EXPECT_FALSE(BinaryStream::Open(missing, false));
    EXPECT_EQ(missing.LastErrorCode(), ENOENT);
    FolderItem folder(temp.Path());
    EXPECT_FALSE(BinaryStream::Open(folder, false));
    EXPECT_EQ(folder.LastErrorCode(), EISDIR);
    qmdtest::WriteFile(temp / "exists", "x");
    FolderItem exists(temp / "exists");
    EXPECT_FALSE(BinaryStream::Create(exists, false));
    EXPECT_EQ(exists.LastErrorCode(), EEXIST);
}

TEST(BinaryStreamTest, AHugeReadCountAllocatesOnlyWhatIsLeft)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "tiny", "tiny");
    const std::unique_ptr<BinaryStream> file = BinaryStream::Open(FolderItem(temp / "tiny"), false);
    ASSERT_TRUE(file);
    BinaryStream memory(std::string("tiny"));
    for (BinaryStream* stream : {&memory, file.get()}) {
        // INT64_MAX must not be allocated; the read answers the four bytes that are there.
        EXPECT_EQ(stream->Read(INT64_MAX), "tiny");
        EXPECT_EQ(stream->Read(INT64_MAX), "");
        EXPECT_EQ(stream->Read(0), "");
        // Zero and negative counts answer empty without raising.
        EXPECT_EQ(stream->Read(-5), "");
        // Small reads ask no length: they get what is there.
        stream->SetPosition(2);
        EXPECT_EQ(stream->Read(65536), "ny");
        EXPECT_EQ(stream->Read(10), "");
        // A position past the end reads nothing and is not a read error.
        stream->SetPosition(100);
        EXPECT_EQ(stream->Read(10), "");
        EXPECT_EQ(stream->Read(INT64_MAX), "");
        EXPECT_FALSE(stream->ReadError());
    }
}

TEST(BinaryStreamTest, AClosedStreamRaises)
{
    BinaryStream stream(std::string("abc"));
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    // Any use of a closed stream raises IOException, but a second Close does not.
    EXPECT_THROW(stream.Read(1), IOException);
    EXPECT_THROW(stream.Write("x"), IOException);
    EXPECT_THROW(stream.Length(), IOException);
    EXPECT_NO_THROW(stream.Close());
}
