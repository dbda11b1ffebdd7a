// Md5: MD5 digests through OpenSSL's EVP interface.
#ifndef MANIFEST_MD5_H
#define MANIFEST_MD5_H

#include <QByteArray>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// OpenSSL's MD5 measured faster than QCryptographicHash's on this project's
// machines (bench/manifest), and the local scan hashes the whole library.
class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void addData(const void* data, std::size_t size);
    // The digest of everything added since construction or the last result.
    Digest result();

    struct FileDigest {
        Digest digest{};
        quint64 size = 0; // the bytes hashed
    };

    // The digest of the whole content of the regular file at path, read in
    // pieces through buffer. A symbolic link is not followed. None when the
    // file cannot be opened or read, is not a regular file, or cancel is set
    // while it is read.
    static std::optional<FileDigest> ofFile(const QByteArray& path, std::byte* buffer, std::size_t bufferSize,
                                            const std::atomic_bool* cancel);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

#endif // MANIFEST_MD5_H
