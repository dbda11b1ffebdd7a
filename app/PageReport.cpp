// PageReport: what the update engine reports, shown on the wizard's pages.
#include "PageReport.h"

#include "App.h"
#include "WizardEngine.h"

#include "PageInstallerVersion.h"
#include "PageLocalScan.h"
#include "SpinningWheel.h"
#include "Texts.h"
#include "wndMain.h"

#include <QLabel>

PageReport::PageReport(WizardEngine &wizard)
    : m_wizard(wizard)
{
}

QString PageReport::wording(const StatusMessage &message)
{
    if (message.key.isEmpty())
        return {};
    // Every key the engine names is in the table (a test checks it); were
    // one missing, the key itself would show rather than nothing.
    const LocalizedText *text = Text::byKey(message.key);
    QString words = App::processParameterizedString(text ? (*text)() : message.key, message.values);
    if (message.done)
        words += QLatin1Char(' ') + Text::wndMain::kDone();
    // The suffix is added after the placeholders are filled: a zip
    // component's message holding "${1}" stays as it came.
    return words + message.suffix;
}

void PageReport::showMessage(StatusLabel which, const StatusMessage &message)
{
    m_wizard.showMessage(label(which), wording(message));
}

void PageReport::enableBack(int mode)
{
    m_wizard.enableBack(mode);
}

void PageReport::enableContinue(int mode)
{
    m_wizard.enableContinue(mode);
}

void PageReport::setPanelCompleted(int page, bool flag)
{
    m_wizard.setPanelCompleted(page, flag);
}

void PageReport::selectPanel(int page)
{
    m_wizard.selectPanel(page);
}

int PageReport::currentPage() const
{
    return m_wizard.currentPage();
}

void PageReport::showWheel(ProgressWheel which, bool visible)
{
    if (SpinningWheel *shown = wheel(which))
        shown->setVisible(visible);
}

QLabel *PageReport::label(StatusLabel label) const
{
    const wndMain &window = m_wizard.window();
    switch (label) {
    case StatusLabel::txtInstallerVersionBodyText1: return window.pageInstallerVersion()->txtInstallerVersionBodyText1();
    case StatusLabel::txtInstallerVersionBodyText2: return window.pageInstallerVersion()->txtInstallerVersionBodyText2();
    case StatusLabel::txtLocalScanBodyText1: return window.pageLocalScan()->txtLocalScanBodyText1();
    case StatusLabel::txtLocalScanBodyText2: return window.pageLocalScan()->txtLocalScanBodyText2();
    case StatusLabel::txtLocalScanBodyText3: return window.pageLocalScan()->txtLocalScanBodyText3();
    case StatusLabel::txtLocalScanBodyText4: return window.pageLocalScan()->txtLocalScanBodyText4();
    }
    return nullptr;
}

SpinningWheel *PageReport::wheel(ProgressWheel wheel) const
{
    const wndMain &window = m_wizard.window();
    switch (wheel) {
    case ProgressWheel::prgwCheckInstaller: return window.pageInstallerVersion()->prgwCheckInstaller();
    case ProgressWheel::prgwLocalScan1: return window.pageLocalScan()->prgwLocalScan1();
    case ProgressWheel::prgwLocalScan2: return window.pageLocalScan()->prgwLocalScan2();
    case ProgressWheel::prgwLocalScan3: return window.pageLocalScan()->prgwLocalScan3();
    }
    return nullptr;
}
