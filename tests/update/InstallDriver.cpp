// A whole run of the update engine without a window, as a process of its own, for the tests that stop one midway or run one through a proxy.
//
// Usage: update_install_driver DOWNLOAD_HOST_URL CA_FILE PRODUCT_FOLDER [RETRY_PAUSE_MS]
// Compares the product folder with the server's release, installs (with
// that pause before a request without an answer is sent again), and
// writes the library definition. Exits 0 once the Summary page's work is
// done with nothing failed; 1 when the run stops short of Summary (the
// comparison failed, or the install stage stopped); 3 when it reached
// Summary with something not done (a file, a deletion, the library
// definition). Writes the last line page 5 showed to standard output: its
// key, each value after a blank, and its suffix ("wndMain.kDownloadedFiles
// 3", "wndMain.kErrorWritingFile (No space left on device)"), or, when the
// comparison failed, page 4's manifest line ("wndMain.kError Connection
// refused"); then a line for each thing of the run that could not be done,
// its path and a tab before its reason written the same way
// ("/objects/1.obj\twndMain.kErrorWritingFile (Permission denied)").
#include "update/InstallStage.h"
#include "update/TemporaryFolder.h"
#include "update/UpdateEngine.h"
#include "update/WizardReport.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Follows the pages as the wizard would and quits on Summary.
class HeadlessWizard : public WizardReport {
public:
    int page = 4;
    StatusMessage manifestLine;
    StatusMessage line2;

    void showMessage(StatusLabel label, const StatusMessage& message) override
    {
        if (label == StatusLabel::txtLocalScanBodyText2)
            manifestLine = message;
        if (label == StatusLabel::txtInstallBodyText2)
            line2 = message;
    }
    void enableBack(int) override {}
    void enableContinue(int) override {}
    void setPanelCompleted(int, bool) override {}
    void selectPanel(int which) override { page = which; }
    int currentPage() const override { return page; }
    void showWheel(ProgressWheel, bool) override {}
    void setProgress(ProgressBar, int, int) override {}
    void showProgress(ProgressBar, bool) override {}
    void showFailures(const QList<InstallFailure>&) override {}
};

// A message as the output gives it: its key, each value after a blank,
// and its suffix.
std::string written(const StatusMessage& message)
{
    QString text = message.key;
    for (const QString& value : message.values)
        text += u' ' + value;
    return (text + message.suffix).toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "usage: update_install_driver DOWNLOAD_HOST_URL CA_FILE PRODUCT_FOLDER [RETRY_PAUSE_MS]\n");
        return 2;
    }
    const ServerSettings servers{QUrl(args[1]), QUrl(args[1]), args[2]};
    TemporaryFolder temporary;
    HeadlessWizard wizard;
    UpdateEngine engine(wizard, servers, InstallerBuild{}, temporary);
    if (args.size() == 5)
        engine.installStage().setRetryPause(std::chrono::milliseconds(args[4].toInt()));
    LocalScanInputs inputs;
    inputs.productFolder = args[3];
    engine.startLocalScan(inputs);
    // Page 4 ends by completing itself (files to fetch), on Summary (up to
    // date), or with its manifest line telling what failed.
    while (engine.isWorking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (wizard.page == 4) {
        // Page 5 entered whatever page 4's end: the engine starts nothing
        // unless the comparison gave its lists.
        wizard.page = 5;
        engine.startInstall();
        // Until Summary, or the stage stopped: nothing more will happen.
        while (engine.isInstalling())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // An install that never began (no lists to go by) tells what page 4
    // ended with.
    const bool installed = wizard.page != 5 || engine.installStage().hasEnded();
    std::cout << written(installed ? wizard.line2 : wizard.manifestLine) << '\n';
    if (wizard.page != WizardPage::kSummary) {
        for (const InstallFailure& failure : engine.installStage().failures())
            std::cout << failure.path.toStdString() << '\t' << written(failure.reason) << '\n';
        std::cout << std::flush;
        return 1;
    }
    LibrarySettings settings;
    settings.productFolder = args[3];
    engine.buildLibrary(settings);
    for (const InstallFailure& failure : engine.failures())
        std::cout << failure.path.toStdString() << '\t' << written(failure.reason) << '\n';
    std::cout << std::flush;
    return engine.failures().isEmpty() ? 0 : 3;
}
