// Fuzz target of the update engine's handling of one server answer: a manifest archive and one library file's archive, installed into a scratch product folder.
#include "update/LibraryFileArchive.h"
#include "update/LibraryFilePath.h"
#include "update/ManifestArchive.h"
#include "update/ManifestComparison.h"
#include "update/TemporaryFolder.h"

#include "manifest/FolderManifest.h"
#include "manifest/Md5.h"

#include "FuzzScratchFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// An input is what the download host would send in one run, cut in two:
//   bytes 0-2  the length N of the manifest archive (little-endian; cut to
//              what follows)
//   byte 3     bit 7: a minimal install; bits 0-6: which of the paths to
//              download (modulo their number) gets the library archive
//   N bytes    the body of "/manifest.xml.zip"
//   the rest   the body of that library file's archive
// Each body is written into a file of the run's temporary folder, as the
// HTTP client hands it over. The manifest archive is read (ManifestArchive),
// compared with the scratch product folder (ManifestComparison, which
// renames local files to the server's letter case), and the chosen path's
// archive installed as the install stage installs it (LibraryFilePath,
// ExpectedFile, LibraryFileArchive). A manifest that is refused, or that
// leaves nothing to download, gives way to a fixed entry, so the library
// archive is always installed somewhere.
//
// The scratch folder R holds:
//   R/parent/Quillmandrel   the product folder (kProductFiles, kProductLinks)
//   R/outside               what a write out of the library would reach;
//                           the product folder holds links to it
//   R/tmp                   the run's temporary folder is made here
// After each input: R, R/parent and R/outside are exactly as before (names,
// inodes, sizes, times: nothing appeared there even for a moment), R/tmp is
// empty once the temporary folder has gone, the product folder holds no
// link it did not hold and nothing but files, folders and links, and its
// files are those it held (perhaps renamed) or, when the file was
// installed, those less the one replaced plus the new copy, at the path's
// place with the manifest's size and digest. Any other outcome aborts.
// A changed product folder is made again from scratch.

namespace {

struct ProductFile {
    const char* path;
    const char* content;
};

// scripts/make-fuzz-seeds lays out the same product folder for its manifests.
constexpr ProductFile kProductFiles[] = {
    {"objects/trees/oak.obj", "I\n800\nOBJ\n\n# oak, the local copy\n"},
    {"objects/trees/pine.obj", "I\n800\nOBJ\n\n# pine\n"},
    {"objects/Town/house.obj", "I\n800\nOBJ\n\n# house\n"},
    {"doc/ReadMe.html", "<html><body>Quillmandrel</body></html>\n"},
    {".hidden/kept.txt", "not in the manifest\n"},
};

struct ProductLink {
    const char* path;
    const char* target;
};

// A file and a folder link leading out of the library, which nothing may
// write through.
constexpr ProductLink kProductLinks[] = {
    {"objects/trees/victim.obj", "../../../../outside/victim.obj"},
    {"objects/outside", "../../../outside"},
};

constexpr char kVictim[] = "outside the library: never written\n";

// The entry installed when the manifest gives none: the seeds' library
// archives hold this content.
constexpr char kFixedPath[] = "/objects/trees/oak.obj";
constexpr char kFixedContent[] = "I\n800\nOBJ\n\n# oak, the server's copy\n";

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "server answer: %s\n", what.c_str());
    std::abort();
}

struct Item {
    mode_t type = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0; // ns
    bool operator==(const Item&) const = default;
};

using Snapshot = std::map<std::string, Item>;

