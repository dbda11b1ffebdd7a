// Helpers shared by the update engine's tests: files, DSF files, waiting, a test with a site on the test server and a recording wizard.
#include "UpdateTestSupport.h"

#include "manifest/DiskPath.h"

#include "../zip/platform/PlatformTestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// GoogleTest uses these overloads to print values in failure messages, so expected and actual
// results appear in readable form.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Prints the key, then the values joined with "|", " + done", and the suffix, each only when
// present.
void PrintTo(const StatusMessage& message, std::ostream* out)
{
    *out << '{' << message.key.toStdString();
    if (!message.values.isEmpty())
        *out << " values " << message.values.join(u'|').toStdString();
    if (message.done)
        *out << " + done";
    if (!message.suffix.isEmpty())
        *out << " suffix \"" << message.suffix.toStdString() << '"';
    *out << '}';
}

void PrintTo(const InstallFailure& failure, std::ostream* out)
{
    *out << failure.path.toStdString() << ": ";
    PrintTo(failure.reason, out);
}

namespace UpdateTest {

// Works on raw path bytes, so names that are not UTF-8 are written as given. Every parent folder
// is made first: for "/w/a/b.txt" it makes "/w" and "/w/a". A folder that already exists makes
// mkdir fail quietly. Existing files are truncated. The path is returned even when the write
// failed.
QString writeFile(const QString& root, const QString& relative, const QByteArray& bytes)
{
    const QString path = root + u'/' + relative;
    const QByteArray native = DiskPath::bytes(path);
    // The search starts at index 1, so the leading "/" of an absolute path is never passed to
    // mkdir as an empty name.
    for (qsizetype slash = native.indexOf('/', 1); slash > 0; slash = native.indexOf('/', slash + 1))
        ::mkdir(native.left(slash).constData(), 0777);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    EXPECT_GE(fd, 0) << qPrintable(path);
    if (fd >= 0) {
        EXPECT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size()) << qPrintable(path);
        ::close(fd);
    }
    return path;
}

