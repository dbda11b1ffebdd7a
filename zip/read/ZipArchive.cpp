// ZipArchive: opening an archive from a file or a stream, closing it, and its accessors.
#include "ZipArchive.h"

#include "ZipArchiveData.h"
#include "ZipEntry.h"
#include "ZipReadPrivate.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"
#include "zip/platform/TextEncoding.h"
#include "zip/streams/ZipExtraField.h"

#include <sys/stat.h>

using namespace ZipRead;

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    try {
        const bool newArchive = d && d->zipStream && justCreated;
        std::optional<FolderItem> file = d ? d->theFile : std::nullopt;
        if (!Close() && newArchive && file)
            file->Delete();
    } catch (...) {
        // Nothing may leave a destructor.
    }
}

const TextEncoding* ZipArchive::EncodedAsUnicode()
{
    return &TextEncoding::UTF8();
}

const TextEncoding* ZipArchive::EncodedAsDOSLatinUS()
{
    return &TextEncoding::DOSLatinUS();
}

const TextEncoding* ZipArchive::EncodedAsWinLatin1()
{
    return &TextEncoding::WindowsLatin1();
}

const TextEncoding* ZipArchive::EncodedAsMacDefault()
{
    // There is no Mac system font here to take the encoding from.
    return &TextEncoding::MacRoman();
}

bool ZipArchive::Open(const FolderItem& file, bool writable)
{
    return Open(&file, writable);
}

bool ZipArchive::Open(const FolderItem* file, bool writable)
{
    return Open(file, writable, EncodedAsUnicode(), false, true);
}

void ZipArchive::ResetForOpen()
{
    d->entries_1.assign(1, nullptr);
    d->macOSXFolders.clear();
    d->pairedPartners = 0;
    directoryIntact = false;
    d->theFile.reset();
    comment_.clear();
    centralDirCorrupted = false;
    startOfDirInArchive = 0;
    d->dittoFormat = false;
    d->dirty = false;
    justCreated = false;
}

// Reads the directory of the stream just made d->zipStream; on failure the
// stream is closed and dropped.
bool ZipArchive::ReadOpenedStream(bool scan, bool mergeDitto)
{
    bool abort = false;
    z_readDirectory(scan, mergeDitto, abort);
    const bool result = entriesRead && !abort;
    if (!result) {
        d->zipStream->Close();
        d->zipStream.reset();
        d->entries_1.assign(1, nullptr);
        entriesRead = false;
    }
    return result;
}

// A writable archive always rewrites its directory when it closes; one
// whose directory was found damaged opens read-only.
bool ZipArchive::Opened(bool writable, bool result)
{
    // A directory said to begin beyond the end of the archive is damaged: the
    // next member would go there, and the file (or memory) grow to reach it.
    if (writable && result && !justCreated
        && static_cast<std::uint64_t>(startOfDirInArchive) > d->zipStream->Length())
        centralDirCorrupted = true;
    writeMode = writable && result && !centralDirCorrupted;
    if (writeMode)
        d->dirty = true;
    // An existing archive's directory is on disk; a new one has none yet.
    directoryIntact = result && !justCreated;
    return result;
}

// After a runtime error while opening, the archive is closed: its stream is
// dropped (and closed when closeStream says this call is its owner).
bool ZipArchive::FailedToOpen(bool closeStream)
{
    errmsg = kUnexpectedError;
    if (closeStream && d->zipStream)
        d->zipStream->Close();
    d->zipStream.reset();
    d->entries_1.assign(1, nullptr);
    entriesRead = false;
    writeMode = false;
    return false;
}

