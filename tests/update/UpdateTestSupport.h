// Helpers shared by the update engine's tests: a scratch folder, files, DSF files, waiting, a test with a site on the test server and a recording wizard.
#ifndef TESTS_UPDATE_UPDATETESTSUPPORT_H
#define TESTS_UPDATE_UPDATETESTSUPPORT_H

#include "TestServer.h"

#include "../manifest/DSFBuilder.h"
#include "../zip/platform/PlatformTestSupport.h"

#include "update/WizardReport.h"

#include "manifest/FolderManifest.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const StatusMessage& message, std::ostream* out);
void PrintTo(const InstallFailure& failure, std::ostream* out);

namespace UpdateTest {

using namespace std::chrono_literals;

// A fresh folder in the temporary folder, removed with everything in it
// when the object goes, by the bytes of the names (qmdtest::TempFolder):
// QTemporaryDir removes through QDir, which cannot name an entry whose name
// is not UTF-8, and so leaves it and the folders on its way behind. A test
// that makes such a name makes its folder with this.
class ScratchFolder {
public:
    QString path() const { return QFile::decodeName(QByteArray::fromStdString(m_folder.Path())); }

private:
    qmdtest::TempFolder m_folder;
};

// Files are reached by the bytes each path stands for (DiskPath), so a
// test names a file that is not UTF-8 as DiskPath::text of its bytes.
//
// Writes bytes to root/relative, making the folders on the way.
QString writeFile(const QString& root, const QString& relative, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// Whether anything (a dangling link too) is at path.
bool exists(const QString& path);
// Every file and link below root as "/relative/path", folders as
// "/relative/folder/", in byte order.
QStringList entriesBelow(const QString& root);
// How a product folder changes after the comparison read it.
enum class FolderChange {
    None,
    Moved,       // moved away (a link is removed), nothing in its place
    Replaced,    // moved away, and a new empty folder in its place
    LinkInPlace, // moved away, and a link to another folder in its place
};
// Changes the folder at path so: a folder is moved to moved; other is the
// folder a link in its place leads to. Whether every step was made.
bool changeFolder(const QString& path, FolderChange change, const QString& moved, const QString& other);
// Upper-case hexadecimal MD5 of bytes.
QString md5(const QByteArray& bytes);

// Runs work as an unprivileged user (nobody) in a child process when the
// tests run as root, whose permissions hide faults; otherwise here. True
// when work gave true.
bool asUnprivilegedUser(const std::function<bool()>& work);

// A run in a process of its own that is killed (SIGKILL) midway: the child
// runs work, hands what it gives to the parent as text(), and then waits to
// be killed, by kill() or when the object goes. Objects that work makes with
// new and never deletes (a TemporaryFolder, a FileReplacement) live until
// then, and are left as a killed run leaves them.
class KilledRun {
public:
    explicit KilledRun(const std::function<QByteArray()>& work);
    ~KilledRun();
    KilledRun(const KilledRun&) = delete;
    KilledRun& operator=(const KilledRun&) = delete;

    // What work gave; empty when the child could not be made.
    const QByteArray& text() const { return m_text; }
    void kill();

private:
    int m_pid = -1;
    QByteArray m_text;
};

// Runs the event loop until done() holds; false after timeout.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s);

// Proxy variables and their values.
using ProxyVariables = QList<std::pair<const char*, QString>>;

// Runs the proxy driver (ProxyDriver.cpp) with arguments, in a process
// whose proxy variables are exactly variables, set before it starts (Qt's
// proxy lookup reads them on a thread of its own, so a test never changes
// them in its own process). What it wrote; a failure of the test when it
// did not end well.
QByteArray runProxyDriver(const QStringList& arguments, const ProxyVariables& variables);

// A whole DSF file whose object definitions name paths.
using DSFBuilder::dsfNaming;

// A manifest as a server's document gives it: each path with the size and
// digest of its content, in this order.
FolderManifest manifestOf(const QList<QPair<QString, QByteArray>>& files);
// The product folder's manifest, as the local scan gathers it.
FolderManifest gathered(const QString& folder);

// Runs scripts/make-server-tree library out [arguments].
void makeServerTree(const QString& library, const QString& out, const QStringList& arguments = {});

// A test that needs the test server, with a site of its own on it; skipped
// when no server runs.
class ServerTest : public testing::Test {
protected:
    void SetUp() override;

    const TestServer* server = nullptr;
    std::optional<Site> site;
};

// A wizard that records what the engine tells it.
class RecordingWizard : public WizardReport {
public:
    QMap<StatusLabel, StatusMessage> labels;
    QMap<ProgressWheel, bool> wheels;
    QMap<ProgressBar, QPair<int, int>> progress; // value, maximum
    QMap<ProgressBar, bool> progressShown;
    std::optional<QList<InstallFailure>> failures;
    QMap<int, bool> completed;
    QList<int> selected;
    std::optional<int> back;       // the last mode given
    std::optional<int> continued;  // the last mode given
    QStringList log;               // every call, in order
    int page = 0;

    void showMessage(StatusLabel label, const StatusMessage& message) override;
    void enableBack(int mode) override;
    void enableContinue(int mode) override;
    void setPanelCompleted(int page, bool flag) override;
    void selectPanel(int page) override;
    int currentPage() const override { return page; }
    void showWheel(ProgressWheel wheel, bool visible) override;
    void setProgress(ProgressBar bar, int value, int maximum) override;
    void showProgress(ProgressBar bar, bool visible) override;
    void showFailures(const QList<InstallFailure>& list) override;

    StatusMessage label(StatusLabel which) const { return labels.value(which); }
    // Every message a label was given, in order.
    QList<StatusMessage> history(StatusLabel which) const { return m_history.value(which); }
    bool wheel(ProgressWheel which) const { return wheels.value(which); }

private:
    QMap<StatusLabel, QList<StatusMessage>> m_history;
};

} // namespace UpdateTest

#endif // TESTS_UPDATE_UPDATETESTSUPPORT_H
