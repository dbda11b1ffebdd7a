// Tests of the product folder held from the scan to the Summary page's work: file systems that number folders afresh, overlayfs copying a folder up, mount ids handed out again, a disk that fails every access, and the disk let go.
#include "update/ComparedFolder.h"
#include "update/HttpClient.h"
#include "update/InstallStage.h"
#include "update/LibraryDefinition.h"
#include "update/TemporaryFolder.h"
#include "update/UpdateEngine.h"
#include "update/UpdatePrivate.h"

#include "zip/platform/FileDescriptor.h"

#include "../zip/platform/PlatformTestSupport.h"
#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <vector>

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

void PrintTo(ComparedFolder::Found found, std::ostream* out)
{
    constexpr const char* kNames[] = {"Same", "Changed", "Refused", "Failing"};
    *out << kNames[int(found)];
}

namespace {

using namespace UpdateTest;

// Lets the kernel drop the folders and files it keeps in memory, as it does
// under memory pressure, and with data what it keeps of the files' and the
// disks' contents too; false where this process may not.
bool dropCaches(bool data = false)
{
    ::sync();
    QFile caches(QStringLiteral("/proc/sys/vm/drop_caches"));
    return caches.open(QIODevice::WriteOnly) && caches.write(data ? "3\n" : "2\n") == 2;
}

// exFAT disks as users share them with Windows: each an image made with
// mkfs.exfat on a loop device of its own (which goes once nothing uses it),
// mounted through FUSE. That file system numbers a folder afresh whenever the
// kernel has dropped it.
class ExfatDisks {
public:
    // Why no disk can be made here; empty when one can. The mounts are made
    // in the calling thread's mount namespace.
    static QString unavailable()
    {
        if (::geteuid() != 0)
            return QStringLiteral("loop devices and FUSE mounts need root");
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return QStringLiteral("no /dev/fuse here");
        if (::access("/dev/loop-control", R_OK | W_OK) != 0)
            return QStringLiteral("no loop devices here");
        for (const char* name : {"mkfs.exfat", "mount.exfat-fuse"}) {
            if (tool(name).isEmpty())
                return QStringLiteral("no %1 here (scripts/install-deps installs it)").arg(QLatin1String(name));
        }
        return {};
    }

    ~ExfatDisks()
    {
        // A disk goes once nothing holds it; its file system's process then
        // ends by itself, and its loop device goes with it.
        for (const QString& at : m_mounted)
            ::umount2(QFile::encodeName(at).constData(), MNT_DETACH);
        for (const std::unique_ptr<QProcess>& fuse : m_processes) {
            if (!fuse->waitForFinished(10000))
                fuse->kill();
            fuse->waitForFinished();
        }
    }

