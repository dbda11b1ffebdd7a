// ZipEntryBase: one member of an open archive: its central header, names, path components and the member-reading engine.
#include "ZipEntryBase.h"

#include "ZipArchiveData.h"
#include "ZipEntry.h"
#include "ZipReadPrivate.h"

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
                           std::string rawName, std::shared_ptr<ZipExtraField> extraField, std::string rawComment)
    : d(std::move(data)),
      extra(std::move(extraField)),
      zipEncComment(std::move(rawComment)),
      zipEncName(std::move(rawName))
{
    if (!d)
        throw NilObjectException("An archive entry needs its archive's state");
    if (headerBlock)
        header = std::move(*headerBlock);
    sysEncName = d->decodeFromZip(zipEncName);
    sysEncComment = d->decodeFromZip(zipEncComment);
    if (!extra) {
        extra = std::make_shared<ZipExtraField>(d, std::string_view());
        extra->Lock();
    }
    z_checkRawPath();
    z_setup();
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

void ZipEntryBase::z_setup()
{
    maxIntPlus1 = 2147483648.0;
    if (header.Size() < ZipRead::kCentralHeaderSize)
        header.SetSize(ZipRead::kCentralHeaderSize);
    header.SetLittleEndian(true);
}

// Splits the decoded name at "/" into path components. "." and ".." are
// dropped (a final "." stays), so no path made from the components can climb
// out of the folder it is built under; a ":" becomes "-" (it is the Mac's
// path separator) and every other byte stays inside its one component.
void ZipEntryBase::z_checkRawPath()
{
    path.clear();
    isFolder = false;
    std::string current;
    for (std::size_t i = 0; i < sysEncName.size(); ++i) {
        const char c = sysEncName[i];
        if (c == '/') {
            if (i + 1 == sysEncName.size())
                isFolder = true;
            if (current != "." && current != "..")
                path.push_back(current);
            current.clear();
        } else if (c == ':') {
            current += ZipConfig::EmulateOSXRenaming ? '/' : '-';
        } else {
            current += c;
        }
    }
    if (!current.empty() && current != "..")
        path.push_back(current);
    z_hasDittoName = current.starts_with("._") || (!path.empty() && path.front() == kMacOSXFolder);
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
    if (current != d->cleanName(name) || path.empty() || current != path.back())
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