Item itemAt(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        fail("cannot stat " + path);
    return {mode_t(st.st_mode & S_IFMT), st.st_ino, st.st_size,
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The names in folder.
std::vector<std::string> names(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        fail("cannot read " + folder);
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            found.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return found;
}

// Every item below root (not following links), by its path relative to it.
void snapshot(const std::string& root, const std::string& relative, Snapshot& into)
{
    for (const std::string& name : names(relative.empty() ? root : root + "/" + relative)) {
        const std::string path = relative.empty() ? name : relative + "/" + name;
        const Item item = itemAt(root + "/" + path);
        into[path] = item;
        if (item.type == S_IFDIR)
            snapshot(root, path, into);
    }
}

void writeFile(const std::string& path, const void* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || (size > 0 && ::write(fd, data, size) != ssize_t(size)) || ::close(fd) != 0)
        fail("cannot write " + path);
}

class Scratch {
public:
    Scratch()
        : m_root(FuzzScratchFolder::path("qmd-server-answer"))
        , m_parent(m_root + "/parent")
        , m_product(m_parent + "/Quillmandrel")
        , m_outside(m_root + "/outside")
        , m_tmp(m_root + "/tmp")
    {
        if (::mkdir(m_parent.c_str(), 0700) != 0 || ::mkdir(m_outside.c_str(), 0700) != 0
            || ::mkdir(m_tmp.c_str(), 0700) != 0)
            fail("cannot lay out " + m_root);
        writeFile(m_outside + "/victim.obj", kVictim, sizeof kVictim - 1);
        makeProduct();
        m_local.gatherManifestFromLocalFolderItem(QFile::decodeName(QByteArray::fromStdString(m_product)));
        m_outsideBefore = takeOutside();
    }

    const std::string& product() const { return m_product; }
    QString tmp() const { return QFile::decodeName(QByteArray::fromStdString(m_tmp)); }
    // The product folder's manifest, as the local scan gathered it.
    const FolderManifest& local() const { return m_local; }
    const Snapshot& productBefore() const { return m_productBefore; }

    Snapshot takeProduct() const
    {
        Snapshot items;
        snapshot(m_product, {}, items);
        return items;
    }

    // Everything but the product folder and the temporary folder's base.
    void checkOutside() const
    {
        if (takeOutside() != m_outsideBefore)
            fail("something outside the product folder was created, changed or removed");
        Snapshot tmp;
        snapshot(m_tmp, {}, tmp);
        if (!tmp.empty())
            fail("the temporary folder's base holds " + tmp.begin()->first);
    }

    // Makes the product folder again when the input changed it.
    void reset(const Snapshot& now)
    {
        if (now == m_productBefore)
            return;
        FuzzScratchFolder::removeTree(m_product.c_str());
        makeProduct();
        m_outsideBefore = takeOutside();
    }

private:
    void makeProduct()
    {
        for (const ProductFile& file : kProductFiles) {
            const std::string path = m_product + "/" + file.path;
            if (!FuzzScratchFolder::makePath(path.substr(0, path.rfind('/'))))
                fail("cannot make the folders of " + path);
            writeFile(path, file.content, std::strlen(file.content));
        }
        for (const ProductLink& link : kProductLinks) {
            if (::symlink(link.target, (m_product + "/" + link.path).c_str()) != 0)
                fail(std::string("cannot make the link ") + link.path);
        }
        m_productBefore = takeProduct();
    }

    // R/outside's items, and R's and R/parent's names and inodes with the
    // times of R, R/parent and R/outside themselves.
    Snapshot takeOutside() const
    {
        Snapshot items;
        snapshot(m_outside, {}, items);
        for (const std::string& name : names(m_root)) {
            Item item = itemAt(m_root + "/" + name);
            // Temporary folders come and go in R/tmp.
            if (name == "tmp")
                item = {item.type, item.inode, 0, 0};
            items["R/" + name] = item;
        }
        for (const std::string& name : names(m_parent)) {
            const Item item = itemAt(m_parent + "/" + name);
            items["R/parent/" + name] = {item.type, item.inode, 0, 0};
        }
        items["R"] = itemAt(m_root);
        return items;
    }

    std::string m_root;
    std::string m_parent;
    std::string m_product;
    std::string m_outside;
    std::string m_tmp;
    FolderManifest m_local;
    Snapshot m_productBefore;
    Snapshot m_outsideBefore;
};

// What became of the product folder's files and links: those it held are
// found again by inode (a rename keeps it, a write changes the size or time).
void checkProduct(const Snapshot& before, const Snapshot& after, const std::string& installedPath)
{
    std::map<ino_t, Item> old;
    for (const auto& [path, item] : before) {
        if (item.type != S_IFDIR)
            old[item.inode] = item;
    }
    std::set<ino_t> seen;
    int added = 0;
    for (const auto& [path, item] : after) {
        if (item.type != S_IFREG && item.type != S_IFDIR && item.type != S_IFLNK)
            fail("the product folder holds a special file at " + path);
        if (item.type == S_IFDIR)
            continue;
        const auto found = old.find(item.inode);
        if (found != old.end() && found->second == item) {
            seen.insert(item.inode);
            continue;
        }
        if (item.type == S_IFLNK)
            fail("a symbolic link was created at " + path);
        if (path != installedPath)
            fail("a file was created or changed at " + path);
        ++added;
    }
    const std::size_t gone = old.size() - seen.size();
    if (installedPath.empty() ? gone != 0 : gone > 1)
        fail(std::to_string(gone) + " of the product folder's files or links went or changed");
    if (!installedPath.empty() && added != 1)
        fail("the installed file is not at " + installedPath);
}

Scratch& scratch()
{
    static Scratch made;
    return made;
}

std::optional<QString> saveBody(TemporaryFolder& temporary, const char* stem, const std::uint8_t* data,
                                std::size_t size)
{
    const std::optional<QString> file = temporary.newFilePath(QString::fromLatin1(stem));
    if (!file)
        fail("the temporary folder gives no file");
    writeFile(QFile::encodeName(*file).toStdString(), data, size);
    return file;
}

struct Choice {
    QString path;
    ExpectedFile expected;
};

// With QMD_FUZZ_TRACE set, one line an input: what the manifest gave, the
// path chosen and what became of its archive (for checking the seeds).
void trace(const QString& failure, qsizetype pending, const std::optional<Choice>& choice,
           const std::optional<LibraryFileArchive::Outcome>& outcome)
{
    static const bool on = std::getenv("QMD_FUZZ_TRACE") != nullptr;
    if (!on)
        return;
    QString line = failure.isEmpty() ? QStringLiteral("manifest read, %1 to download").arg(pending)
                                     : QStringLiteral("manifest refused:%1").arg(failure);
    if (choice)
        line += QStringLiteral("; %1: ").arg(choice->path);
    if (outcome) {
        static const char* const kKinds[] = {"installed", "failed", "no place"};
        line += QLatin1String(kKinds[int(outcome->kind)]) + u' ' + outcome->message.key + u' '
            + outcome->message.values.join(u' ') + outcome->message.suffix;
    } else if (choice) {
        line += QStringLiteral("not requested");
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

Choice fixedEntry()
{
    Md5 md5;
    md5.addData(kFixedContent, sizeof kFixedContent - 1);
    return {QString::fromLatin1(kFixedPath), {sizeof kFixedContent - 1, md5.result()}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    Scratch& folders = scratch();
    const std::size_t manifestSize = std::min<std::size_t>(data[0] | data[1] << 8 | data[2] << 16, size - 4);
    const bool minimal = (data[3] & 0x80) != 0;
    const unsigned which = data[3] & 0x7F;
    const std::uint8_t* manifestBody = data + 4;
    const std::uint8_t* libraryBody = manifestBody + manifestSize;
    const std::size_t librarySize = size - 4 - manifestSize;

    std::string installedPath;
    {
        TemporaryFolder temporary(folders.tmp());
        if (!temporary.isValid())
            fail("no temporary folder");

        FolderManifest server;
        const QString failure =
            ManifestArchive::read(*saveBody(temporary, "manifest", manifestBody, manifestSize), temporary, server);
        if (!failure.isEmpty() && server.pManifest.count() != 0)
            fail("a refused manifest left entries");

        // The comparison, and then the install stage's steps for one path.
        std::optional<ManifestComparison::Result> compared;
        std::optional<Choice> choice;
        bool requested = false;
        if (failure.isEmpty()) {
            compared = ManifestComparison::compare(folders.local(), FolderManifest(), server, minimal);
            if (!compared->pending.isEmpty()) {
                // The stage stops on a path it cannot place, and fails one
                // without a usable entry: neither is requested.
                const QString path = compared->pending.at(qsizetype(which % compared->pending.size()));
                const std::optional<ExpectedFile> expected = ExpectedFile::of(server.pManifest.value(path));
                choice = Choice{path, expected.value_or(ExpectedFile{})};
                requested = LibraryFilePath::components(path) && expected;
            }
        }
        if (!compared || compared->pending.isEmpty()) {
            choice = fixedEntry();
            requested = true;
        }

        std::optional<LibraryFileArchive::Outcome> outcome;
        if (requested) {
            // The folder as the install stage opens it.
            ComparedFolder folder = ComparedFolder::record(QFile::decodeName(QByteArray::fromStdString(folders.product())));
            std::optional<NoFollowFolder> product;
            int error = 0;
            if (folder.open(false, product, error) != ComparedFolder::Found::Same)
                fail("the product folder cannot be opened");
            LibraryFileArchive installer(folder, *product);
            outcome = installer.install(*saveBody(temporary, "file", libraryBody, librarySize), choice->path,
                                        choice->expected);
            if (outcome->kind == LibraryFileArchive::Outcome::Kind::Installed) {
                installedPath = QFile::encodeName(choice->path.mid(1)).toStdString();
                const std::string file = folders.product() + "/" + installedPath;
                std::byte buffer[4096];
                const std::optional<Md5::FileDigest> digest =
                    Md5::ofFile(QByteArray::fromStdString(file), buffer, sizeof buffer, nullptr);
                if (!digest || digest->size != choice->expected.size || digest->digest != choice->expected.digest)
                    fail("the file installed at " + installedPath + " is not the manifest's");
            }
        }
        trace(failure, compared ? compared->pending.size() : 0, choice, outcome);
    }

    folders.checkOutside();
    const Snapshot product = folders.takeProduct();
    checkProduct(folders.productBefore(), product, installedPath);
    folders.reset(product);
    return 0;
}
