// Tests of LibraryFileArchive without a network: a received archive installs its file, or fails and leaves the old copy.
#include "update/LibraryFileArchive.h"

#include "manifest/FolderManifest.h"

#include "../zip/read/ZipBuilder.h"
#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <sys/stat.h>

namespace {

using namespace UpdateTest;
using qmdtest::BuildZip;
using qmdtest::Member;
using Kind = LibraryFileArchive::Outcome::Kind;

// The default content every install expects; its 18 bytes are the size that the "another size"
// failure messages compare against.
const QByteArray kOak = "OBJ oak, release 2";

// Each test works in a fresh temporary folder, with root standing as the product folder below it.
class LibraryFileArchiveTest : public testing::Test {
protected:
    // Creates root before each test so the comparison can record it, even in tests that put
    // nothing there themselves.
    void SetUp() override { QDir().mkpath(root); }

    // What the server's manifest says of content.
    static ExpectedFile expectedOf(const QByteArray& content)
    {
        // Only the "/f" entry is read, so the key's name is irrelevant. The optional from
        // ExpectedFile::of is dereferenced unchecked, so the entry manifestOf builds must be one
        // that it accepts.
        const FolderManifest manifest = manifestOf({{QStringLiteral("/f"), content}});
        return *ExpectedFile::of(manifest.pManifest.value(u"/f"));
    }

    // Every call writes to the same received.zip, so a loop that installs several times overwrites
    // the previous archive instead of piling up files.
    LibraryFileArchive::Outcome install(const std::string& archive, const QString& path = QStringLiteral("/objects/trees/oak.obj"),
                                        const QByteArray& expected = kOak)
    {
        const QString file = writeFile(work.path(), QStringLiteral("received.zip"), QByteArray::fromStdString(archive));
        return installFile(file, path, expected);
    }

    // The received file installed into the product folder as the install
    // stage opens it, after the comparison recorded it.
    LibraryFileArchive::Outcome installFile(const QString& file, const QString& path, const QByteArray& expected = kOak,
                                            const std::function<void()>& meanwhile = {})
    {
        // The folder is recorded and opened first, then meanwhile runs, and only then does install
        // run. This opens the window in which a test can change the folder after the comparison.
        // If the open fails, a Failed outcome carrying the open's error is returned and install is
        // never called.
        ComparedFolder folder = ComparedFolder::record(root);
        std::optional<NoFollowFolder> product;
        int error = 0;
        folder.open(false, product, error);
        if (!product)
            return {Kind::Failed, StatusMessage::empty(), error};
        // Runs inside that window, after the product folder was opened and before install.
        if (meanwhile)
            meanwhile();
        return LibraryFileArchive(folder, *product).install(file, path, expectedOf(expected));
    }

    // BuildZip's result is dereferenced unchecked, so each member list given here must be
    // buildable.
    static std::string archiveOf(const std::vector<Member>& members) { return *BuildZip(members); }

    QString oak() const { return root + QStringLiteral("/objects/trees/oak.obj"); }

