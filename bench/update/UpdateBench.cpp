// Benchmark driver: the local scan alone, or the Compare Local To Remote page's whole work against a server.
//
// Usage: update_bench scan PRODUCT_FOLDER [HASH_THREADS]
//        update_bench page PRODUCT_FOLDER DOWNLOAD_HOST_URL CA_FILE
//        update_bench install PRODUCT_FOLDER DOWNLOAD_HOST_URL CA_FILE
// scan: the local scan's work on this thread (the gathering of sizes and
// digests as the engine does it, on its hashing threads or as many as
// given), timed; prints "scan=S files=N".
// page: the engine's page 4 as the wizard would run it, without a window;
// prints "scan=S manifest=S compare=S total=S pending=N deleted=N
// peak_rss_mb=M": the seconds each step took (the scan's up to the timer
// tick that saw it end), and the peak memory of the whole process.
// install: page 4, then the Install page's work; prints "install=S
// summary=S files=N failed=N": the seconds from the stage's start until the
// last file was in place, and until the timer tick that moved to Summary.
#include "update/HttpClient.h"
#include "update/InstallStage.h"
#include "update/LocalScan.h"
#include "update/TemporaryFolder.h"
#include "update/UpdateEngine.h"
#include "update/WizardReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

#include <sys/resource.h>

namespace {

// Notes when each of the page's steps ends, and ends the run with the page.
class TimingWizard : public WizardReport {
public:
    QElapsedTimer clock;
    double scan = 0, manifest = 0, compare = 0;
    bool failed = false;

    void showMessage(StatusLabel label, const StatusMessage& message) override
    {
        const double now = clock.nsecsElapsed() / 1e9;
        if (label == StatusLabel::txtLocalScanBodyText1 && message.done)
            scan = now;
        else if (label == StatusLabel::txtLocalScanBodyText2 && message.done)
            manifest = now;
        else if (label == StatusLabel::txtLocalScanBodyText2 && !message.key.isEmpty()
                 && message.key != QLatin1String(MessageKey::kDownloadingManifest)) {
            std::fprintf(stderr, "manifest failed: %s%s %s\n", qPrintable(message.key), qPrintable(message.suffix),
                         qPrintable(message.values.join(u' ')));
            failed = true;
            QCoreApplication::quit();
        } else if (label == StatusLabel::txtLocalScanBodyText3 && message.done)
            compare = now;
        else if (label == StatusLabel::txtLocalScanBodyText4 && !message.key.isEmpty())
            QCoreApplication::quit();
        else if (label == StatusLabel::txtInstallBodyText2 && message.key == QLatin1String(MessageKey::kErrorWritingFile))
            QCoreApplication::quit();
    }
    void enableBack(int) override {}
    void enableContinue(int) override {}
    void setPanelCompleted(int, bool) override {}
    void selectPanel(int) override { QCoreApplication::quit(); }
    int currentPage() const override { return 4; }
    void showWheel(ProgressWheel, bool) override {}
    void setProgress(ProgressBar, int, int) override {}
    void showProgress(ProgressBar, bool) override {}
    void showFailures(const QList<InstallFailure>&) override {}
};

int scanOnly(const QString& product, int hashThreads)
{
    LocalScanInputs inputs;
    inputs.productFolder = product;
    QElapsedTimer clock;
    clock.start();
    const LocalScan::Result result = LocalScan::scan(inputs, nullptr, hashThreads);
    std::printf("scan=%.3f files=%lld\n", clock.nsecsElapsed() / 1e9,
                static_cast<long long>(result.local.pManifest.count()));
    return 0;
}

// One run of the engine without a window, against the server.
struct Run {
    Run(const QUrl& host, const QString& caFile)
        : servers{host, host, caFile}
        , engine(wizard, servers, InstallerBuild{}, temporary)
    {
    }

    // Page 4 to its result; false when the manifest failed.
    bool compare(const QString& product)
    {
        LocalScanInputs inputs;
        inputs.productFolder = product;
        wizard.clock.start();
        engine.startLocalScan(inputs);
        QCoreApplication::exec();
        return !wizard.failed;
    }

    const ServerSettings servers;
    TemporaryFolder temporary;
    TimingWizard wizard;
    UpdateEngine engine;
};

int page(const QString& product, const QUrl& host, const QString& caFile)
{
    Run run(host, caFile);
    if (!run.compare(product))
        return 1;
    const TimingWizard& wizard = run.wizard;
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("scan=%.3f manifest=%.3f compare=%.3f total=%.3f pending=%lld deleted=%lld peak_rss_mb=%.1f\n",
                wizard.scan, wizard.manifest - wizard.scan, wizard.compare - wizard.manifest, wizard.compare,
                static_cast<long long>(run.engine.pPendingFiles().size()),
                static_cast<long long>(run.engine.pDeletedFiles().size()), usage.ru_maxrss / 1024.0);
    return 0;
}

int install(const QString& product, const QUrl& host, const QString& caFile)
{
    Run run(host, caFile);
    if (!run.compare(product))
        return 1;
    UpdateEngine& engine = run.engine;
    const qsizetype files = engine.pPendingFiles().size();
    QElapsedTimer clock;
    double installed = 0;
    // Connected after the stage's own handler, so it sees each answer handled.
    QObject::connect(&engine.sockFile(), &HttpClient::fileReceived, &engine, [&] {
        if (engine.pPendingFiles().isEmpty())
            installed = clock.nsecsElapsed() / 1e9;
    });
    clock.start();
    engine.startInstall();
    QCoreApplication::exec();
    std::printf("install=%.3f summary=%.3f files=%lld failed=%lld\n", installed, clock.nsecsElapsed() / 1e9,
                static_cast<long long>(files), static_cast<long long>(engine.installStage().failures().size()));
    return engine.installStage().failures().isEmpty() && installed > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if ((args.size() == 3 || args.size() == 4) && args[1] == u"scan")
        return scanOnly(args[2], args.size() == 4 ? args[3].toInt() : LocalScan::kHashThreads);
    if (args.size() == 5 && args[1] == u"page")
        return page(args[2], QUrl(args[3]), args[4]);
    if (args.size() == 5 && args[1] == u"install")
        return install(args[2], QUrl(args[3]), args[4]);
    std::fprintf(stderr, "usage: update_bench scan PRODUCT_FOLDER [HASH_THREADS]\n"
                         "       update_bench page PRODUCT_FOLDER DOWNLOAD_HOST_URL CA_FILE\n"
                         "       update_bench install PRODUCT_FOLDER DOWNLOAD_HOST_URL CA_FILE\n");
    return 2;
}
