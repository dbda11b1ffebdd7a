// Md5: MD5 digests through OpenSSL's EVP interface.
#include "manifest/Md5.h"

#include "manifest/FileCloserPrivate.h"

#include <openssl/evp.h>

#include <cassert>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct Md5::Context {
    // EVP_MD_CTX_new gives null when allocation fails; the constructor checks ctx before using it.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Md5::Md5()
    : m_context(std::make_unique<Context>())
{
    // The assert checks only in debug builds; in release builds a failed initialisation is not
    // reported.
    const bool ready = m_context->ctx && EVP_DigestInit_ex(m_context->ctx, EVP_md5(), nullptr) == 1;
    assert(ready && "OpenSSL offers no MD5");
    (void)ready;
}

Md5::~Md5() = default;

void Md5::addData(const void* data, std::size_t size)
{
    EVP_DigestUpdate(m_context->ctx, data, size);
}

Md5::Digest Md5::result()
{
    Digest digest{};
    unsigned int length = 0;
    // MD5 writes exactly 16 bytes, the size of Digest.
    EVP_DigestFinal_ex(m_context->ctx, digest.data(), &length);
    // Re-initialising lets the same object hash new data after each result.
    EVP_DigestInit_ex(m_context->ctx, EVP_md5(), nullptr);
    return digest;
}

std::optional<Md5::FileDigest> Md5::ofFile(const QByteArray& path, std::byte* buffer, std::size_t bufferSize,
                                           const std::atomic_bool* cancel)
{
    // O_NONBLOCK keeps a FIFO that took a file's place from stalling the
    // open; it is then refused as not regular.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const FileCloser closer(fd);
    struct stat st {};
    // fstat examines the descriptor actually opened, so the regular-file check applies to that
    // file even if the path changes afterwards.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    Md5 md5;
    FileDigest result;
    for (;;) {
        // Checked before every read, so a cancel takes effect within one buffer's worth of data.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return std::nullopt;
        const ssize_t got = ::read(fd, buffer, bufferSize);
        if (got < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        md5.addData(buffer, std::size_t(got));
        result.size += quint64(got);
    }
    result.digest = md5.result();
    return result;
}
