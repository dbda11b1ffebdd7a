// PageReport: what the update engine reports, shown on the wizard's pages.
#include "PageReport.h"

#include "App.h"
#include "WizardEngine.h"

#include "PageInstall.h"
#include "PageInstallerVersion.h"
#include "PageLocalScan.h"
#include "PageSummary.h"
#include "SpinningWheel.h"
#include "Texts.h"
#include "TickCanvas.h"
#include "wndMain.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

PageReport::PageReport(WizardEngine &wizard)
    : m_wizard(wizard)
{
}

QString PageReport::wording(const StatusMessage &message)
{
    // No key: nothing, or a figure as it stands ("25%").
    if (message.key.isEmpty())
        return message.suffix;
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

void PageReport::setProgress(ProgressBar which, int value, int maximum)
{
    // A progress bar paints a new value at once, while its percentage label
    // paints its new text with the rest of the window, once the event loop
    // runs again; with the thread busy in between (the next file's bytes,
    // an extraction), the screen showed one file's bar beside the file
    // before's percentage. The bar waits for that same paint.
    QProgressBar *shown = bar(which);
    shown->setUpdatesEnabled(false);
    shown->setRange(0, maximum);
    shown->setValue(value);
    shown->setUpdatesEnabled(true);
}

void PageReport::showProgress(ProgressBar which, bool visible)
{
    bar(which)->setVisible(visible);
    label(which == ProgressBar::prgBarFile ? StatusLabel::txtFilePercent : StatusLabel::txtOverallPercent)
        ->setVisible(visible);
}

void PageReport::showFailures(const QList<InstallFailure> &failures)
{
    const PageSummary *page = m_wizard.window().pageSummary();
    QStringList lines;
    for (const InstallFailure &failure : failures)
        lines.append(failure.path + QStringLiteral(": ") + wording(failure.reason));
    page->cnvComplete()->hide();
    page->txtInstallFailures()->setPlainText(lines.join(u'\n'));
    page->txtInstallFailures()->show();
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
    case StatusLabel::txtInstallBodyText1: return window.pageInstall()->txtInstallBodyText1();
    case StatusLabel::txtInstallBodyText2: return window.pageInstall()->txtInstallBodyText2();
    case StatusLabel::txtFilePercent: return window.pageInstall()->txtFilePercent();
    case StatusLabel::txtOverallPercent: return window.pageInstall()->txtOverallPercent();
    case StatusLabel::txtInstallBodyText211: return window.pageSummary()->txtInstallBodyText211();
    case StatusLabel::txtInstallBodyText21: return window.pageSummary()->txtInstallBodyText21();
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
    case ProgressWheel::prgwInstall1: return window.pageInstall()->prgwInstall1();
    }
    return nullptr;
}

QProgressBar *PageReport::bar(ProgressBar bar) const
{
    const PageInstall *page = m_wizard.window().pageInstall();
    return bar == ProgressBar::prgBarFile ? page->prgBarFile() : page->prgBarOverall();
}
