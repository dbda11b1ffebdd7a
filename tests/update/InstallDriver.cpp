// A whole run of the update engine without a window, as a process of its own, for the test that stops one midway.
//
// Usage: update_install_driver DOWNLOAD_HOST_URL CA_FILE PRODUCT_FOLDER
// Compares the product folder with the server's release, installs, and
// writes the library definition; exits 0 once the Summary page's work is
// done, 1 when the run stops short. Writes the Install page's last second
// line to standard output: its key, each value after a blank, and its
// suffix ("wndMain.kDownloadedFiles 3", "wndMain.kErrorWritingFile (No
// space left on device)"); then a line for each file the install stage
// could not delete or put in place, its path and a tab before its reason
// written the same way ("/objects/1.obj\twndMain.kErrorWritingFile
// (Permission denied)").
#include "update/InstallStage.h"
#include "update/TemporaryFolder.h"
#include "update/UpdateEngine.h"
#include "update/WizardReport.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Follows the pages as the wizard would and quits on Summary.
class HeadlessWizard : public WizardReport {
public:
    int page = 4;
    StatusMessage line2;

    void showMessage(StatusLabel label, const StatusMessage& message) override
    {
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
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: update_install_driver DOWNLOAD_HOST_URL CA_FILE PRODUCT_FOLDER\n");
        return 2;
    }
    const ServerSettings servers{QUrl(args[1]), QUrl(args[1]), args[2]};
    TemporaryFolder temporary;
    HeadlessWizard wizard;
    UpdateEngine engine(wizard, servers, InstallerBuild{}, temporary);
    LocalScanInputs inputs;
    inputs.productFolder = args[3];
    engine.startLocalScan(inputs);
    // Page 4 ends by completing itself (files to fetch) or on Summary.
    while (engine.isWorking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (wizard.page == 4) {
        wizard.page = 5;
        engine.startInstall();
        // Until Summary, or the stage stopped: nothing more will happen.
        while (engine.isInstalling())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::cout << written(wizard.line2) << '\n';
    for (const InstallFailure& failure : engine.installStage().failures())
        std::cout << failure.path.toStdString() << '\t' << written(failure.reason) << '\n';
    std::cout << std::flush;
    if (wizard.page != WizardPage::kSummary)
        return 1;
    LibrarySettings settings;
    settings.productFolder = args[3];
    engine.buildLibrary(settings);
    return 0;
}
