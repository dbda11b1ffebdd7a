// WizardReport: what the update engine tells the wizard: the five wizard operations, the pages' status lines, wheels and bars, and what a run could not do.
#ifndef UPDATE_WIZARDREPORT_H
#define UPDATE_WIZARDREPORT_H

#include "update/StatusMessage.h"

#include <QList>
#include <QString>

// The pages' status labels, by their names in the main window's form.
enum class StatusLabel {
    txtInstallerVersionBodyText1,
    txtInstallerVersionBodyText2,
    txtLocalScanBodyText1,
    txtLocalScanBodyText2,
    txtLocalScanBodyText3,
    txtLocalScanBodyText4,
    txtInstallBodyText1,
    txtInstallBodyText2,
    txtFilePercent,
    txtOverallPercent,
    txtInstallBodyText211, // the Summary page's title line
    txtInstallBodyText21,  // the Summary page's text
};

// The pages' progress wheels, by their names in the form.
enum class ProgressWheel {
    prgwCheckInstaller,
    prgwLocalScan1,
    prgwLocalScan2,
    prgwLocalScan3,
    prgwInstall1,
};

// The Install page's two progress bars, by their names in the form; each
// has its percentage label (txtFilePercent, txtOverallPercent).
enum class ProgressBar {
    prgBarFile,
    prgBarOverall,
};

// Something a run could not do: the manifest path of the file and why, as
// the message that was shown for it.
struct InstallFailure {
    QString path;
    StatusMessage reason;

    bool operator==(const InstallFailure&) const = default;
};

// Wizard page numbers the engine moves to.
namespace WizardPage {
inline constexpr int kLocalScan = 4;
inline constexpr int kInstall = 5;
inline constexpr int kSummary = 6;
} // namespace WizardPage

// The seam between the update engine and the window. The wizard implements
// it over its page engine and controls (app/); the engine calls it on the
// user-interface thread only, and its tests implement it without a window.
//
// Modes of enableBack and enableContinue: negative automatic, 1 enabled, any
// other value disabled. A caller that selects a page and then sets the buttons
// selects first.
class WizardReport {
public:
    virtual ~WizardReport() = default;

    // The wizard's five operations.
    virtual void showMessage(StatusLabel label, const StatusMessage& message) = 0;
    virtual void enableBack(int mode) = 0;
    virtual void enableContinue(int mode) = 0;
    virtual void setPanelCompleted(int page, bool flag) = 0;
    virtual void selectPanel(int page) = 0;

    // The page shown now (the page panel's value): an answer completes the
    // page that is shown when it arrives.
    virtual int currentPage() const = 0;
    virtual void showWheel(ProgressWheel wheel, bool visible) = 0;

    // The bar's value of its maximum; a maximum of 0 shows a bar whose
    // amount is not known (busy).
    virtual void setProgress(ProgressBar bar, int value, int maximum) = 0;
    // Shows or hides the bar together with its percentage label.
    virtual void showProgress(ProgressBar bar, bool visible) = 0;
    // The Summary page after a run that could not do everything: the
    // completion tick is hidden and the failures are listed, one a line: the
    // path, a colon and a blank, and the reason worded as showMessage words
    // it. Called at most once per run, and never when nothing failed.
    virtual void showFailures(const QList<InstallFailure>& failures) = 0;
};

#endif // UPDATE_WIZARDREPORT_H