    // A new disk of size bytes in the file image, mounted at the folder at.
    // The image may lie on another of these disks.
    bool mount(const QString& image, const QString& at, qint64 size = qint64(32) << 20)
    {
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return false;
        file.close();
        QProcess make;
        make.start(tool("mkfs.exfat"), {image});
        if (!make.waitForFinished(60000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
            return false;
        const FileDescriptor backing(::open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC));
        const FileDescriptor control(::open("/dev/loop-control", O_RDWR | O_CLOEXEC));
        if (!backing.IsValid() || !control.IsValid())
            return false;
        // Another may take the free device first: then the next.
        for (int attempt = 0; attempt < 16; ++attempt) {
            const int number = ::ioctl(control.Get(), LOOP_CTL_GET_FREE);
            if (number < 0)
                return false;
            const QString device = QStringLiteral("/dev/loop%1").arg(number);
            const FileDescriptor loop(::open(QFile::encodeName(device).constData(), O_RDWR | O_CLOEXEC));
            loop_config config{};
            config.fd = std::uint32_t(backing.Get());
            config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (!loop.IsValid() || ::ioctl(loop.Get(), LOOP_CONFIGURE, &config) != 0) {
                if (errno == EBUSY)
                    continue;
                return false;
            }
            // The file system's own process keeps the device from here on.
            // It stays in the foreground, a child of this thread that dies
            // with it, so that a test that dies leaves no disk behind.
            auto fuse = std::make_unique<QProcess>();
            fuse->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
            fuse->setStandardOutputFile(QProcess::nullDevice());
            fuse->setStandardErrorFile(QProcess::nullDevice());
            fuse->start(tool("mount.exfat-fuse"), {QStringLiteral("-d"), device, at});
            QProcess& started = *m_processes.emplace_back(std::move(fuse));
            // Mounted once the folder is on FUSE; a process that cannot
            // mount ends at once.
            for (int wait = 0; wait < 600 && !onFuse(at); ++wait) {
                if (started.state() == QProcess::NotRunning || started.waitForFinished(50))
                    return false;
            }
            m_mounted.append(at);
            m_fileSystemOf.insert(at, &started);
            return onFuse(at);
        }
        return false;
    }

    // Kills the file system's process of the disk mounted at the folder at,
    // as a crash does: the mount stays, and every access to it answers that
    // it is not connected. A disk whose image lies on it then fails every
    // read and write of what the kernel does not keep in memory.
    bool kill(const QString& at)
    {
        QProcess* fuse = m_fileSystemOf.value(at);
        if (!fuse)
            return false;
        fuse->kill();
        return fuse->waitForFinished(10000);
    }

private:
    // Where the system keeps the program called name; empty where it has none.
    static QString tool(const char* name)
    {
        return QStandardPaths::findExecutable(QLatin1String(name), {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    }

    static bool onFuse(const QString& folder)
    {
        constexpr long kFuseMagic = 0x65735546;
        struct statfs fileSystem {};
        return ::statfs(QFile::encodeName(folder).constData(), &fileSystem) == 0 && fileSystem.f_type == kFuseMagic;
    }

    QStringList m_mounted;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QHash<QString, QProcess*> m_fileSystemOf;
};

// Waits until a look at path asks the disk's file system rather than what
// the kernel keeps in memory, once that file system's process is gone: the
// kernel keeps a FUSE file system's answers about a name and a file's
// attributes for a while (the second of libfuse, which exfat-fuse leaves),
// and asks again after it, which then fails as not connected, as it does
// for every look from then on. Without running the event loop; whether it
// came to that within a bounded wait.
bool askedAnew(int dirFd, const char* path, int flags)
{
    for (int wait = 0; wait < 500; ++wait) {
        struct statx st;
        if (::statx(dirFd, path, flags, STATX_TYPE, &st) != 0 && errno == ENOTCONN)
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool askedAnew(const QString& path)
{
    return askedAnew(AT_FDCWD, QFile::encodeName(path).constData(), 0);
}

// The same for a look at what fd holds, whose attributes the kernel keeps
// apart from the name's.
bool askedAnew(int fd)
{
    return askedAnew(fd, "", AT_EMPTY_PATH);
}

// A recording wizard that also runs a step of the test's as the engine shows
// a message, at that very moment of the engine's work.
class SteppedWizard : public RecordingWizard {
public:
    std::function<void(StatusLabel, const StatusMessage&)> onMessage;

    void showMessage(StatusLabel label, const StatusMessage& message) override
    {
        RecordingWizard::showMessage(label, message);
        if (onMessage)
            onMessage(label, message);
    }
};

class ComparedFolderTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped())
            return;
        // A release that brings the partials of its own "library.txt".
        library = work.path() + QStringLiteral("/library");
        writeFile(library, QStringLiteral("objects/port/crane.obj"), QByteArray(70000, 'c'));
        writeFile(library, QStringLiteral("objects/town/house.obj"), "house");
        writeFile(library, QStringLiteral("partials/header.txt"), "A\n800\nLIBRARY\n");
        writeFile(library, QStringLiteral("partials/library.txt"), "EXPORT lib/house.obj objects/town/house.obj\n");
        makeServerTree(library, site->path());
        release = filesBelow(library);
    }

    // What an earlier release left in the product folder: an older house,
    // and a file the release dropped since.
    void writeOlderRelease() const
    {
        writeFile(product, QStringLiteral("objects/town/house.obj"), "an older house");
        writeFile(product, QStringLiteral("objects/gone.obj"), "dropped by the release");
        writeFile(product, QStringLiteral("partials/header.txt"), "A\n800\nLIBRARY\n");
        writeFile(product, QStringLiteral("partials/library.txt"), "EXPORT lib/house.obj objects/town/house.obj\n");
    }
    // The whole release in place.
    void writeRelease() const
    {
        for (auto file = release.cbegin(); file != release.cend(); ++file)
            writeFile(product, file.key().mid(1), file.value());
    }

    // How a case's product folder stands before the scan.
    enum class Start { Empty, Missing, Older, UpToDate };

    // The X-Plane folder of the case numbered run.
    QString xplaneOf(int run) const { return work.path() + QStringLiteral("/X-Plane %1").arg(run); }
    // The case numbered run: its X-Plane folder, the product folder in it
    // standing as start says.
    void startCase(int run, Start start)
    {
        xplane = xplaneOf(run);
        product = xplane + QStringLiteral("/Custom Scenery/Quillmandrel");
        QDir().mkpath(start == Start::Missing ? QFileInfo(product).path() : product);
        if (start == Start::Older)
            writeOlderRelease();
        else if (start == Start::UpToDate)
            writeRelease();
    }

    // A new engine on the folders as they are, and page 4's work to its end.
    void compare()
    {
        engine = std::make_unique<UpdateEngine>(wizard, site->settings(), InstallerBuild{}, temporary);
        engine->installStage().setRetryPause(std::chrono::milliseconds(20));
        wizard = SteppedWizard();
        wizard.page = 4;
        LocalScanInputs inputs;
        inputs.productFolder = product;
        inputs.xplaneFolder = xplane;
        engine->startLocalScan(inputs);
        ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
    }
    // Page 5's work to its end (Summary, or the stop).
    void install()
    {
        wizard.page = 5;
        engine->startInstall();
        ASSERT_TRUE(waitUntil([&] { return !engine->isInstalling(); }, 60s));
    }
    // Page 6's work.
    void define()
    {
        LibrarySettings settings;
        settings.productFolder = product;
        wizard.page = 6;
        engine->buildLibrary(settings);
    }

    // The product folder holds the release and the definition made of it,
    // and nothing of the run failed.
    void expectInstalledWhole()
    {
        EXPECT_TRUE(engine->failures().isEmpty());
        QMap<QString, QByteArray> installed = filesBelow(product);
        EXPECT_EQ(installed.take(QStringLiteral("/library.txt")),
                  QByteArray("A\n800\nLIBRARY\nEXPORT lib/house.obj objects/town/house.obj\n"));
        for (const QString& path : installed.keys()) {
            if (path.startsWith(u"/quillmandrel/"))
                installed.remove(path);
        }
        EXPECT_EQ(installed, release);
    }

    static QMap<QString, QByteArray> filesBelow(const QString& root)
    {
        QMap<QString, QByteArray> files;
        for (const QString& entry : entriesBelow(root)) {
            if (!entry.endsWith(u'/'))
                files.insert(entry, readFile(root + entry));
        }
        return files;
    }

    QTemporaryDir work;
    QString library;
    QMap<QString, QByteArray> release;
    QString xplane = work.path() + QStringLiteral("/X-Plane 12");
    QString product = xplane + QStringLiteral("/Custom Scenery/Quillmandrel");
    TemporaryFolder temporary{work.path()};
    SteppedWizard wizard;
    std::unique_ptr<UpdateEngine> engine;
};

// On exFAT (and FAT, and mergerfs), a folder the kernel has dropped from
// memory gets another number when it is looked up again, as happens under
// memory pressure between the comparison and the install. The folder the
// comparison read is still the folder its path leads to: a fresh install,
// one whose product folder was missing at the scan, an update, and a run with
// nothing to download each install whole and write "library.txt".
TEST_F(ComparedFolderTest, AFileSystemThatNumbersFoldersAfreshInstallsWhole)
{
    const struct {
        const char* name;
        Start start;
    } cases[] = {
        {"a fresh install", Start::Empty},
        {"a product folder missing at the scan", Start::Missing},
        {"an update that deletes and writes", Start::Older},
        {"nothing to download", Start::UpToDate},
    };
    const qmdtest::PrivateMountNamespace mounts;
    if (!mounts.entered())
        GTEST_SKIP() << "no mount namespace of its own here (needs root)";
    if (const QString reason = ExfatDisks::unavailable(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    if (!dropCaches())
        GTEST_SKIP() << "the kernel's caches cannot be dropped here (needs root)";
    // A disk for each case, holding the whole X-Plane folder, all mounted
    // before any engine starts a thread (a process started meanwhile would
    // leave ThreadSanitizer unable to follow the later ones).
    ExfatDisks disks;
    for (int run = 1; run <= int(std::size(cases)); ++run) {
        QDir().mkpath(xplaneOf(run));
        ASSERT_TRUE(disks.mount(work.path() + QStringLiteral("/disk %1.img").arg(run), xplaneOf(run)));
    }
    const auto gone = qScopeGuard([&] { engine.reset(); });

    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startCase(++run, c.start);

        compare();
        ASSERT_EQ(wizard.page, c.start == Start::UpToDate ? 6 : 4);
        ASSERT_TRUE(dropCaches());
        if (c.start != Start::UpToDate) {
            install();
            // The older release already has the partials.
            const qsizetype fetched = c.start == Start::Older ? 2 : release.size();
            EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
                      StatusMessage::completed(MessageKey::kDownloadedFiles, {QString::number(fetched)}));
            EXPECT_EQ(wizard.page, 6);
            ASSERT_TRUE(dropCaches());
        }
        define();
        expectInstalledWhole();
        engine.reset();
    }
}

// overlayfs copies a folder of the lower layer up at its first change, and
// the folder then has the upper folder's time of birth: it is still the
// folder the comparison read. An update that deletes and writes installs
// whole, and a release already up to date gets its "library.txt".
TEST_F(ComparedFolderTest, AFolderOverlayfsCopiesUpIsStillTheFolderCompared)
{
    const struct {
        const char* name;
        bool upToDate;
    } cases[] = {
        {"an update that deletes and writes", false},
        {"a release already up to date", true},
    };
    const qmdtest::PrivateMountNamespace mounts;
    if (!mounts.entered())
        GTEST_SKIP() << "no mount namespace of its own here (needs root)";

    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = work.path() + QStringLiteral("/run %1").arg(++run);
        xplane = base + QStringLiteral("/X-Plane");
        product = xplane + QStringLiteral("/Custom Scenery/Quillmandrel");
        // The product folder in the lower layer only.
        const QString lower = base + QStringLiteral("/lower");
        const QString products = lower + QStringLiteral("/Custom Scenery/Quillmandrel");
        for (const QString& folder : {products, base + QStringLiteral("/upper"), base + QStringLiteral("/work"), xplane})
            QDir().mkpath(folder);
        const QByteArray options = QFile::encodeName(QStringLiteral("lowerdir=%1/lower,upperdir=%1/upper,workdir=%1/work").arg(base));
        ASSERT_EQ(::mount("overlay", QFile::encodeName(xplane).constData(), "overlay", 0, options.constData()), 0)
            << "overlayfs: " << std::strerror(errno);
        const auto unmount = qScopeGuard([&] {
            engine.reset();
            ::umount2(QFile::encodeName(xplane).constData(), MNT_DETACH);
        });
        const QString merged = product;
        product = products;
        if (c.upToDate)
            writeRelease();
        else
            writeOlderRelease();
        product = merged;
        ASSERT_TRUE(entriesBelow(base + QStringLiteral("/upper")).isEmpty());

        compare();
        if (!c.upToDate) {
            ASSERT_EQ(engine->pDeletedFiles(), QStringList{QStringLiteral("/objects/gone.obj")});
            install();
            EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText1),
                      StatusMessage::completed(MessageKey::kDeletedFiles, {"1"}));
            EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
                      StatusMessage::completed(MessageKey::kDownloadedFiles, {"2"}));
        }
        EXPECT_EQ(wizard.page, 6);
        define();
        expectInstalledWhole();
        // Copied up, as the lower layer never changes.
        EXPECT_TRUE(exists(base + QStringLiteral("/upper/Custom Scenery/Quillmandrel/library.txt")));
        EXPECT_FALSE(exists(products + QStringLiteral("/library.txt")));
    }
}

