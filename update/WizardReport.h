// WizardReport: what the update engine tells the wizard: the five wizard operations and the pages' status lines and wheels.
#ifndef UPDATE_WIZARDREPORT_H
#define UPDATE_WIZARDREPORT_H

#include "update/StatusMessage.h"

// The pages' status labels, by their names in the main window's form.
enum class StatusLabel {
    txtInstallerVersionBodyText1,
    txtInstallerVersionBodyText2,
    txtLocalScanBodyText1,
    txtLocalScanBodyText2,
    txtLocalScanBodyText3,
    txtLocalScanBodyText4,
};

// The pages' progress wheels, by their names in the form.
enum class ProgressWheel {
    prgwCheckInstaller,
    prgwLocalScan1,
    prgwLocalScan2,
    prgwLocalScan3,
};

// Wizard page numbers the engine moves to.
namespace WizardPage {
inline constexpr int kSummary = 6;
}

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
};

#endif // UPDATE_WIZARDREPORT_H
