// ZipEntryBase: one member of an open archive: its central header, names, path components and the member-reading engine.
#include "ZipEntryBase.h"

#include "ZipArchiveData.h"
#include "ZipEntry.h"
#include "ZipReadPrivate.h"

#include "zip/platform/ByteOrder.h"
#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"
#include "zip/platform/TextEncoding.h"
#include "zip/streams/ZipConfig.h"
#include "zip/streams/ZipExtraField.h"

namespace {

constexpr std::string_view kMacOSXFolder = "__MACOSX";
constexpr std::uint8_t kScriptGiven = 0x80;

} // namespace

ZipEntryBase::ZipEntryBase(std::shared_ptr<ZipArchiveData> data, std::optional<MemoryBlock> headerBlock,
                           std::string_view rawName, std::shared_ptr<ZipExtraField> extraField,
                           std::string_view rawComment)
    : d(std::move(data)), extra(std::move(extraField))
{
    if (!d)
        throw NilObjectException("An archive entry needs its archive's state");
    // Without an extra field object, the record's empty field is the entry's
    // until one is asked for (ExtraFieldInCentralDir).
    record = ZipDirectoryRecord::Make(headerBlock ? headerBlock->View() : std::string_view(), rawName,
                                      extra ? std::string_view(extra->AsData()) : std::string_view(), rawComment);
    z_setNames();
}

ZipEntryBase::ZipEntryBase(std::shared_ptr<ZipArchiveData> data, ZipDirectoryRecord directoryRecord)
    : d(std::move(data)), record(std::move(directoryRecord))
{
    if (!d)
        throw NilObjectException("An archive entry needs its archive's state");
    if (record.IsEmpty())
        record = ZipDirectoryRecord::Make({}, {}, {}, {});
    z_setNames();
}

void ZipEntryBase::z_setNames()
{
    sysEncName = d->decodeFromZip(record.Name());
    if (!record.Comment().empty())
        sysEncComment = std::make_unique<std::string>(d->decodeFromZip(record.Comment()));
    z_checkRawPath();
}

ZipEntryBase::~ZipEntryBase()
{
    // A chain of "._" partners (._b, ._._b, ...) is as long as the archive
    // makes it: release it link by link rather than by nested destructors.
    std::shared_ptr<ZipEntry> next = std::move(appleDoubleEntry);
    while (next && next.use_count() == 1)
        next = std::move(next->appleDoubleEntry);
}

void ZipEntryBase::z_setAppleDoubleEntry(std::shared_ptr<ZipEntry> partner)
{
    appleDoubleEntry = std::move(partner);
    if (!appleDoubleEntry)
        throw NilObjectException("No AppleDouble partner given");
    appleDoubleEntry->thisIsTheAppleDoubleEntry = true;
}

MemoryBlock& ZipEntryBase::z_Header()
{
    if (!header) {
        header = std::make_unique<MemoryBlock>(record.HeaderView());
        header->SetLittleEndian(true);
    }
    return *header;
}

MemoryBlock ZipEntryBase::z_HeaderCopy() const
{
    MemoryBlock copy(std::string_view(reinterpret_cast<const char*>(HeaderBytes()), ZipRead::kCentralHeaderSize));
    copy.SetLittleEndian(true);
    return copy;
}

std::uint16_t ZipEntryBase::HeaderUInt16(std::size_t offset) const
{
    return ByteOrder::LoadLE16(HeaderBytes() + offset);
}

std::uint32_t ZipEntryBase::HeaderUInt32(std::size_t offset) const
{
    return ByteOrder::LoadLE32(HeaderBytes() + offset);
}

std::string_view ZipEntryBase::z_centralExtraBytes() const
{
    return extra ? std::string_view(extra->AsData()) : record.Extra();
}

std::shared_ptr<const ZipExtraField> ZipEntryBase::z_centralExtra() const
{
    if (extra)
        return extra;
    return std::make_shared<const ZipExtraField>(d, record.Extra());
}

namespace {

// Calls take(component) for each path component of a decoded name (see
// z_pathComponents) and answers whether the name ends with "/".
template <typename Take> bool ForEachComponent(std::string_view name, Take take)
{
    bool endsWithSlash = false;
    std::string current;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '/') {
            if (i + 1 == name.size())
                endsWithSlash = true;
            if (current != "." && current != "..")
                take(current);
            current.clear();
        } else if (c == ':') {
            current += ZipConfig::EmulateOSXRenaming ? '/' : '-';
        } else {
            current += c;
        }
    }
    if (!current.empty() && current != "..")
        take(current);
    return endsWithSlash;
}

} // namespace

// Splits the decoded name at "/" into path components. "." and ".." are
// dropped (a final "." stays), so no path made from the components can climb
// out of the folder it is built under; a ":" becomes "-" (it is the Mac's
// path separator) and every other byte stays inside its one component. The
// components are not kept (an entry is made for every member, and most are
// never asked for them): z_pathComponents makes them again.
void ZipEntryBase::z_checkRawPath()
{
    bool first = true;
    bool macOSXTree = false;
    isFolder = ForEachComponent(sysEncName, [&](const std::string& component) {
        if (first)
            macOSXTree = component == kMacOSXFolder;
        first = false;
    });
    const std::size_t slash = sysEncName.rfind('/');
    const std::string_view last = std::string_view(sysEncName).substr(slash == std::string::npos ? 0 : slash + 1);
    z_hasDittoName = last.starts_with("._") || macOSXTree;
}

std::vector<std::string> ZipEntryBase::z_pathComponents() const
{
    std::vector<std::string> components;
    ForEachComponent(sysEncName, [&](const std::string& component) { components.push_back(component); });
    return components;
}

void ZipEntryBase::z_adjustMacFilename(std::string_view macName, std::uint8_t script, FolderItem& item)
{
    const TextEncoding* encoding =
        (script & kScriptGiven) == 0 ? &TextEncoding::MacRoman() : TextEncoding::FromBase(script & 0x7F);
    if (encoding == nullptr)
        return;
    const std::string name = encoding->ToUTF8(macName);
    const std::string current = item.Name();
    if (name.empty() || name == current)
        return;
    const std::vector<std::string> components = z_pathComponents();
    if (current != d->cleanName(name) || components.empty() || current != components.back())
        return;
    // A Mac name may hold "/" (the Mac shows ":" as "/"), which would move
    // the item into another folder, or a zero byte, which would cut the name.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name == "."
        || name == "..")
        return;
    item.Rename(name);
}

std::uint16_t ZipEntryBase::z_CRC(const MemoryBlock& block, std::int64_t count) const
{
    return ZipConfig::CRC16(block, count);
}

void ZipEntryBase::z_setError(std::int64_t code)
{
    if (code == -1)
        errmsg = "Incomplete";
    else if (code == -3)
        errmsg = "Damaged";
    else
        errmsg = "Deflation error: " + std::to_string(code);
}

double ZipEntryBase::z_ulongToDouble(std::int64_t value) const
{
    const double v = static_cast<double>(value);
    return value < 0 ? v + 2 * maxIntPlus1 : v;
}

bool ZipEntryBase::Fail(std::string_view message)
{
    errmsg = message;
    return false;
}