// Returns the whole file, read in 64 KiB chunks until end of file or an error; a file that cannot
// be opened records a failure and gives empty bytes.
QByteArray readFile(const QString& path)
{
    QByteArray bytes;
    const int fd = ::open(DiskPath::bytes(path).constData(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << qPrintable(path);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

// lstat does not follow links, so a link whose target is gone still counts as existing.
bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(DiskPath::bytes(path).constData(), &st) == 0;
}

namespace {

// Appends "/name" for each entry under root + relative, adding a trailing "/" to folders, and
// descends into them. lstat keeps it from descending through links to folders. readdir's order is
// unspecified, so the caller sorts.
void collectEntries(const QByteArray& root, const QByteArray& relative, QList<QByteArray>& entries)
{
    DIR* dir = ::opendir((root + relative).constData());
    if (!dir)
        return;
    while (const dirent* d = ::readdir(dir)) {
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = relative + '/' + name;
        struct stat st {};
        const bool folder = ::lstat((root + path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.append(folder ? path + '/' : path);
        if (folder)
            collectEntries(root, path, entries);
    }
    ::closedir(dir);
}

} // namespace

// Moves the folder at path out of the way: a link is removed, and a real folder is renamed to
// moved. Replaced then creates an empty folder in its place, and LinkInPlace creates a link to
// other. Returns false if any step fails.
bool changeFolder(const QString& path, FolderChange change, const QString& moved, const QString& other)
{
    if (change == FolderChange::None)
        return true;
    const bool gone = QFileInfo(path).isSymLink() ? QFile::remove(path) : QDir().rename(path, moved);
    if (change == FolderChange::Replaced)
        return gone && QDir().mkpath(path);
    if (change == FolderChange::LinkInPlace)
        return gone && QFile::link(other, path);
    return gone;
}

// Sorting the raw bytes before converting gives byte order, for example "/a/", "/a/x", "/b".
QStringList entriesBelow(const QString& root)
{
    QList<QByteArray> names;
    collectEntries(DiskPath::bytes(root), QByteArray(), names);
    std::sort(names.begin(), names.end());
    QStringList entries;
    for (const QByteArray& name : names)
        entries.append(DiskPath::text(name));
    return entries;
}

QString md5(const QByteArray& bytes)
{
    // Upper-case hex, the form manifestOf stores as a digest.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// For a process that is not root, the work runs in place. As root, a child drops its privileges
// and runs the work, and its exit code carries the result back; a failed fork counts as false.
bool asUnprivilegedUser(const std::function<bool()>& work)
{
    if (::geteuid() != 0)
        return work();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        ::_exit(qmdtest::BecomeUnprivilegedUser() && work() ? 0 : 1);
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The child runs the work, writes its result into the pipe, and then waits forever, so the process
// stays alive until kill().
KilledRun::KilledRun(const std::function<QByteArray()>& work)
{
    // Close on exec: a process another thread starts meanwhile must not hold
    // the pipe open.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(pipe[0]);
        const QByteArray text = work();
        // A short write ends the child early; the parent then keeps only the bytes that arrived.
        if (::write(pipe[1], text.constData(), std::size_t(text.size())) != text.size())
            ::_exit(1);
        ::close(pipe[1]);
        for (;;)
            ::pause();
    }
    ::close(pipe[1]);
    char buffer[4096];
    ssize_t got = 0;
    // Reads only when the fork succeeded.
    while (m_pid > 0 && (got = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        m_text.append(buffer, qsizetype(got));
    ::close(pipe[0]);
}

KilledRun::~KilledRun()
{
    kill();
}

// SIGKILL followed by waitpid reaps the child. Setting the pid to -1 turns a second call, such as
// the one from the destructor after an explicit kill, into a no-op.
void KilledRun::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

// Checks the condition before the deadline, so a condition already true returns true even with a
// zero timeout. Each round processes events for up to 10 ms and then sleeps 2 ms.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Starts from the process environment with every proxy variable removed, then adds only the given
// ones, so the driver sees exactly the proxies the test names.
QByteArray runProxyDriver(const QStringList& arguments, const ProxyVariables& variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : kProxyVariables)
        environment.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : variables)
        environment.insert(QString::fromLatin1(name), value);
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.start(QStringLiteral(QMD_PROXY_DRIVER), arguments);
    // After two minutes the driver is killed and reaped, and the caller gets empty output.
    if (!driver.waitForFinished(120000)) {
        driver.kill();
        driver.waitForFinished();
        ADD_FAILURE() << "the proxy driver did not end: " << arguments.join(u' ').toStdString();
        return {};
    }
    EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
    return driver.readAllStandardOutput();
}

// Builds a manifest entry for each file from its size and its upper-case MD5, keyed by the given
// path.
FolderManifest manifestOf(const QList<QPair<QString, QByteArray>>& files)
{
    FolderManifest manifest;
    for (const auto& [path, content] : files) {
        auto entry = Dictionary::create();
        entry->setValue(QStringLiteral("size"), Value(qint64(content.size())));
        entry->setValue(QStringLiteral("digest"), Value(md5(content)));
        manifest.pManifest.setValue(path, Value(std::move(entry)));
    }
    return manifest;
}

FolderManifest gathered(const QString& folder)
{
    FolderManifest manifest;
    manifest.gatherManifestFromLocalFolderItem(folder);
    return manifest;
}

// A failed run reports the script's message as the reason.
void makeServerTree(const QString& library, const QString& out, const QStringList& arguments)
{
    const QString failure = runMakeServerTree(library, out, arguments);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
}

// Without a server, the test is skipped and no site is made; derived fixtures check IsSkipped
// before using the site.
void ServerTest::SetUp()
{
    server = TestServer::find();
    if (!server)
        GTEST_SKIP() << "the test server is not running (run the tests through ctest)";
    site.emplace(*server);
}

namespace {

// The names match the enumerators, so the log reads as the tests spell it; a value not covered
// prints as "?".
const char* nameOf(StatusLabel label)
{
    switch (label) {
    case StatusLabel::txtInstallerVersionBodyText1: return "txtInstallerVersionBodyText1";
    case StatusLabel::txtInstallerVersionBodyText2: return "txtInstallerVersionBodyText2";
    case StatusLabel::txtLocalScanBodyText1: return "txtLocalScanBodyText1";
    case StatusLabel::txtLocalScanBodyText2: return "txtLocalScanBodyText2";
    case StatusLabel::txtLocalScanBodyText3: return "txtLocalScanBodyText3";
    case StatusLabel::txtLocalScanBodyText4: return "txtLocalScanBodyText4";
    case StatusLabel::txtInstallBodyText1: return "txtInstallBodyText1";
    case StatusLabel::txtInstallBodyText2: return "txtInstallBodyText2";
    case StatusLabel::txtFilePercent: return "txtFilePercent";
    case StatusLabel::txtOverallPercent: return "txtOverallPercent";
    case StatusLabel::txtInstallBodyText211: return "txtInstallBodyText211";
    case StatusLabel::txtInstallBodyText21: return "txtInstallBodyText21";
    }
    return "?";
}

const char* nameOf(ProgressWheel wheel)
{
    switch (wheel) {
    case ProgressWheel::prgwCheckInstaller: return "prgwCheckInstaller";
    case ProgressWheel::prgwLocalScan1: return "prgwLocalScan1";
    case ProgressWheel::prgwLocalScan2: return "prgwLocalScan2";
    case ProgressWheel::prgwLocalScan3: return "prgwLocalScan3";
    case ProgressWheel::prgwInstall1: return "prgwInstall1";
    }
    return "?";
}

const char* nameOf(ProgressBar bar)
{
    // Any bar other than prgBarFile prints as prgBarOverall.
    return bar == ProgressBar::prgBarFile ? "prgBarFile" : "prgBarOverall";
}

} // namespace

// Keeps the latest message for each label and the full history, and logs "LABEL = KEY", then " +
// done" and the suffix, as in "txtLocalScanBodyText2 = wndMain.kErrorManifest (0)". Values are not
// logged, so tests check them through label().
void RecordingWizard::showMessage(StatusLabel label, const StatusMessage& message)
{
    labels[label] = message;
    m_history[label].append(message);
    QString entry = QStringLiteral("%1 = %2").arg(QLatin1String(nameOf(label)), message.key);
    if (message.done)
        entry += QStringLiteral(" + done");
    entry += message.suffix;
    log.append(entry);
}

// Stores the last mode, such as 0, 1 or -1, in back and logs the call.
void RecordingWizard::enableBack(int mode)
{
    back = mode;
    log.append(QStringLiteral("enableBack(%1)").arg(mode));
}

void RecordingWizard::enableContinue(int mode)
{
    continued = mode;
    log.append(QStringLiteral("enableContinue(%1)").arg(mode));
}

// Logs lines such as "setPanelCompleted(4, true)".
void RecordingWizard::setPanelCompleted(int which, bool flag)
{
    completed[which] = flag;
    log.append(QStringLiteral("setPanelCompleted(%1, %2)").arg(which).arg(flag ? QStringLiteral("true") : QStringLiteral("false")));
}

// Also moves page, which is how the tests see the wizard reach Summary (page 6).
void RecordingWizard::selectPanel(int which)
{
    selected.append(which);
    page = which;
    log.append(QStringLiteral("selectPanel(%1)").arg(which));
}

void RecordingWizard::showWheel(ProgressWheel wheel, bool visible)
{
    wheels[wheel] = visible;
    log.append(QLatin1String(nameOf(wheel)) + (visible ? QStringLiteral(" shown") : QStringLiteral(" hidden")));
}

} // namespace UpdateTest

namespace UpdateTest {

void RecordingWizard::setProgress(ProgressBar bar, int value, int maximum)
{
    progress[bar] = {value, maximum};
    // Logs lines such as "prgBarFile = 3 of 10".
    log.append(QStringLiteral("%1 = %2 of %3").arg(QLatin1String(nameOf(bar))).arg(value).arg(maximum));
}

void RecordingWizard::showProgress(ProgressBar bar, bool visible)
{
    progressShown[bar] = visible;
    log.append(QLatin1String(nameOf(bar)) + (visible ? QStringLiteral(" shown") : QStringLiteral(" hidden")));
}

// Keeps the list but logs only its size.
void RecordingWizard::showFailures(const QList<InstallFailure>& list)
{
    failures = list;
    log.append(QStringLiteral("showFailures(%1)").arg(list.size()));
}

} // namespace UpdateTest
