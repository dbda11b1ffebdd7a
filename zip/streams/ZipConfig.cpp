// ZipConfig: the zip format's two header records, the component's switches, and its CRC and error-naming functions.
#include "ZipConfig.h"

#include "CRC16.h"
#include "ZLibStream.h"

#include "zip/platform/ByteOrder.h"
#include "zip/platform/Exceptions.h"

#include <cxxabi.h>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

namespace {

// Each record's fields in their byte order within the record.
template <typename Header, typename Visit>
void VisitFields(Header& h, Visit visit)
{
    using Record = std::remove_const_t<Header>;
    // The visit order is the byte layout: ToBytes and FromBytes advance the offset by each field's
    // size, so the long record's 17 fields end at 46 and the short record's 11 at 30. Any record
    // that is not a LongFileHeader is visited as a ShortFileHeader. The comma operator runs the
    // calls left to right.
    if constexpr (std::is_same_v<Record, ZipConfig::LongFileHeader>) {
        visit(h.signature), visit(h.versionMadeBy), visit(h.versionNeeded), visit(h.flags), visit(h.method);
        visit(h.dosTime), visit(h.dosDate), visit(h.crc32), visit(h.compressedSize), visit(h.uncompressedSize);
        visit(h.nameLength), visit(h.extraLength), visit(h.commentLength), visit(h.diskStart);
        visit(h.internalAttributes), visit(h.externalAttributes), visit(h.localHeaderOffset);
    } else {
        visit(h.signature), visit(h.versionNeeded), visit(h.flags), visit(h.method), visit(h.dosTime);
        visit(h.dosDate), visit(h.crc32), visit(h.compressedSize), visit(h.uncompressedSize);
        visit(h.nameLength), visit(h.extraLength);
    }
}

template <typename Header>
std::string ToBytes(const Header& header, bool littleEndian)
{
    // Sized up front; the visited widths add up to exactly kSize.
    std::string bytes(Header::kSize, '\0');
    std::size_t offset = 0;
    VisitFields(header, [&](auto value) {
        ByteOrder::Store(bytes.data() + offset, value, littleEndian);
        offset += sizeof value;
    });
    return bytes;
}

template <typename Header>
void FromBytes(Header& header, bool littleEndian, std::string_view bytes)
{
    // Short input is padded with zeros and bytes past kSize are ignored: from 20 bytes of a local
    // header, compressedSize gets bytes 18 and 19 plus two zero bytes.
    std::string record(bytes.substr(0, Header::kSize));
    record.resize(Header::kSize, '\0');
    std::size_t offset = 0;
    VisitFields(header, [&](auto& field) {
        field = ByteOrder::Load<std::remove_reference_t<decltype(field)>>(record.data() + offset, littleEndian);
        offset += sizeof field;
    });
}

template <typename Header>
void SwapFields(Header& header)
{
    // Storing little-endian and loading big-endian reverses each field within its width on any
    // host, e.g. a uint16_t 0x1234 becomes 0x3412.
    VisitFields(header, [](auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        std::uint8_t bytes[sizeof(T)];
        ByteOrder::Store(bytes, field, true);
        field = ByteOrder::Load<T>(bytes, false);
    });
}

std::string Demangled(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free; on a non-zero status the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// The kind of error by the order the descriptions are tested in; the std
// errors that stand for the same kinds count as them.
const char* KindOf(const std::exception& e)
{
    // The first test that matches wins, so an error of two listed classes takes the earlier name.
    if (dynamic_cast<const IllegalCastException*>(&e) || dynamic_cast<const std::bad_cast*>(&e))
        return "Illegal Cast";
    if (dynamic_cast<const KeyNotFoundException*>(&e))
        return "Key Not Found";
    if (dynamic_cast<const NilObjectException*>(&e))
        return "Nil Object";
    if (dynamic_cast<const OutOfBoundsException*>(&e) || dynamic_cast<const std::out_of_range*>(&e))
        return "Out Of Bounds";
    if (dynamic_cast<const OutOfMemoryException*>(&e) || dynamic_cast<const std::bad_alloc*>(&e))
        return "Out Of Memory";
    if (dynamic_cast<const StackOverflowException*>(&e))
        return "Stack Overflow";
    if (dynamic_cast<const TypeMismatchException*>(&e))
        return "Type Mismatch";
    if (dynamic_cast<const UnsupportedFormatException*>(&e))
        return "Unsupported Format";
    if (dynamic_cast<const InvalidParentException*>(&e))
        return "Invalid Parent";
    if (dynamic_cast<const EndException*>(&e))
        return "End (quit)";
    // No kind: the caller names the error by its class instead.
    return nullptr;
}

} // namespace

std::string ZipConfig::LongFileHeader::StringValue(bool littleEndian) const { return ToBytes(*this, littleEndian); }
void ZipConfig::LongFileHeader::SetStringValue(bool littleEndian, std::string_view bytes)
{
    FromBytes(*this, littleEndian, bytes);
}
void ZipConfig::LongFileHeader::EndianSwap() { SwapFields(*this); }

std::string ZipConfig::ShortFileHeader::StringValue(bool littleEndian) const { return ToBytes(*this, littleEndian); }
void ZipConfig::ShortFileHeader::SetStringValue(bool littleEndian, std::string_view bytes)
{
    FromBytes(*this, littleEndian, bytes);
}
void ZipConfig::ShortFileHeader::EndianSwap() { SwapFields(*this); }

std::uint16_t ZipConfig::CRC16(const MemoryBlock& block, std::int64_t length)
{
    return CRC16::CCITT(block, 0, length);
}

std::uint32_t ZipConfig::CRC32(std::uint32_t crc, std::string_view bytes)
{
    return ZLibStream::CRC32(crc, bytes);
}

std::string ZipConfig::ShortDescription(const std::exception* error)
{
    // A null error gives "<null>".
    if (error == nullptr)
        return "<null>";
    std::string text;
    std::string message;
    const auto* runtime = dynamic_cast<const RuntimeException*>(error);
    if (const char* kind = KindOf(*error)) {
        text = kind;
    } else {
        // Errors of this component name themselves through ClassName; others fall back to the
        // demangled type name, such as "std::runtime_error".
        text = runtime != nullptr ? runtime->ClassName() : Demangled(typeid(*error));
        constexpr std::string_view kSuffix = "Exception";
        // Only a trailing "Exception" is cut, so a class named just "Exception" leaves an empty
        // text, which becomes "?".
        if (text.size() >= kSuffix.size() && text.compare(text.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
            text.erase(text.size() - kSuffix.size());
        if (text.empty())
            text.assign(1, '?');
    }
    // RuntimeException's own message, else what(); an empty message leaves the bare name with no
    // parentheses.
    message = runtime != nullptr ? runtime->Message() : std::string(error->what());
    if (!message.empty())
        text += " (" + message + ")";
    return text;
}
