// Page work for a build without the update engine: no page does anything.
#include "NoPageWork.h"

#include "WizardEngine.h"

void NoPageWork::buttonsAutomatic(WizardEngine &wizard)
{
    wizard.enableBack(-1);
    wizard.enableContinue(-1);
}

void NoPageWork::checkInstallerVersion(WizardEngine &wizard)
{
    buttonsAutomatic(wizard);
}

void NoPageWork::enterSettings(WizardEngine &wizard)
{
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

void NoPageWork::buildLibrary(WizardEngine &)
{
}