    // Declared before root, so work exists when root's initializer reads its path.
    QTemporaryDir work;
    QString root = work.path() + QStringLiteral("/Custom Scenery/Quillmandrel");
};

TEST_F(LibraryFileArchiveTest, TheMemberReplacesTheOldCopyAndNothingIsLeftBehind)
{
    writeFile(root, QStringLiteral("objects/trees/oak.obj"), "OBJ oak, release 1");
    // Methods 0 (stored) and 8 (deflated) are the two zip compression methods tried. Each pass
    // installs over the copy the previous pass left.
    for (std::uint16_t method : {0, 8}) {
        SCOPED_TRACE(method);
        const LibraryFileArchive::Outcome outcome = install(archiveOf({{.name = "oak.obj", .data = kOak.toStdString(), .method = method}}));
        EXPECT_EQ(outcome.kind, Kind::Installed);
        EXPECT_EQ(readFile(oak()), kOak);
        // Only the file and its folders remain, so no staging copy is left beside it.
        EXPECT_EQ(entriesBelow(root), (QStringList{"/objects/", "/objects/trees/", "/objects/trees/oak.obj"}));
        // Any hidden entry anywhere under work, such as a leftover temporary copy, would appear in
        // this filter and fail the check.
        EXPECT_EQ(entriesBelow(work.path()).filter(QStringLiteral("/.")), QStringList());
    }

    // Missing folders are made; a member stored under another path, even
    // one climbing out, lands in the file's own place.
    const LibraryFileArchive::Outcome climbing =
        install(archiveOf({{.name = "../../../../elsewhere/pine.obj", .data = "pine"}}), QStringLiteral("/objects/pines/pine.obj"),
                "pine");
    // The member's name is ignored: the bytes go to the requested path, and the missing "pines"
    // folder is created.
    EXPECT_EQ(climbing.kind, Kind::Installed);
    EXPECT_EQ(readFile(root + QStringLiteral("/objects/pines/pine.obj")), QByteArray("pine"));
    // Nothing named "elsewhere" may appear anywhere under work, even though the member's name
    // climbs four levels up.
    EXPECT_EQ(entriesBelow(work.path()).filter(QStringLiteral("elsewhere")), QStringList());
}

TEST_F(LibraryFileArchiveTest, ALinkAtTheFilesPlaceIsReplacedNotWrittenThrough)
{
    const QString outside = writeFile(work.path(), QStringLiteral("outside.obj"), "outside");
    QDir().mkpath(root + QStringLiteral("/objects/trees"));
    // Puts a symbolic link to a file outside the product folder at oak.obj's place.
    ASSERT_TRUE(QFile::link(outside, oak()));
    EXPECT_EQ(install(archiveOf({{.name = "oak.obj", .data = kOak.toStdString()}})).kind, Kind::Installed);
    // The link's target is untouched, and the link itself is replaced by a regular file holding
    // the new content.
    EXPECT_EQ(readFile(outside), QByteArray("outside"));
    EXPECT_FALSE(QFileInfo(oak()).isSymLink());
    EXPECT_EQ(readFile(oak()), kOak);
}

// One archive that must fail: a trace name, the received bytes, and the exact message expected.
struct FailureCase {
    const char* name;
    std::string archive;
    StatusMessage message;
};

TEST_F(LibraryFileArchiveTest, AnArchiveThatDoesNotGiveTheFileLeavesTheOldCopy)
{
    qmdtest::Built truncated = BuildZip({{.name = "oak.obj", .data = kOak.toStdString(), .method = 8}});
    // Dropping the last 30 bytes removes the end-of-central-directory record, which is at least 22
    // bytes, so the central directory cannot be found.
    truncated.bytes.resize(truncated.bytes.size() - 30);
    // Builds the extraction-failure message from the member's raw name and the reason.
    const auto extraction = [](const char* raw, const char* message) {
        return StatusMessage::text(MessageKey::kExtractionFailed, {raw, message});
    };
    // Modes 040755 and 0120777 are the Unix folder and symbolic-link file types. A link is refused
    // whether its target stays inside or points outside. The declared size 0xFFFFFFF0 is reported
    // as 4294967280 against the 18 expected, crc 7 damages the checksum, and flags bit 1 marks
    // encryption.
    const FailureCase cases[] = {
        {"not a zip archive", "<html>Bad gateway</html>",
         StatusMessage::text(MessageKey::kError, {"File does not appear to be a Zip file ('PK' header missing)"})},
        {"cut short", truncated.bytes,
         StatusMessage::text(MessageKey::kError, {"Central Directory not found; probably a damaged Zip file"})},
        {"no member", archiveOf({}), StatusMessage::text(MessageKey::kError, {"The archive has no member"})},
        {"damaged member", archiveOf({{.name = "oak.obj", .data = kOak.toStdString(), .crc = 7}}),
         extraction("oak.obj", "Checksum error")},
        {"a folder", archiveOf({{.name = "oak.obj/", .externalAttributes = qmdtest::UnixMode(040755)}}),
         extraction("oak.obj/", "The archive's member is a folder, not a file")},
        {"a link inside", archiveOf({{.name = "oak.obj", .data = "pine.obj", .externalAttributes = qmdtest::UnixMode(0120777)}}),
         extraction("oak.obj", "The archive's member is a symbolic link, not a file")},
        {"a link outside", archiveOf({{.name = "oak.obj", .data = "/etc/passwd", .externalAttributes = qmdtest::UnixMode(0120777)}}),
         extraction("oak.obj", "The archive's member is a symbolic link, not a file")},
        {"another size", archiveOf({{.name = "oak.obj", .data = "OBJ oak"}}),
         extraction("oak.obj", "The file has 7 bytes where the list of files gives 18")},
        {"another digest", archiveOf({{.name = "oak.obj", .data = "OBJ oak, release 3"}}),
         extraction("oak.obj", "The file's MD5 digest is not the one the list of files gives")},
        {"a size far beyond the file's", archiveOf({{.name = "oak.obj", .data = kOak.toStdString(), .size = 0xFFFFFFF0}}),
         extraction("oak.obj", "The file has 4294967280 bytes where the list of files gives 18")},
        {"encrypted", archiveOf({{.name = "oak.obj", .data = kOak.toStdString(), .flags = 1}}),
         extraction("oak.obj", "Unsupported format (encrypted)")},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites release 1 before every case, so each case starts from the same old copy.
        writeFile(root, QStringLiteral("objects/trees/oak.obj"), "OBJ oak, release 1");
        const LibraryFileArchive::Outcome outcome = install(c.archive);
        EXPECT_EQ(outcome.kind, Kind::Failed);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(readFile(oak()), QByteArray("OBJ oak, release 1"));
        EXPECT_EQ(entriesBelow(root), (QStringList{"/objects/", "/objects/trees/", "/objects/trees/oak.obj"}));
        // The only entry with oak.obj in its path under the whole work folder is the old copy, so
        // no partial or staged copy survived the failure.
        EXPECT_EQ(entriesBelow(work.path()).filter(QStringLiteral("oak.obj")),
                  QStringList{"/Custom Scenery/Quillmandrel/objects/trees/oak.obj"});
    }
}

// Here "objects" inside the product folder is a link leading outside it.
TEST_F(LibraryFileArchiveTest, APlaceOutsideTheProductFolderIsNeverMade)
{
    const QString outside = work.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/objects")));
    const std::string archive = archiveOf({{.name = "oak.obj", .data = kOak.toStdString()}});
    // The default path runs through the linked "objects", and the second path climbs out with
    // "..". Both end in NoPlace, and the outside folder stays empty.
    EXPECT_EQ(install(archive).kind, Kind::NoPlace);
    EXPECT_EQ(install(archive, QStringLiteral("/../outside/oak.obj")).kind, Kind::NoPlace);
    EXPECT_EQ(entriesBelow(outside), QStringList());
}

// The file goes into the folder the comparison read or nowhere: once the
// product folder's path leads elsewhere, nothing is put in place, the moved
// folder keeps its old copy and whatever stands at the path now gets
// nothing. A product folder reached through a link that stays in place takes
// the file as ever.
TEST_F(LibraryFileArchiveTest, AProductFolderThatChangedAfterTheComparisonGetsNothing)
{
    // Each case gives a change made between the comparison and the install, and the outcome it
    // must produce.
    const struct {
        const char* name;
        FolderChange change;
        bool throughLink; // the product folder a link to the library's folder
        Kind kind;
    } cases[] = {
        {"unchanged", FolderChange::None, false, Kind::Installed},
        {"reached through a link that stays", FolderChange::None, true, Kind::Installed},
        {"moved away", FolderChange::Moved, false, Kind::FolderChanged},
        {"replaced by another folder", FolderChange::Replaced, false, Kind::FolderChanged},
        {"a link to another folder in its place", FolderChange::LinkInPlace, false, Kind::FolderChanged},
        {"its link led to another folder", FolderChange::LinkInPlace, true, Kind::FolderChanged},
    };
    // The archive is written once and reused by every case.
    const QString archive = writeFile(work.path(), QStringLiteral("received.zip"),
                                      QByteArray::fromStdString(archiveOf({{.name = "oak.obj", .data = kOak.toStdString()}})));
    const QString library = work.path() + QStringLiteral("/disk/Quillmandrel");
    const QString moved = work.path() + QStringLiteral("/moved");
    const QString other = work.path() + QStringLiteral("/other");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. QFile::remove takes away a link standing at a path,
        // and removeRecursively clears a real folder.
        for (const QString& folder : {root, library, moved, other}) {
            QFile::remove(folder);
            QDir(folder).removeRecursively();
        }
        // The empty folder that changeFolder may put at root's place. It must stay empty.
        QDir().mkpath(other);
        // The real folder holding the files: the library's folder when root is only a link to it.
        const QString folder = c.throughLink ? library : root;
        writeFile(folder, QStringLiteral("objects/trees/oak.obj"), "OBJ oak, release 1");
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(library, root));
        }

        // The change happens after the folder was recorded and opened, and before install.
        const LibraryFileArchive::Outcome outcome =
            installFile(archive, QStringLiteral("/objects/trees/oak.obj"), kOak,
                        [&] { EXPECT_TRUE(changeFolder(root, c.change, moved, other)); });

        EXPECT_EQ(outcome.kind, c.kind);
        if (c.kind == Kind::Installed) {
            EXPECT_EQ(readFile(folder + QStringLiteral("/objects/trees/oak.obj")), kOak);
            // A successful install leaves no hidden entry in the real folder.
            EXPECT_EQ(entriesBelow(folder).filter(QStringLiteral("/.")), QStringList());
            continue;
        }
        // The folder the comparison read keeps its old copy and nothing beside it.
        const QString compared = c.throughLink ? library : moved;
        EXPECT_EQ(readFile(compared + QStringLiteral("/objects/trees/oak.obj")), QByteArray("OBJ oak, release 1"));
        EXPECT_EQ(entriesBelow(compared), (QStringList{"/objects/", "/objects/trees/", "/objects/trees/oak.obj"}));
        EXPECT_EQ(entriesBelow(other), QStringList());
        if (c.change == FolderChange::Replaced) {
            // A fresh folder put at root's place receives nothing.
            EXPECT_EQ(entriesBelow(root), QStringList());
        }
    }
}