// The kernel hands the id of a mount that went out again: a disk unmounted
// and another one mounted in its place may get the same id, and on exFAT
// the same device and numbers too. The folder the comparison read is held,
// so its disk cannot be unmounted plainly, and one pulled (a lazy unmount)
// stays mounted for it: its id is never another's, and the install onto the
// other disk stops, saying the folder changed.
TEST_F(ComparedFolderTest, AnotherDiskMountedWhereTheComparedOneWasStopsTheInstall)
{
    const qmdtest::PrivateMountNamespace mounts;
    if (!mounts.entered())
        GTEST_SKIP() << "no mount namespace of its own here (needs root)";
    if (const QString reason = ExfatDisks::unavailable(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    ExfatDisks disks;
    const auto gone = qScopeGuard([&] { engine.reset(); });
    // Each disk is the product folder itself.
    QDir().mkpath(product);
    ASSERT_TRUE(disks.mount(work.path() + QStringLiteral("/first.img"), product));
    writeOlderRelease();
    compare();
    ASSERT_EQ(engine->pPendingFiles().size(), 2);

    ASSERT_EQ(::umount2(QFile::encodeName(product).constData(), MNT_DETACH), 0);
    ASSERT_TRUE(disks.mount(work.path() + QStringLiteral("/second.img"), product));
    writeOlderRelease();
    const QMap<QString, QByteArray> second = filesBelow(product);
    install();

    EXPECT_TRUE(engine->installStage().isStopped());
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
              StatusMessage::text(MessageKey::kErrorLibraryFolderChanged, {product}));
    EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/")), QStringList());
    EXPECT_EQ(filesBelow(product), second);
}

// A disk pulled without being unmounted, or a dying one, fails every read
// and write with an input/output error while its mount and the folder held
// stay, and what the kernel keeps in memory still answers that the folder
// is there and lets the user write: here an exFAT disk whose image lies on
// another exFAT disk, whose file system's process is killed after the
// comparison, the caches dropped. The first deletion or file that fails so
// stops the install, naming the product folder and the reason, with nothing
// more fetched: an update at its first deletion, before any request; a
// product folder there but empty at its first file. A fresh install stops
// at once. A deletion that answers that the file system is not connected,
// while the folder's path still answers, stops it too.
//
// A disk whose own file system's process is gone answers every look at the
// folder and its path as not connected, once the kernel no longer answers
// from what it kept: the install stops naming the product folder and that
// reason, never saying the folder changed, whichever notices first: the
// install's start, the look before a request, a file that cannot be
// written, or the look before a file is put in place, which finds the path
// to a sound disk mounted in the product folder's place on the failing disk
// not to be looked up.
TEST_F(ComparedFolderTest, ADiskThatFailsEveryAccessStopsTheInstallAtItsFirstFailure)
{
    enum class Failure {
        Disk,       // the disk its image lies on is gone
        FileSystem, // its own file system's process is gone
    };
    enum class When {
        BeforeInstall,
        DeletionsDone,    // as the deletions end, before the first request
        FirstFilePlaced,  // once the first file is in place, the second requested
    };
    const QString ioError = QStringLiteral(" (%1: Input/output error)");
    const QString notConnected = QStringLiteral(" (%1: Transport endpoint is not connected)");
    const struct {
        const char* name;
        Start start;
        Failure failure;
        When when;
        QString reason; // the suffix of the stop's line, "%1" for the product folder
        int requests;
        // A sound disk (tmpfs) mounted on the product folder, on the disk
        // that fails.
        bool soundBelow = false;
        // The deletion of "gone.obj" answers that the file system is not
        // connected (UpdatePrivate::failFileForTesting).
        bool deletionNotConnected = false;
    } cases[] = {
        {"an update that deletes and writes", Start::Older, Failure::Disk, When::BeforeInstall, ioError, 0},
        {"a product folder there but empty", Start::Empty, Failure::Disk, When::BeforeInstall, ioError, 1},
        {"a fresh install", Start::Missing, Failure::Disk, When::BeforeInstall, ioError, 0},
        {"a deletion not connected, the folder still answering", Start::Older, Failure::Disk, When::BeforeInstall,
         ioError, 0, false, true},
        {"the disk's file system gone before the install", Start::Older, Failure::FileSystem, When::BeforeInstall,
         notConnected, 0},
        {"the disk's file system gone before the first request", Start::Older, Failure::FileSystem,
         When::DeletionsDone, notConnected, 0},
        {"the disk's file system gone before a file is written", Start::Older, Failure::FileSystem,
         When::FirstFilePlaced, notConnected, 2},
        {"a sound disk on the failing one, before a file is put in place", Start::Older, Failure::FileSystem,
         When::FirstFilePlaced, notConnected, 2, true},
    };
    const qmdtest::PrivateMountNamespace mounts;
    if (!mounts.entered())
        GTEST_SKIP() << "no mount namespace of its own here (needs root)";
    if (const QString reason = ExfatDisks::unavailable(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    if (!dropCaches(true))
        GTEST_SKIP() << "the kernel's caches cannot be dropped here (needs root)";
    // Each case's X-Plane folder on a disk of its own, whose image lies on
    // another disk where the disk is to fail; all mounted before any engine
    // starts a thread.
    ExfatDisks disks;
    const auto outerOf = [&](int run) { return work.path() + QStringLiteral("/outer %1").arg(run); };
    int run = 0;
    for (const auto& c : cases) {
        QDir().mkpath(xplaneOf(++run));
        QString image = work.path() + QStringLiteral("/disk %1.img").arg(run);
        if (c.failure == Failure::Disk) {
            QDir().mkpath(outerOf(run));
            ASSERT_TRUE(disks.mount(work.path() + QStringLiteral("/outer %1.img").arg(run), outerOf(run)));
            image = outerOf(run) + QStringLiteral("/disk.img");
        }
        ASSERT_TRUE(disks.mount(image, xplaneOf(run), qint64(8) << 20));
    }
    const auto gone = qScopeGuard([&] {
        engine.reset();
        UpdatePrivate::failFileForTesting({}, 0);
    });

    run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startCase(++run, c.soundBelow ? Start::Empty : c.start);
        if (c.soundBelow) {
            ASSERT_EQ(::mount("tmpfs", QFile::encodeName(product).constData(), "tmpfs", 0, "size=4m"), 0)
                << std::strerror(errno);
            writeOlderRelease();
        }
        compare();
        ASSERT_EQ(wizard.page, 4);
        const qsizetype requested = site->requests().filter(QStringLiteral("/repository/")).size();
        UpdatePrivate::failFileForTesting(c.deletionNotConnected ? "gone.obj" : QByteArray(), ENOTCONN);
        // The disk fails; where its own file system is gone, the kernel no
        // longer answers for the product folder's path from memory.
        bool failed = false;
        const auto fail = [&] {
            failed = disks.kill(c.failure == Failure::Disk ? outerOf(run) : xplane) && dropCaches(true)
                && (c.failure == Failure::Disk || askedAnew(product));
        };
        switch (c.when) {
        case When::BeforeInstall:
            fail();
            ASSERT_TRUE(failed);
            break;
        case When::DeletionsDone:
            wizard.onMessage = [&](StatusLabel label, const StatusMessage& message) {
                if (label == StatusLabel::txtInstallBodyText1 && message.key == QLatin1String(MessageKey::kDeletedFiles))
                    fail();
            };
            break;
        case When::FirstFilePlaced:
            // Connected after the stage's own: the first file is in place,
            // and the second requested, when it runs.
            QObject::connect(&engine->sockFile(), &HttpClient::fileReceived, &engine->sockFile(), fail,
                             Qt::SingleShotConnection);
            break;
        }
        install();
        UpdatePrivate::failFileForTesting({}, 0);
        wizard.onMessage = nullptr;

        EXPECT_TRUE(failed);
        EXPECT_TRUE(engine->installStage().isStopped());
        EXPECT_EQ(wizard.page, 5);
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
                  StatusMessage::withSuffix(MessageKey::kErrorWritingFile, c.reason.arg(product)));
        EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/")).size() - requested, c.requests);
        EXPECT_EQ(engine->installStage().failures(), QList<InstallFailure>());
        engine.reset();
    }
}

// A disk whose FUSE file system's process is gone (crashed, killed) answers
// every look as not connected once the kernel no longer answers from what it
// kept. The product folder held there is found failing with that reason,
// not changed: by the look before a change, by its opening, which gives no
// folder, and by the Summary page's work, which lists "library.txt" as not
// written with the reason and writes nothing. So is a sound disk mounted in
// the product folder's place on the failing disk, whose path cannot be
// looked up; and the "Custom Scenery" held where the product folder was
// missing at the scan, in which nothing is made. While the file system
// lives, each is found as ever. Once the failing disk is let go and the path
// leads to a folder of the disk below, that folder is another: changed, as
// for a sound disk, though the folder held still cannot be looked at.
TEST(ComparedFolderOnADiskThatFails, TheFolderIsFoundFailingWithTheSystemsReasonNotChanged)
{
    enum class Where {
        OnTheDisk,
        SoundDiskBelow, // a tmpfs mounted on the product folder
        Missing,        // no product folder at the scan, "Custom Scenery" held
        LetGo,          // the failing disk let go, a folder of another disk at its path
    };
    const struct {
        const char* name;
        Where where;
    } cases[] = {
        {"the product folder on the disk", Where::OnTheDisk},
        {"a sound disk in the product folder's place", Where::SoundDiskBelow},
        {"the product folder missing at the scan", Where::Missing},
        {"the disk let go and another folder at the path", Where::LetGo},
    };
    const qmdtest::PrivateMountNamespace mounts;
    if (!mounts.entered())
        GTEST_SKIP() << "no mount namespace of its own here (needs root)";
    if (const QString reason = ExfatDisks::unavailable(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    QTemporaryDir work;
    ExfatDisks disks;
    const StatusMessage notConnected =
        StatusMessage::withSuffix(MessageKey::kErrorWritingFile, QStringLiteral(" (Transport endpoint is not connected)"));

    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString disk = work.path() + QStringLiteral("/X-Plane %1").arg(++run);
        const QString customScenery = disk + QStringLiteral("/Custom Scenery");
        const QString product = customScenery + QStringLiteral("/Quillmandrel");
        QDir().mkpath(disk);
        ASSERT_TRUE(disks.mount(work.path() + QStringLiteral("/disk %1.img").arg(run), disk, qint64(8) << 20));
        QDir().mkpath(c.where == Where::Missing ? customScenery : product);
        if (c.where == Where::SoundDiskBelow) {
            ASSERT_EQ(::mount("tmpfs", QFile::encodeName(product).constData(), "tmpfs", 0, "size=1m"), 0)
                << std::strerror(errno);
        }
        if (c.where != Where::Missing) {
            writeFile(product, QStringLiteral("partials/header.txt"), "A\n800\nLIBRARY\n");
            writeFile(product, QStringLiteral("partials/library.txt"), "EXPORT lib/house.obj objects/house.obj\n");
        }
        // The product folder, looked at through a descriptor of the test's
        // own.
        const FileDescriptor held(::open(QFile::encodeName(c.where == Where::Missing ? customScenery : product).constData(),
                                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(held.IsValid());
        ComparedFolder compared = ComparedFolder::record(product);
        int error = -1;
        const ComparedFolder::Found before =
            c.where == Where::Missing ? ComparedFolder::Found::Changed : ComparedFolder::Found::Same;
        EXPECT_EQ(compared.holds(error), before);
        EXPECT_EQ(error, 0);

        ASSERT_TRUE(disks.kill(disk));
        ASSERT_TRUE(askedAnew(c.where == Where::Missing ? customScenery : product));
        if (c.where == Where::LetGo) {
            // Pulled and let go: the path leads to a folder of the disk
            // below, while the folder held still cannot be looked at.
            ASSERT_EQ(::umount2(QFile::encodeName(disk).constData(), MNT_DETACH), 0) << std::strerror(errno);
            ASSERT_TRUE(QDir().mkpath(product));
            ASSERT_TRUE(askedAnew(held.Get()));
            error = -1;
            EXPECT_EQ(compared.holds(error), ComparedFolder::Found::Changed);
            EXPECT_EQ(error, 0);
            std::optional<NoFollowFolder> folder;
            EXPECT_EQ(compared.open(true, folder, error), ComparedFolder::Found::Changed);
            EXPECT_FALSE(folder);
            LibrarySettings settings;
            settings.productFolder = product;
            EXPECT_EQ(LibraryDefinition(settings, &compared).build(),
                      (QList<InstallFailure>{{QStringLiteral("/library.txt"),
                                              StatusMessage::text(MessageKey::kErrorLibraryFolderChanged, {product})}}));
            EXPECT_EQ(QDir(product).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
            continue;
        }
        error = -1;
        EXPECT_EQ(compared.holds(error), c.where == Where::Missing ? before : ComparedFolder::Found::Failing);
        EXPECT_EQ(error, c.where == Where::Missing ? 0 : ENOTCONN);
        std::optional<NoFollowFolder> folder;
        error = -1;
        EXPECT_EQ(compared.open(true, folder, error), ComparedFolder::Found::Failing);
        EXPECT_EQ(error, ENOTCONN);
        EXPECT_FALSE(folder);
        if (c.where != Where::Missing) {
            LibrarySettings settings;
            settings.productFolder = product;
            EXPECT_EQ(LibraryDefinition(settings, &compared).build(),
                      (QList<InstallFailure>{{QStringLiteral("/library.txt"), notConnected}}));
        }
        // The sound disk, which still takes files, got neither a
        // definition nor the placeholders.
        if (c.where == Where::SoundDiskBelow) {
            for (const char* name : {"library.txt", "quillmandrel"}) {
                struct stat st {};
                EXPECT_NE(::fstatat(held.Get(), name, &st, AT_SYMLINK_NOFOLLOW), 0) << name;
                EXPECT_EQ(errno, ENOENT) << name;
            }
        }
    }
}

// The library's disk is held from the scan to the end of the Summary page's
// work, as by any program working in a folder: a plain unmount is refused
// as busy, also between the install and the Summary page. Then nothing of
// the installer holds it: neither after the Summary page's work, nor once a
// new scan reads another folder, nor once the engine has gone. A run that
// ends short of the Summary page lets it go too, as nothing more will be
// done in it: a pass whose list of files could not be had, and an install
// that stopped (here its disk made read-only).
TEST_F(ComparedFolderTest, TheLibrarysDiskIsLetGoAfterTheSummaryANewScanOrTheEngine)
{
    enum class End { Summary, NothingToDownload, NewScan, EngineGone, ManifestFailed, InstallStopped };
    const struct {
        const char* name;
        End end;
    } cases[] = {
        {"after the install and the Summary page", End::Summary},
        {"after the Summary page with nothing to download", End::NothingToDownload},
        {"once a new scan reads another folder", End::NewScan},
        {"once the engine has gone", End::EngineGone},
        {"once the list of files could not be had", End::ManifestFailed},
        {"once the install has stopped", End::InstallStopped},
    };
    const QByteArray manifest = readFile(site->path() + QStringLiteral("/manifest.xml.zip"));
    const qmdtest::PrivateMountNamespace mounts;
    if (!mounts.entered())
        GTEST_SKIP() << "no mount namespace of its own here (needs root)";
    const QByteArray mountPoint = QFile::encodeName(product);
    const auto busy = [&] { return ::umount2(mountPoint.constData(), 0) != 0 && errno == EBUSY; };

    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString disk = work.path() + QStringLiteral("/disk %1").arg(++run);
        QDir().mkpath(disk);
        QDir().mkpath(product);
        ASSERT_EQ(::mount(QFile::encodeName(disk).constData(), mountPoint.constData(), nullptr, MS_BIND, nullptr), 0);
        const auto unmount = qScopeGuard([&] {
            engine.reset();
            ::umount2(mountPoint.constData(), MNT_DETACH);
        });
        if (c.end == End::NothingToDownload)
            writeRelease();
        else
            writeOlderRelease();
        site->write(QStringLiteral("manifest.xml.zip"), c.end == End::ManifestFailed ? "not a zip archive" : manifest);
        compare();
        if (c.end == End::ManifestFailed) {
            EXPECT_EQ(wizard.label(StatusLabel::txtLocalScanBodyText2),
                      StatusMessage::withSuffix(MessageKey::kErrorManifest, QStringLiteral(" (0)")));
        } else {
            EXPECT_TRUE(busy());
        }
        switch (c.end) {
        case End::Summary:
            install();
            EXPECT_EQ(wizard.page, 6);
            EXPECT_TRUE(busy());
            define();
            expectInstalledWhole();
            break;
        case End::NothingToDownload:
            EXPECT_EQ(wizard.page, 6);
            define();
            expectInstalledWhole();
            break;
        case End::NewScan: {
            LocalScanInputs inputs;
            inputs.productFolder = work.path() + QStringLiteral("/another product folder");
            engine->startLocalScan(inputs);
            ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
            break;
        }
        case End::EngineGone:
            engine.reset();
            break;
        case End::ManifestFailed:
            break;
        case End::InstallStopped:
            ASSERT_EQ(::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
            install();
            EXPECT_TRUE(engine->installStage().isStopped());
            EXPECT_EQ(wizard.page, 5);
            break;
        }
        EXPECT_EQ(::umount2(mountPoint.constData(), 0), 0) << std::strerror(errno);
    }
}

// The folder is held by a descriptor that takes no permission on the folder
// itself: a product folder that refuses the user is still the one compared,
// found refusing (not changed), and one missing at the scan is made in a
// "Custom Scenery" the user may write in but not read. As an unprivileged
// user, whose permissions root's would hide.
TEST(ComparedFolderPermissions, AFolderThatRefusesTheUserIsHeldAndFoundRefusing)
{
    QTemporaryDir work;
    const QString refusing = work.path() + QStringLiteral("/refusing/Quillmandrel");
    const QString unreadable = work.path() + QStringLiteral("/unreadable/Custom Scenery");
    QDir().mkpath(refusing);
    QDir().mkpath(unreadable);
    ::chmod(QFile::encodeName(work.path()).constData(), 0755);
    ::chmod(QFile::encodeName(refusing).constData(), 0);
    ::chmod(QFile::encodeName(unreadable).constData(), 0333);
    const auto restore = qScopeGuard([&] {
        ::chmod(QFile::encodeName(refusing).constData(), 0755);
        ::chmod(QFile::encodeName(unreadable).constData(), 0755);
    });

    EXPECT_TRUE(asUnprivilegedUser([&] {
        ComparedFolder product = ComparedFolder::record(refusing);
        std::optional<NoFollowFolder> folder;
        int error = 0;
        const bool refused = product.holds(error) == ComparedFolder::Found::Same
            && product.open(false, folder, error) == ComparedFolder::Found::Refused && error == EACCES && !folder;
        ComparedFolder missing = ComparedFolder::record(unreadable + QStringLiteral("/Quillmandrel"));
        const bool made = missing.holds(error) == ComparedFolder::Found::Changed
            && missing.open(true, folder, error) == ComparedFolder::Found::Same && folder
            && missing.holds(error) == ComparedFolder::Found::Same;
        return refused && made;
    }));
    EXPECT_TRUE(exists(unreadable + QStringLiteral("/Quillmandrel")));
}

} // namespace
