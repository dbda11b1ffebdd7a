// PageReport: what the update engine reports, shown on the wizard's pages.
#ifndef APP_PAGEREPORT_H
#define APP_PAGEREPORT_H

#include "WizardReport.h"

class QLabel;
class QProgressBar;
class SpinningWheel;
class WizardEngine;

// The update engine's seam to the window: the five wizard operations go to
// the page engine; a status message's key is looked up in the table of
// localized texts (Texts.h) in the user's language, its values filled by
// App::processParameterizedString, then the blank and "Done" and the
// literal suffix are added, and the whole goes to the label the message
// names; a wheel, a bar and its percentage are shown or hidden by their
// names on the page, and a bar's new value is painted together with its
// percentage's new text, never ahead of it; a run's failures go to the
// Summary page's list. It
// decides nothing. User-interface thread; borrows the wizard for its lifetime.
class PageReport : public WizardReport
{
public:
    explicit PageReport(WizardEngine &wizard);

    void showMessage(StatusLabel label, const StatusMessage &message) override;
    void enableBack(int mode) override;
    void enableContinue(int mode) override;
    void setPanelCompleted(int page, bool flag) override;
    void selectPanel(int page) override;
    int currentPage() const override;
    void showWheel(ProgressWheel wheel, bool visible) override;
    void setProgress(ProgressBar bar, int value, int maximum) override;
    void showProgress(ProgressBar bar, bool visible) override;
    void showFailures(const QList<InstallFailure> &failures) override;

    // The words of a message in the user's language, as the label shows them.
    static QString wording(const StatusMessage &message);

    QLabel *label(StatusLabel label) const;
    SpinningWheel *wheel(ProgressWheel wheel) const;
    QProgressBar *bar(ProgressBar bar) const;

private:
    WizardEngine &m_wizard;
};

#endif // APP_PAGEREPORT_H
