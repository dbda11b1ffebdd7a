// Tests of TemporaryFolder: private, unique names, removed whole without following links.
#include "update/TemporaryFolder.h"

#include "../zip/platform/PlatformTestSupport.h"
#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace UpdateTest;

const QString kMarker = QLatin1String(TemporaryFolder::kMarkerName);

// The marker's bytes, as a run writes them into its folder.
QByteArray markerOf(const TemporaryFolder& folder)
{
    return readFile(folder.path() + u'/' + kMarker);
}

TEST(TemporaryFolder, IsPrivateAndGivesNamesNoOtherFileOfTheRunHad)
{
    QTemporaryDir base;
    TemporaryFolder folder(base.path());
    ASSERT_TRUE(folder.isValid());
    EXPECT_TRUE(folder.path().startsWith(base.path() + u'/'));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder.path()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    const auto first = folder.newFilePath(QStringLiteral("manifest.xml.zip"));
    const auto second = folder.newFilePath(QStringLiteral("manifest.xml.zip"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_FALSE(exists(*first));

    const auto sub1 = folder.newFolder(QStringLiteral("manifest"));
    const auto sub2 = folder.newFolder(QStringLiteral("manifest"));
    ASSERT_TRUE(sub1 && sub2);
    EXPECT_NE(*sub1, *sub2);
    ASSERT_EQ(::lstat(QFile::encodeName(*sub1).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// Removes a folder tree like one an archive extracts (a read-only folder
// among them) with a link out of it; true when the tree is gone and what the
// link points to is untouched.
bool removesExtractedTree(const QString& base, const QString& outside)
{
    const QString kept = outside + QStringLiteral("/keep/me.txt");
    QString path;
    {
        TemporaryFolder folder(base);
        path = folder.path();
        writeFile(path, QStringLiteral("a/b/c.txt"), "x");
        writeFile(path, QStringLiteral("locked/d.txt"), "y");
        if (::chmod(QFile::encodeName(path + QStringLiteral("/locked")).constData(), 0500) != 0
            || ::symlink(QFile::encodeName(outside + QStringLiteral("/keep")).constData(),
                         QFile::encodeName(path + QStringLiteral("/a/link")).constData())
                != 0
            || ::symlink(QFile::encodeName(kept).constData(), QFile::encodeName(path + QStringLiteral("/f")).constData())
                != 0)
            return false;
    }
    return !exists(path) && exists(kept);
}

TEST(TemporaryFolder, IsRemovedWholeAndNeverThroughALink)
{
    QTemporaryDir base;
    QTemporaryDir outside;
    writeFile(outside.path(), QStringLiteral("keep/me.txt"), "mine");
    // Root may delete below a read-only folder; an ordinary user may not.
    for (QTemporaryDir* dir : {&base, &outside})
        ASSERT_EQ(::chmod(QFile::encodeName(dir->path()).constData(), 0777), 0);
    EXPECT_TRUE(asUnprivilegedUser([&] { return removesExtractedTree(base.path(), outside.path()); }));
    EXPECT_TRUE(removesExtractedTree(base.path(), outside.path()));
    EXPECT_EQ(readFile(outside.path() + QStringLiteral("/keep/me.txt")), "mine");
}

// A run's folder and a partial download in it, made in a process of its own
// that is then killed or kept alive.
QByteArray runWithADownload(const QString& base)
{
    auto* folder = new TemporaryFolder(base);
    const QByteArray download = QFile::encodeName(folder->path() + QStringLiteral("/file-1"));
    const int fd = ::open(download.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::write(fd, "PK\3\4", 4) != 4)
        return {};
    ::close(fd);
    return QFile::encodeName(folder->path());
}

TEST(TemporaryFolder, TheFoldersOfRunsThatHaveEndedAreRemovedAndNoLiveRunsOne)
{
    QTemporaryDir base;
    QTemporaryDir outside;
    writeFile(outside.path(), QStringLiteral("keep/me.txt"), "mine");
    TemporaryFolder own(base.path());
    ASSERT_TRUE(own.isValid());
    const auto at = [&](const char* name) { return base.path() + u'/' + QLatin1String(name); };

    KilledRun killed([&] { return runWithADownload(base.path()); });
    KilledRun live([&] { return runWithADownload(base.path()); });
    ASSERT_FALSE(killed.text().isEmpty());
    ASSERT_FALSE(live.text().isEmpty());
    killed.kill();
    // Each folder below holds a run's marker: only its name, its kind or its
    // owner keeps it.
    const QByteArray marker = markerOf(own);
    // Left by a killed run that locked nothing, with a folder an archive
    // made read-only.
    writeFile(at("quillmandrel-installer-Old123"), kMarker, marker);
    writeFile(at("quillmandrel-installer-Old123"), QStringLiteral("locked/file-2"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(at("quillmandrel-installer-Old123/locked")).constData(), 0500), 0);
    // Names that only look alike, and what is not a folder of this user's.
    for (const char* name : {"quillmandrel-installer-abc12", "quillmandrel-installer-abc1234",
                             "quillmandrel-installer-", "quillmandrel-installer-ab.123", "other-installer-abc123"}) {
        writeFile(at(name), QStringLiteral("file-1"), "x");
        writeFile(at(name), kMarker, marker);
    }
    writeFile(base.path(), QStringLiteral("quillmandrel-installer-File12"), "a file");
    writeFile(outside.path(), QStringLiteral("keep/") + kMarker, marker);
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/keep"), at("quillmandrel-installer-Link12")));
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        writeFile(at("quillmandrel-installer-Other1"), QStringLiteral("file-1"), "x");
        writeFile(at("quillmandrel-installer-Other1"), kMarker, marker);
        qmdtest::GiveToUnprivilegedUser(QFile::encodeName(at("quillmandrel-installer-Other1")).toStdString());
    }
    const QStringList before = QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    EXPECT_TRUE(TemporaryFolder::removeStaleFolders(own.path()));
    QStringList left = before;
    left.removeOne(QFileInfo(QFile::decodeName(killed.text())).fileName());
    left.removeOne(QStringLiteral("quillmandrel-installer-Old123"));
    EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), left);
    EXPECT_TRUE(exists(QFile::decodeName(live.text()) + QStringLiteral("/file-1")));
    EXPECT_EQ(readFile(outside.path() + QStringLiteral("/keep/me.txt")), QByteArray("mine"));
    EXPECT_TRUE(own.newFolder(QStringLiteral("still-mine")));

    // Once that run is killed, its folder goes too, and no other run lives.
    live.kill();
    EXPECT_FALSE(TemporaryFolder::removeStaleFolders(own.path()));
    left.removeOne(QFileInfo(QFile::decodeName(live.text())).fileName());
    EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), left);
    EXPECT_TRUE(left.contains(QFileInfo(own.path()).fileName()));
    EXPECT_EQ(left.contains(QStringLiteral("quillmandrel-installer-Other1")), asRoot);
}