bool ZipArchive::Open(const FolderItem* file, bool writable, const TextEncoding* encoding, bool scan,
                      bool mergeDitto)
{
    errmsg.clear();
    if (entriesRead) {
        errmsg = kUnexpectedError;
        return false;
    }
    bool openedHere = false;
    try {
        if (file == nullptr) {
            errmsg = "No file specified";
            return false;
        }
        ResetForOpen();
        d->theFile = *file;
        d->setArchiveEncoding(encoding);
        bool result = false;
        if (writable && !file->Exists()) {
            std::unique_ptr<BinaryStream> stream = BinaryStream::Create(*file, false);
            if (!stream) {
                errmsg = "Creating the archive file failed";
            } else {
                stream->SetLittleEndian(true);
                d->zipStream = std::move(stream);
                openedHere = true;
                entriesRead = true;
                justCreated = true;
                result = true;
            }
        } else {
            std::unique_ptr<BinaryStream> stream = BinaryStream::Open(*file, writable);
            if (!stream) {
                errmsg = "Opening the archive file failed";
            } else {
                stream->SetLittleEndian(true);
                d->zipStream = std::move(stream);
                openedHere = true;
                result = ReadOpenedStream(scan, mergeDitto);
            }
        }
        return Opened(writable, result);
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        return FailedToOpen(openedHere);
    }
}

bool ZipArchive::Open(std::shared_ptr<BinaryStream> stream, bool writable, const TextEncoding* encoding, bool scan,
                      bool mergeDitto)
{
    errmsg.clear();
    if (entriesRead) {
        errmsg = kUnexpectedError;
        return false;
    }
    try {
        if (!stream) {
            errmsg = "No stream specified";
            return false;
        }
        ResetForOpen();
        d->setArchiveEncoding(encoding);
        d->zipStream = std::move(stream);
        d->zipStream->SetPosition(0);
        d->zipStream->SetLittleEndian(true);
        bool result;
        if (d->zipStream->Length() == 0) {
            entriesRead = true;
            justCreated = true;
            result = true;
        } else {
            result = ReadOpenedStream(scan, mergeDitto);
        }
        return Opened(writable, result);
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        return FailedToOpen(true);
    }
}

bool ZipArchive::Close()
{
    if (!d)
        return true;
    // A read-only archive is never written: changes an entry setter made
    // to it are dropped here.
    bool written = true;
    if (d->zipStream && writeMode)
        written = z_writeDirectory();
    d->cleanup();
    entriesRead = false;
    justCreated = false;
    marked = false;
    writeMode = false;
    writeSequentially = false;
    return written;
}

bool ZipArchive::Flush()
{
    if (!writeMode) {
        z_noWriteMsg();
        return false;
    }
    if (!entriesRead)
        throw RuntimeException();
    return z_writeDirectory();
}

std::shared_ptr<ZipEntry> ZipArchive::Entry(std::int64_t index) const
{
    if (!entriesRead)
        throw RuntimeException("The archive is not open");
    if (index < 1 || index > d->EntryCount())
        throw OutOfBoundsException("No archive entry " + std::to_string(index));
    return d->entries_1[static_cast<std::size_t>(index)];
}

std::int64_t ZipArchive::EntryCount() const
{
    if (!entriesRead)
        throw RuntimeException("The archive is not open");
    return d->EntryCount();
}

std::int64_t ZipArchive::ArchiveSize() const
{
    if (!d->theFile)
        throw NilObjectException("The archive has no file");
    // The file's own length: an archive opened through a symbolic link is
    // the file the link leads to, not the link.
    struct stat st {};
    if (::stat(d->theFile->NativePath().c_str(), &st) != 0)
        return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::int64_t ZipArchive::DefaultOSMadeBy() const
{
    return d->defaultOSMadeBy;
}

bool ZipArchive::IsOpen() const
{
    return d->zipStream != nullptr;
}

bool ZipArchive::IsWritable() const
{
    return d->zipStream != nullptr && writeMode;
}

bool ZipArchive::UsesAppleDittoFormat() const
{
    return d->dittoFormat;
}

std::shared_ptr<ZipProgressNotifier> ZipArchive::ProgressMonitor() const
{
    return d->monitor;
}

void ZipArchive::SetProgressMonitor(std::shared_ptr<ZipProgressNotifier> monitor)
{
    d->monitor = std::move(monitor);
}

std::shared_ptr<ZipExtraField> ZipArchive::MakeZipExtraField(std::string_view bytes) const
{
    return std::make_shared<ZipExtraField>(d, bytes);
}
