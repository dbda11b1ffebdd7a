// Page work that fills the pages with sample texts, for judging their look and whether every text fits.
#ifndef TESTS_APP_SAMPLEPAGEWORK_H
#define TESTS_APP_SAMPLEPAGEWORK_H

#include "PageReport.h"
#include "PageWork.h"
#include "WizardEngine.h"

#include "PageInstall.h"
#include "PageSummary.h"
#include "SpinningWheel.h"
#include "Texts.h"
#include "TickCanvas.h"
#include "wndMain.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

// Fills the pages with work with the longest texts they show, through the
// report the update engine uses: a check in progress that found a newer
// installer, a comparison that found work to do (or, with manifestError, a
// manifest that failed with the longest suffix), downloads under way (or,
// with installStopped, stopped since the library folder changed), and (with
// installFailures) a Summary page that lists what a run could not do.
class SamplePageWork : public PageWork
{
public:
    bool manifestError = false;
    bool installStopped = false;
    bool installFailures = false;

    // A long library folder, as the install's messages name it.
    static QString productFolder()
    {
        return QStringLiteral("/home/pilot/Simulators/Laminar Research/X-Plane 12 Early Access/Custom Scenery/"
                              "Quillmandrel");
    }

    void checkInstallerVersion(WizardEngine &wizard) override
    {
        PageReport report(wizard);
        report.showWheel(ProgressWheel::prgwCheckInstaller, true);
        report.showMessage(StatusLabel::txtInstallerVersionBodyText1,
                           StatusMessage::text(MessageKey::kCheckingInstallerVersion));
        report.showMessage(StatusLabel::txtInstallerVersionBodyText2,
                           StatusMessage::text(MessageKey::kNewInstallerAvailable));
        buttonsAutomatic(wizard);
    }

    void startLocalScan(WizardEngine &wizard) override
    {
        PageReport report(wizard);
        report.showMessage(StatusLabel::txtLocalScanBodyText1,
                           StatusMessage::completed(MessageKey::kCollectingLocalFileInformation));
        if (manifestError) {
            // The longest suffix there is: the zip component's message.
            report.showMessage(StatusLabel::txtLocalScanBodyText2,
                               StatusMessage::withSuffix(MessageKey::kErrorManifest,
                                                         QStringLiteral(" (1) Mac meta data is damaged: "
                                                                        "Compressed stream overflow")));
            report.showWheel(ProgressWheel::prgwLocalScan3, false);
            report.showMessage(StatusLabel::txtLocalScanBodyText3, StatusMessage::empty());
            report.showMessage(StatusLabel::txtLocalScanBodyText4, StatusMessage::empty());
            wizard.enableBack(0);
            wizard.enableContinue(0);
            return;
        }
        report.showMessage(StatusLabel::txtLocalScanBodyText2,
                           StatusMessage::completed(MessageKey::kDownloadingManifest));
        report.showMessage(StatusLabel::txtLocalScanBodyText3,
                           StatusMessage::completed(MessageKey::kComparingLocalToRemote));
        report.showWheel(ProgressWheel::prgwLocalScan3, true);
        report.showMessage(StatusLabel::txtLocalScanBodyText4,
                           StatusMessage::text(MessageKey::kInstallOutOfDate, {"1284", "23517"}));
        // Shown as a run shows it, with Install enabled; the next entry fills
        // it again.
        report.setPanelCompleted(report.currentPage(), true);
        buttonsAutomatic(wizard);
        report.setPanelCompleted(report.currentPage(), false);
    }

    // The install stage's controls, set as its work will set them.
    void startInstall(WizardEngine &wizard) override
    {
        PageInstall *page = wizard.window().pageInstall();
        wizard.showMessage(page->txtInstallBodyText1(), Text::wndMain::kDeletedFiles() + u' ' + Text::wndMain::kDone(),
                           {QStringLiteral("1284")});
        page->prgwInstall1()->show();
        wizard.showMessage(page->txtInstallBodyText2(), Text::wndMain::kDownloadingFiles(),
                           {QStringLiteral("/objects/aircraft/jets/heavy/b767-300er/textures/b767-300er_LIT.png"),
                            QStringLiteral("7055"), QStringLiteral("23517")});
        // The widest percentage there is, and an ordinary one.
        page->prgBarFile()->setMaximum(2048);
        page->prgBarFile()->setValue(2048);
        page->prgBarFile()->show();
        page->txtFilePercent()->setText(QStringLiteral("100%"));
        page->prgBarOverall()->setMaximum(23517);
        page->prgBarOverall()->setValue(7054);
        page->prgBarOverall()->show();
        page->txtOverallPercent()->setText(QStringLiteral("30%"));
        if (installStopped) {
            PageReport(wizard).showMessage(StatusLabel::txtInstallBodyText2,
                                           StatusMessage::text(MessageKey::kErrorLibraryFolderChanged,
                                                               {productFolder()}));
            wizard.enableBack(0);
            wizard.enableContinue(0);
            return;
        }
        buttonsAutomatic(wizard);
    }

    void buildLibrary(WizardEngine &wizard) override
    {
        PageReport report(wizard);
        PageSummary *page = wizard.window().pageSummary();
        if (!installFailures) {
            // As the form leaves it.
            page->cnvComplete()->show();
            page->txtInstallFailures()->hide();
            page->txtInstallBodyText211()->setText(Text::wndMain::kInstallComplete1());
            page->txtInstallBodyText21()->setText(Text::wndMain::kInstallComplete2());
            return;
        }
        report.showMessage(StatusLabel::txtInstallBodyText211, StatusMessage::text(MessageKey::kInstallIncomplete1));
        report.showMessage(StatusLabel::txtInstallBodyText21,
                           StatusMessage::text(MessageKey::kInstallIncomplete2, {QStringLiteral("23517")}));
        const QString texture = QStringLiteral("/objects/aircraft/jets/heavy/b767-300er/textures/b767-300er_LIT.png");
        report.showFailures({
            {texture, StatusMessage::text(MessageKey::kErrorHTTP, {QStringLiteral("404")})},
            {QStringLiteral("/objects/port/crane.obj"),
             StatusMessage::text(MessageKey::kExtractionFailed,
                                 {QStringLiteral("crane.obj"),
                                  QStringLiteral("The archive's member is a symbolic link, not a file")})},
            {QStringLiteral("/objects/town/house.obj"),
             StatusMessage::text(MessageKey::kError, {QStringLiteral("Connection refused")})},
            {QStringLiteral("/objects/town/old.obj"), StatusMessage::withSuffix(MessageKey::kErrorDeletingFile,
                                                                                QStringLiteral(" (Permission denied)"))},
            {QStringLiteral("/library.txt"), StatusMessage::text(MessageKey::kErrorLibraryFolderChanged, {productFolder()})},
        });
    }

private:
    static void buttonsAutomatic(WizardEngine &wizard)
    {
        wizard.enableBack(-1);
        wizard.enableContinue(-1);
    }
};

#endif // TESTS_APP_SAMPLEPAGEWORK_H