TEST_F(LibraryFileArchiveTest, AFolderThatCannotBeWrittenKeepsTheOldCopyAndSaysWhy)
{
    writeFile(root, QStringLiteral("objects/trees/oak.obj"), "OBJ oak, release 1");
    const QString archive = writeFile(work.path(), QStringLiteral("received.zip"),
                                      QByteArray::fromStdString(archiveOf({{.name = "oak.obj", .data = kOak.toStdString()}})));
    // Mode 0555 leaves "trees" readable and enterable but not writable.
    const QByteArray trees = QFile::encodeName(root + QStringLiteral("/objects/trees"));
    ::chmod(trees.constData(), 0555);
    // The unprivileged user reaches everything but that folder.
    ::chmod(QFile::encodeName(work.path()).constData(), 0755);
    // The check runs inside the callback because the outcome only exists there, and its boolean
    // result is what comes back.
    const bool refused = asUnprivilegedUser([&] {
        const LibraryFileArchive::Outcome outcome = installFile(archive, QStringLiteral("/objects/trees/oak.obj"));
        // The suffix is the system's text for a permission error.
        return outcome.kind == Kind::Failed
            && outcome.message == StatusMessage::withSuffix(MessageKey::kErrorWritingFile, QStringLiteral(" (Permission denied)"));
    });
    ::chmod(trees.constData(), 0755);
    EXPECT_TRUE(refused);
    EXPECT_EQ(readFile(oak()), QByteArray("OBJ oak, release 1"));
    EXPECT_EQ(entriesBelow(root), (QStringList{"/objects/", "/objects/trees/", "/objects/trees/oak.obj"}));
}

