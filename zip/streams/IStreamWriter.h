// IStreamWriter: the one-operation writing interface of the zip component.
#ifndef ZIP_STREAMS_ISTREAMWRITER_H
#define ZIP_STREAMS_ISTREAMWRITER_H

#include <string_view>

// Implemented by ZLibDeflator (compress, then pass on) and
// ZipBinaryStreamWriter (write to the archive stream), so that stored and
// deflated members share one copy loop. Failures raise; there is no result.
class IStreamWriter {
public:
    virtual ~IStreamWriter() = default;
    virtual void Write(std::string_view bytes) = 0;
};

#endif // ZIP_STREAMS_ISTREAMWRITER_H
