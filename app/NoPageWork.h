// Page work for a build without the update engine: no page does anything.
#ifndef APP_NOPAGEWORK_H
#define APP_NOPAGEWORK_H

#include "PageWork.h"

// Every page with work behaves as a page without it: Back and Continue go
// automatic, so a page that no work completes keeps Continue disabled.
class NoPageWork : public PageWork
{
public:
    void checkInstallerVersion(WizardEngine &wizard) override;
    void enterSettings(WizardEngine &wizard) override;
    void startLocalScan(WizardEngine &wizard) override;
    void startInstall(WizardEngine &wizard) override;
    void buildLibrary(WizardEngine &wizard) override;

private:
    static void buttonsAutomatic(WizardEngine &wizard);
};

#endif // APP_NOPAGEWORK_H