// As an ordinary user, whose folders are locked as root's are.
TEST(TemporaryFolder, AnOrdinaryUserRemovesWhatItsKilledRunsLeft)
{
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0777), 0);
    EXPECT_TRUE(asUnprivilegedUser([&] {
        TemporaryFolder own(base.path());
        QString stale;
        {
            KilledRun killed([&] { return runWithADownload(base.path()); });
            stale = QFile::decodeName(killed.text());
        }
        KilledRun live([&] { return runWithADownload(base.path()); });
        return own.isValid() && exists(stale) && TemporaryFolder::removeStaleFolders(own.path()) && !exists(stale)
            && exists(QFile::decodeName(live.text()));
    }));
}

// What a folder of a run folder's name holds beside files of the user's,
// none of which proves it is a run's.
struct ProofCase {
    const char* name; // "quillmandrel-installer-" and six letters or digits
    // Puts what the case is about into folder, given a run's marker.
    std::function<bool(const QString& folder, const QByteArray& marker)> make;
    bool markerOfAnotherUser = false; // then only as root
    bool markerUnreadable = false;    // so it proves the folder a run's to root
};

const ProofCase kUnprovenFolders[] = {
    // A branch's sources, as an archive of it unpacks, and folders that
    // merely have such a name.
    {"quillmandrel-installer-master", [](const QString&, const QByteArray&) { return true; }},
    {"quillmandrel-installer-backup", [](const QString& folder, const QByteArray&) {
         return !writeFile(folder, QStringLiteral("notes.txt"), "mine").isEmpty();
     }},
    {"quillmandrel-installer-source", [](const QString& folder, const QByteArray&) {
         return QDir().mkpath(folder + QStringLiteral("/empty"));
     }},
    // A file of the marker's name that is not the marker.
    {"quillmandrel-installer-Link01", [](const QString& folder, const QByteArray& marker) {
         writeFile(folder, QStringLiteral("a-marker"), marker);
         return ::symlink("a-marker", QFile::encodeName(folder + u'/' + kMarker).constData()) == 0;
     }},
    {"quillmandrel-installer-Text01", [](const QString& folder, const QByteArray&) {
         return !writeFile(folder, kMarker, "my notes\n").isEmpty();
     }},
    {"quillmandrel-installer-Text02", [](const QString& folder, const QByteArray& marker) {
         return !writeFile(folder, kMarker, marker + "more").isEmpty();
     }},
    {"quillmandrel-installer-Text03", [](const QString& folder, const QByteArray& marker) {
         return !writeFile(folder, kMarker, marker.chopped(1)).isEmpty();
     }},
    {"quillmandrel-installer-Empty1", [](const QString& folder, const QByteArray&) {
         return !writeFile(folder, kMarker, {}).isEmpty();
     }},
    {"quillmandrel-installer-Fold01", [](const QString& folder, const QByteArray& marker) {
         return !writeFile(folder + u'/' + kMarker, kMarker, marker).isEmpty();
     }},
    {"quillmandrel-installer-Pipe01", [](const QString& folder, const QByteArray&) {
         return ::mkfifo(QFile::encodeName(folder + u'/' + kMarker).constData(), 0600) == 0;
     }},
    {"quillmandrel-installer-Other2", [](const QString& folder, const QByteArray& marker) {
         return !writeFile(folder, kMarker, marker).isEmpty();
     }, true},
    {"quillmandrel-installer-Unread", [](const QString& folder, const QByteArray& marker) {
         return !writeFile(folder, kMarker, marker).isEmpty()
             && ::chmod(QFile::encodeName(folder + u'/' + kMarker).constData(), 0) == 0;
     }, false, true},
};

