// Page work for a build without the update engine.
#include "NoPageWork.h"

#include "WizardEngine.h"

#include "PageInstallerVersion.h"
#include "Texts.h"
#include "wndMain.h"

void NoPageWork::buttonsAutomatic(WizardEngine &wizard)
{
    // Both buttons get -1, the mode that NoPageWork.h calls automatic.
    wizard.enableBack(-1);
    wizard.enableContinue(-1);
}

void NoPageWork::checkInstallerVersion(WizardEngine &wizard)
{
    wizard.showMessage(wizard.window().pageInstallerVersion()->txtInstallerVersionBodyText2(),
                       Text::wndMain::kCouldntCheckInstallerVersion());
    // Marking the page completed means the engine will not start this work again when the page is
    // re-entered.
    wizard.setPanelCompleted(wizard.currentPage(), true);
    buttonsAutomatic(wizard);
}

void NoPageWork::startLocalScan(WizardEngine &wizard)
{
    buttonsAutomatic(wizard);
}

void NoPageWork::startInstall(WizardEngine &wizard)
{
    buttonsAutomatic(wizard);
}

// There is no library to build, and the buttons stay as the caller who selected the Summary page
// set them.
void NoPageWork::buildLibrary(WizardEngine &)
{
}
