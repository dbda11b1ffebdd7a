// The main window's page engine: pages, stage column, Back and Continue.
#ifndef APP_WIZARDENGINE_H
#define APP_WIZARDENGINE_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class App;
class PageWork;
class QLabel;
class SettingsPage;
class wndConfirmLicense;
class wndMain;

// Shows a page, keeps the stage column and the page title in step, decides
// what Back and Continue do and when they are enabled, records which pages
// are completed, and starts a page's work when a page that is not completed
// is entered: the Settings page's own (SettingsPage), every other page's
// through PageWork. Pages are recognised by their stage titles, compared
// with the localized stage texts; numbers serve only to move.
//
// Modes of enableBack and enableContinue: negative is automatic, 1 enabled,
// any other value disabled. A caller that selects a page and then sets the
// buttons selects first. User-interface thread only.
class WizardEngine : public QObject
{
    Q_OBJECT
public:
    WizardEngine(App &app, wndMain &window, PageWork &work);
    ~WizardEngine() override;

    // The main window's open handler: User-Agent, pre-release warning,
    // completion flags, page 0, preferences and the X-Plane folder.
    void Event_Open();

    void selectPanel(int page);
    void setPanelCompleted(int page, bool flag);
    void enableBack(int mode);
    void enableContinue(int mode);
    // Sets the label's text to the text with its placeholders filled from
    // values; an empty text empties the label.
    void showMessage(QLabel *label, const QString &text = {}, const QStringList &values = {});

    void continueClicked();
    void backClicked();
    // The user agreed to the licence on the sheet.
    void licenseConfirmed();

    // The page shown: the current page of ppnlMain.
    int currentPage() const;
    const QList<bool> &pPanelCompleted() const { return m_panelCompleted; }
    // "Quillmandrel Installer <version> <platform>", for every web request.
    const QString &userAgent() const { return m_userAgent; }
    // The application object: version, platform, preferences, X-Plane
    // folder and product folder (the way the page work reaches them).
    App &app() const { return m_app; }
    wndMain &window() const { return m_window; }
    SettingsPage &settingsPage() const { return *m_settings; }
    // The licence sheet while it is open, otherwise null.
    wndConfirmLicense *licenseSheet() const;

private:
    void btnContinue_Action();
    void btnBack_Action();
    void btnPaypal_Action();
    void btnViewLicense_Action();
    void cnvHeader_MouseDown();
    void showLicenseSheet();
    QString stageTitle(int page) const;

    App &m_app;
    wndMain &m_window;
    PageWork &m_work;
    std::unique_ptr<SettingsPage> m_settings;
    QList<bool> m_panelCompleted;
    QString m_userAgent;
    QPointer<wndConfirmLicense> m_sheet;
};

#endif // APP_WIZARDENGINE_H
