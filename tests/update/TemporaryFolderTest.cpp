// Tests of TemporaryFolder: private, unique names, removed whole without following links.
#include "update/TemporaryFolder.h"

#include "../zip/platform/PlatformTestSupport.h"
#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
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

// What a run's folder holds on mounts of its own, made in a private mount
// namespace (as root) beside what a run leaves there: a disk, a folder of
// elsewhere mounted inside it (bind mounts), or over the whole folder.
struct MountLayout {
    const char* name;
    // Fills the run's folder run (holding its marker and a download,
    // "file-1"); what lies outside it goes below root. Adds each mount point
    // it makes to mounts, in order.
    std::function<bool(const QString& root, const QString& run, QStringList& mounts)> make;
    // What the removal takes, below run ("sealed/" a folder): everything
    // that is not on a mount of its own or on the way to one.
    QStringList gone;
};

bool mountDisk(const QString& at, const char* options, QStringList& mounts)
{
    mounts.append(at);
    return QDir().mkpath(at) && ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, options) == 0;
}

// A folder or file of source mounted at at, whose kind it has.
bool mountFrom(const QString& source, const QString& at, QStringList& mounts)
{
    mounts.append(at);
    const QFileInfo place(at);
    const bool made =
        QFileInfo(source).isDir() ? QDir().mkpath(at) : !writeFile(place.path(), place.fileName(), {}).isEmpty();
    return made
        && ::mount(QFile::encodeName(source).constData(), QFile::encodeName(at).constData(), nullptr, MS_BIND, nullptr)
        == 0;
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

const MountLayout kMountLayouts[] = {
    {"MountsInside",
     [](const QString& root, const QString& run, QStringList& mounts) {
         writeFile(run, QStringLiteral("a.txt"), "a");
         writeFile(run, QStringLiteral("objects/b.obj"), "b");
         writeFile(root, QStringLiteral("photos/holiday.jpg"), "sun");
         writeFile(root, QStringLiteral("photos/album/e.jpg"), "sea");
         writeFile(root, QStringLiteral("private/secret.txt"), "mine");
         writeFile(root, QStringLiteral("notes.txt"), "notes");
         writeFile(run, QStringLiteral("locked/f.txt"), "f");
         writeFile(run, QStringLiteral("sealed/h.txt"), "h");
         writeFile(run, QStringLiteral("z.txt"), "z");
         const bool made = mountDisk(run + QStringLiteral("/objects/disk"), "size=64k,mode=0751", mounts)
             && !writeFile(run, QStringLiteral("objects/disk/c.obj"), "c").isEmpty()
             && !writeFile(run, QStringLiteral("objects/disk/inner/d.obj"), "d").isEmpty()
             && setMode(root + QStringLiteral("/photos"), 0750)
             && mountFrom(root + QStringLiteral("/photos"), run + QStringLiteral("/maps"), mounts)
             && mountFrom(root + QStringLiteral("/private"), run + QStringLiteral("/vault"), mounts)
             && mountFrom(root + QStringLiteral("/notes.txt"), run + QStringLiteral("/notes.txt"), mounts)
             && mountDisk(run + QStringLiteral("/locked/disk"), "size=64k,mode=0755", mounts)
             && !writeFile(run, QStringLiteral("locked/disk/g.obj"), "g").isEmpty()
             && QFile::link(root + QStringLiteral("/photos"), run + QStringLiteral("/to-photos"));
         // Neither the owner of the folder of elsewhere nor that of the
         // folders an archive left read-only, or unreadable, may read them.
         return made && setMode(root + QStringLiteral("/private"), 0) && setMode(run + QStringLiteral("/locked"), 0500)
             && setMode(run + QStringLiteral("/sealed"), 0);
     },
     {"a.txt", "file-1", "objects/b.obj", "locked/f.txt", "sealed/", "sealed/h.txt", "to-photos", "z.txt"}},
    // A folder of elsewhere that holds a run's marker, mounted over the
    // run's folder: the folder seen under the run's name is not the run's.
    {"FolderOfElsewhereOverTheRunFolder",
     [](const QString& root, const QString& run, QStringList& mounts) {
         const QString elsewhere = root + QStringLiteral("/elsewhere");
         writeFile(elsewhere, kMarker, readFile(run + u'/' + kMarker));
         writeFile(elsewhere, QStringLiteral("x.obj"), "x");
         return setMode(elsewhere, 0750) && mountFrom(elsewhere, run, mounts);
     },
     {}},
};

// Every entry of path and below with its mode, a file with its content and a
// link with its target, each line led by label.
QStringList described(const QString& path, const QString& label)
{
    QStringList lines;
    if (!exists(path))
        return lines;
    for (const QString& entry : QStringList{QStringLiteral("/")} + entriesBelow(path)) {
        const QString full = path + entry;
        struct stat st {};
        ::lstat(QFile::encodeName(full).constData(), &st);
        QString line = label + entry + u' ' + QString::number(st.st_mode & 07777, 8);
        if (S_ISLNK(st.st_mode))
            line += QStringLiteral(" -> ") + QFile::symLinkTarget(full);
        else if (S_ISREG(st.st_mode))
            line += QStringLiteral(" = ") + QString::fromUtf8(readFile(full).replace('\n', "\\n"));
        lines.append(line);
    }
    return lines;
}

// The process's effective user: nobody for the removal's work, root to mount
// and to look; the saved user stays root. Only as root.
bool actAs(uid_t user)
{
    if (user == 0)
        return ::setresuid(-1, 0, -1) == 0 && ::setresgid(-1, 0, -1) == 0;
    return ::setresgid(-1, user, -1) == 0 && ::setresuid(-1, user, -1) == 0;
}

// A sweep of stale folders by a run of its own, as user; "sweep" and
// whether another run lives.
QString sweepAs(uid_t user, const QString& base)
{
    bool otherRunLive = true;
    if (actAs(user)) {
        TemporaryFolder sweeper(base);
        otherRunLive = TemporaryFolder::removeStaleFolders(sweeper.path());
    }
    return actAs(0) ? QStringLiteral("sweep %1").arg(otherRunLive) : QStringLiteral("sweep as root failed");
}

// In a private mount namespace, as root: a run's folder in root's "tmp"
// filled as layout says, removed by user at the end of its run or, once the
// run is killed, by another run's sweep; then swept again, and once more
// after the mounts are gone. Each stage's picture of the run's folder and of
// root's other entries goes to root's "result", the stages parted by "--".
int removeFromMounts(const QString& root, const MountLayout& layout, bool killed, uid_t user)
{
    const QString base = root + QStringLiteral("/tmp");
    if (!QDir().mkpath(base))
        return 1;
    std::optional<KilledRun> killedRun;
    std::optional<TemporaryFolder> own;
    QString run;
    if (killed) {
        killedRun.emplace([&] { return runWithADownload(base); });
        run = QFile::decodeName(killedRun->text());
    } else {
        own.emplace(base);
        run = own->path();
        writeFile(run, QStringLiteral("file-1"), "PK\3\4");
    }
    // The user's, what the mounts hide too.
    const auto giveToUser = [&] {
        if (user != 0)
            qmdtest::GiveToUnprivilegedUser(QFile::encodeName(root).toStdString());
    };
    giveToUser();
    QStringList mounts;
    if (run.isEmpty() || !layout.make(root, run, mounts))
        return 2;
    giveToUser();
    const auto picture = [&] {
        QStringList lines = described(run, QStringLiteral("run"));
        for (const QString& line : described(root, QString()))
            if (!line.startsWith(QLatin1String("/tmp/")) && !line.startsWith(QLatin1String("/result ")))
                lines.append(line);
        return lines;
    };

    QStringList result = picture();
    if (killed) {
        killedRun->kill();
        result << QStringLiteral("--") << sweepAs(user, base);
    } else {
        if (!actAs(user))
            return 3;
        own.reset();
        if (!actAs(0))
            return 3;
        result << QStringLiteral("--");
    }
    result << picture() << QStringLiteral("--") << sweepAs(user, base) << picture();
    for (auto at = mounts.crbegin(); at != mounts.crend(); ++at) {
        if (::umount2(QFile::encodeName(*at).constData(), 0) != 0)
            return 4;
    }
    result << QStringLiteral("--") << sweepAs(user, base) << picture();
    writeFile(root, QStringLiteral("result"), result.join(u'\n').toUtf8());
    return 0;
}

// Removing a run's folder, the run's own at its end or a killed run's by a
// later sweep, never leaves the folder's own mount: a disk or a folder of
// elsewhere mounted inside (or over the whole folder) keeps what it holds
// and its mode, nothing is followed through a link, and the rest goes. What
// stays keeps the folder, its way there and the marker, so a later sweep
// leaves it as it is, and removes it once the mounts are gone. As root and
// as an ordinary user, whose folders an archive may have left unreadable.
TEST(TemporaryFolder, RemovalStaysOnTheRunFoldersOwnMount)
{
    for (const MountLayout& layout : kMountLayouts) {
        for (const bool killed : {false, true}) {
            for (const uid_t user : {uid_t(0), qmdtest::kUnprivilegedId}) {
                SCOPED_TRACE(testing::Message() << layout.name << (killed ? ", a killed run's" : ", the run's own")
                                                << (user == 0 ? ", as root" : ", as nobody"));
                QTemporaryDir root;
                const int outcome = qmdtest::RunInChild(
                    [] {
                        return ::geteuid() == 0 && qmdtest::EnterPrivateMountNamespace()
                            && ::setgroups(0, nullptr) == 0;
                    },
                    [&] { return removeFromMounts(root.path(), layout, killed, user); });
                if (outcome == -1)
                    GTEST_SKIP() << "cannot mount here (needs root)";
                ASSERT_EQ(outcome, 0);
                QList<QStringList> stages{{}};
                const QString result = QString::fromUtf8(readFile(root.path() + QStringLiteral("/result")));
                for (const QString& line : result.split(u'\n')) {
                    if (line == u"--")
                        stages.append(QStringList());
                    else
                        stages.last().append(line);
                }
                ASSERT_EQ(stages.size(), 4);
                const QStringList before = stages[0];
                QStringList kept;
                QStringList outside;
                for (const QString& line : before) {
                    const bool inRun = line.startsWith(QLatin1String("run/"));
                    if (!inRun || !layout.gone.contains(line.section(u' ', 0, 0).mid(4)))
                        kept.append(line);
                    if (!inRun)
                        outside.append(line);
                }
                // The first picture shows the run's folder, with all that
                // is to go.
                EXPECT_GT(kept.size(), outside.size() + 2);
                EXPECT_EQ(before.size(), kept.size() + layout.gone.size());
                const QString sweep = QStringLiteral("sweep 0");
                EXPECT_EQ(stages[1], killed ? QStringList{sweep} + kept : kept);
                EXPECT_EQ(stages[2], QStringList{sweep} + kept);
                EXPECT_EQ(stages[3], QStringList{sweep} + outside);
            }
        }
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
