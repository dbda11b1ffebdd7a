// ZipNameDecoder: what an extra field needs of its archive: stored name bytes taken as text in the archive's encoding.
#ifndef ZIP_STREAMS_ZIPNAMEDECODER_H
#define ZIP_STREAMS_ZIPNAMEDECODER_H

#include <string>
#include <string_view>

// Implemented by the archive's shared state (ZipArchiveData), which lives in
// the layer above; the extra-field parser reaches it only through this.
class ZipNameDecoder {
public:
    virtual ~ZipNameDecoder() = default;
    // The stored bytes as text in the archive's name encoding.
    virtual std::string decodeFromZip(std::string_view bytes) const = 0;
};

#endif // ZIP_STREAMS_ZIPNAMEDECODER_H
