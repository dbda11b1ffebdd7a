// ZipArchive: opening an archive for sequential writing to an output that cannot seek.
#include "zip/read/ZipArchive.h"

#include "zip/platform/Exceptions.h"
#include "zip/read/ZipArchiveData.h"
#include "zip/streams/ZipSeqOutputStream.h"

bool ZipArchive::OpenForSequentialWriting(std::shared_ptr<ZipSeqOutputStream> output, const TextEncoding* encoding)
{
    errmsg.clear();
    try {
        if (entriesRead)
            throw RuntimeException("The archive is open");
        if (!output) {
            errmsg = "No output stream specified";
            return false;
        }
        ResetForOpen();
        d->setArchiveEncoding(encoding);
        output->SetLittleEndian(true);
        d->zipStream = std::move(output);
        entriesRead = true;
        justCreated = true;
        writeMode = true;
        writeSequentially = true;
        // Even an archive without members gets its end record at Close.
        d->dirty = true;
        return true;
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        errmsg = "Unexpected error (exception)";
        return false;
    }
}
