// Benchmark driver: gathers or loads a manifest and reports its size, the time taken and the peak memory.
#include "manifest/FolderManifest.h"
#include "manifest/Md5.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

namespace {

// The peak resident set of this process, from the kernel's own count.
long peakKiB()
{
    // Linux only: VmHWM is the kernel's peak resident set in kB, so a missing file leaves the loop
    // unread and falls through to -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // A prefix test; substr(6) drops "VmHWM:", and stol skips the padding and stops at the "
        // kB" unit.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock, so a change of wall-clock time during a run does not bend the figure.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int usage()
{
    std::fprintf(stderr,
                 "usage: manifest_bench gather DIR THREADS\n"
                 "       manifest_bench save DIR OUT\n"
                 "       manifest_bench load FILE\n"
                 "       manifest_bench md5 FILE   (OpenSSL EVP against QCryptographicHash)\n");
    // Status 2 marks bad arguments, apart from 1, which every command uses for a failed run.
    return 2;
}

void report(const FolderManifest& manifest, double seconds)
{
    std::printf("entries %lld seconds %.3f peak_kib %ld\n", static_cast<long long>(manifest.pManifest.count()), seconds,
                peakKiB());
}

int compareMd5(const char* path)
{
    // 1 << 18 is 262144 bytes, a 256 KiB read buffer.
    constexpr std::size_t kBuffer = std::size_t(1) << 18;
    const auto buffer = std::make_unique<std::byte[]>(kBuffer);
    auto start = std::chrono::steady_clock::now();
    // The own digest is timed alone; opening the file for Qt falls inside the Qt timing instead.
    const auto ours = Md5::ofFile(path, buffer.get(), kBuffer, nullptr);
    const double evp = secondsSince(start);

    start = std::chrono::steady_clock::now();
    QFile file(QString::fromLocal8Bit(path));
    if (!ours || !file.open(QIODevice::ReadOnly))
        return 1;
    QCryptographicHash qt(QCryptographicHash::Md5);
    qt.addData(&file);
    const double qtSeconds = secondsSince(start);
    // An MD5 digest is 16 bytes, so exactly the first 16 bytes of ours are compared with Qt's raw
    // result.
    const bool same = qt.result() == QByteArray(reinterpret_cast<const char*>(ours->digest.data()), 16);
    std::printf("evp %.3f qt %.3f same %d\n", evp, qtSeconds, int(same));
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Every command needs at least the word and a path; the rest is checked per command.
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    FolderManifest manifest;
    const auto start = std::chrono::steady_clock::now();
    if (command == "gather" && argc == 4) {
        // THREADS goes through atoi, so text that is not a number becomes 0.
        manifest.gatherManifestFromLocalFolderItem(path, {std::atoi(argv[3]), nullptr});
        report(manifest, secondsSince(start));
    } else if (command == "save" && argc == 4) {
        manifest.gatherManifestFromLocalFolderItem(path, {0, nullptr});
        // report comes after the save, so the time printed covers gathering and writing together.
        if (!manifest.save(QFileInfo(QString::fromLocal8Bit(argv[3]))))
            return 1;
        report(manifest, secondsSince(start));
    } else if (command == "load") {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        // The read of the whole file counts in the time, and the bytes are moved into the parser
        // rather than kept.
        QByteArray bytes = file.readAll();
        const bool loaded = manifest.gatherManifestFromXMLString(std::move(bytes));
        file.close();
        // The figures are printed even when parsing failed; only the exit status tells the two
        // apart.
        report(manifest, secondsSince(start));
        return loaded ? 0 : 1;
    } else if (command == "md5") {
        return compareMd5(argv[2]);
    } else {
        return usage();
    }
    // Only gather and save that succeeded reach this.
    return 0;
}