// Sweeps base beside a run's own folder, a killed run's and a live run's;
// true when only the killed run's folder and those of the names in gone went,
// and each other folder holds all it held.
bool sweepsOnlyProvenFolders(const QString& base, const QStringList& gone)
{
    TemporaryFolder own(base);
    KilledRun killed([&] { return runWithADownload(base); });
    KilledRun live([&] { return runWithADownload(base); });
    killed.kill();
    const QString killedName = QFileInfo(QFile::decodeName(killed.text())).fileName();
    QStringList left = QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    EXPECT_TRUE(left.contains(killedName));
    left.removeOne(killedName);
    for (const QString& name : gone)
        left.removeOne(name);
    QMap<QString, QStringList> held;
    for (const QString& name : left)
        held.insert(name, entriesBelow(base + u'/' + name));

    EXPECT_TRUE(TemporaryFolder::removeStaleFolders(own.path()));
    const QStringList after = QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    EXPECT_EQ(after, left);
    bool same = after == left;
    for (const QString& name : left) {
        EXPECT_EQ(entriesBelow(base + u'/' + name), held.value(name)) << qPrintable(name);
        same = same && entriesBelow(base + u'/' + name) == held.value(name);
    }
    return same && own.isValid() && !killed.text().isEmpty() && exists(QFile::decodeName(live.text()));
}

// Only a folder that holds the marker a run writes is ever a run's; the
// killed run's folder still goes, and the live run's stays. As root and as
// an ordinary user, to whom the unreadable marker proves nothing.
TEST(TemporaryFolder, OnlyAFolderThatHoldsARunsMarkerIsSwept)
{
    QByteArray marker;
    {
        QTemporaryDir scratch;
        TemporaryFolder sample(scratch.path());
        marker = markerOf(sample);
        // A run's folder holds its marker alone from its making on.
        EXPECT_EQ(entriesBelow(sample.path()), QStringList{u'/' + kMarker});
    }
    EXPECT_FALSE(marker.isEmpty());
    const bool asRoot = ::geteuid() == 0;
    for (const bool unprivileged : {false, true}) {
        if (unprivileged && !asRoot)
            continue;
        SCOPED_TRACE(unprivileged ? "as nobody" : "as this user");
        QTemporaryDir base;
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0777), 0);
        QStringList gone;
        for (const ProofCase& c : kUnprovenFolders) {
            SCOPED_TRACE(c.name);
            if (c.markerOfAnotherUser && !asRoot)
                continue;
            const QString folder = base.path() + u'/' + QLatin1String(c.name);
            writeFile(folder, QStringLiteral("src/main.cpp"), "int main() {}\n");
            ASSERT_TRUE(c.make(folder, marker));
            if (unprivileged)
                qmdtest::GiveToUnprivilegedUser(QFile::encodeName(folder).toStdString());
            if (c.markerOfAnotherUser) {
                const uid_t other = unprivileged ? 0 : qmdtest::kUnprivilegedId;
                ASSERT_EQ(::lchown(QFile::encodeName(folder + u'/' + kMarker).constData(), other, other), 0);
            }
            if (c.markerUnreadable && !unprivileged && asRoot)
                gone.append(QLatin1String(c.name));
        }
        if (unprivileged)
            EXPECT_TRUE(asUnprivilegedUser([&] { return sweepsOnlyProvenFolders(base.path(), gone); }));
        else
            EXPECT_TRUE(sweepsOnlyProvenFolders(base.path(), gone));
    }
}

TEST(TemporaryFolder, WithoutAFolderGivesNoPaths)
{
    TemporaryFolder folder(QStringLiteral("/nonexistent/qmd-no-such-base"));
    EXPECT_FALSE(folder.isValid());
    EXPECT_FALSE(folder.newFilePath(QStringLiteral("x")));
    EXPECT_FALSE(folder.newFolder(QStringLiteral("x")));
}

} // namespace
