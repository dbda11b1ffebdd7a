// FileReader: a sequential source over a file's data.
#ifndef ZIP_STREAMS_FILEREADER_H
#define ZIP_STREAMS_FILEREADER_H

#include "SeqDataInputStream.h"

#include "zip/platform/FolderItem.h"

#include <memory>
#include <optional>

class BinaryStream;

// Closed when made; Open opens the file read-only. Errors: GetErrorDescription
// gives -1 and "open or read error" while one is pending.
class FileReader : public SeqDataInputStream {
public:
    explicit FileReader(const FolderItem& file);
    ~FileReader() override;

    void ClearError() override { error = false; }
    void Close() override;
    bool EndOfFile() override;
    void GetErrorDescription(std::int64_t& code, std::string& message) override;
    bool HadError() override { return error; }
    // False with the error set when the file cannot be opened; a reader made
    // over bytes (StringReader) that was closed cannot be opened again.
    bool Open() override;
    std::string Read(std::int64_t count) override;
    // False when fewer than count bytes remain (nothing moves then); a
    // position that cannot be reached sets the error.
    bool Skip(std::uint64_t count) override;

protected:
    // A reader over a stream that is open from the start.
    explicit FileReader(std::unique_ptr<BinaryStream> stream);

    std::unique_ptr<BinaryStream> bs;
    bool error = false;
    std::optional<FolderItem> f;
};

#endif // ZIP_STREAMS_FILEREADER_H
