// Page work for a build without the update engine.
#ifndef APP_NOPAGEWORK_H
#define APP_NOPAGEWORK_H

#include "PageWork.h"

// There is no server to ask: the Installer Version page says the version
// could not be checked and lets the user go on, as a failed check does, so
// the Settings page can be reached. Every later page with work behaves as a
// page without it: Back and Continue go automatic, so Continue stays
// disabled on the comparison page.
class NoPageWork : public PageWork
{
public:
    void checkInstallerVersion(WizardEngine &wizard) override;
    void startLocalScan(WizardEngine &wizard) override;
    void startInstall(WizardEngine &wizard) override;
    void buildLibrary(WizardEngine &wizard) override;

private:
    static void buttonsAutomatic(WizardEngine &wizard);
};

#endif // APP_NOPAGEWORK_H