TEST(ExpectedFile, TakesAWholeSizeAndThirtyTwoHexadecimalDigits)
{
    const auto entry = [](Value size, Value digest) {
        auto record = Dictionary::create();
        record->setValue(QStringLiteral("size"), std::move(size));
        record->setValue(QStringLiteral("digest"), std::move(digest));
        return Value(std::move(record));
    };
    // Mixed case is accepted: the final "7e" is lowercase and still parses as the byte 0x7E.
    const QString digest = QStringLiteral("D41D8CD98F00B204E9800998ECF8427e");
    const Value empty = entry(qint64(0), digest);
    const std::optional<ExpectedFile> expected = ExpectedFile::of(&empty);
    ASSERT_TRUE(expected);
    EXPECT_EQ(expected->size, 0u);
    EXPECT_EQ(expected->digest[0], 0xD4);
    EXPECT_EQ(expected->digest[15], 0x7E);
    // A real number with no fraction is taken as a whole size.
    const Value wholeReal = entry(5.0, digest);
    EXPECT_TRUE(ExpectedFile::of(&wholeReal));

    // Refused inputs: a negative size, a fraction, a size given as a string, 31 digits, a leading
    // sign, a non-hex digit, and a value that is not a record.
    const Value refused[] = {
        entry(qint64(-1), digest), entry(5.5, digest), entry(QStringLiteral("5"), digest), entry(qint64(5), digest.left(31)),
        entry(qint64(5), QStringLiteral("+41D8CD98F00B204E9800998ECF8427E")), entry(qint64(5), QStringLiteral("G41D8CD98F00B204E9800998ECF8427E")),
        Value(QStringLiteral("no record")),
    };
    for (const Value& value : refused)
        EXPECT_FALSE(ExpectedFile::of(&value));
    // A null entry yields no expected file instead of being dereferenced.
    EXPECT_FALSE(ExpectedFile::of(nullptr));
}

} // namespace
