// InstallerVersionCheck: the Installer Version page's work: is a newer installer published?
#include "update/InstallerVersionCheck.h"

#include "update/HttpClient.h"
#include "update/WizardReport.h"

#include "manifest/LooseVersion.h"

InstallerVersionCheck::InstallerVersionCheck(WizardReport& wizard, HttpClient& sockVersion,
                                             const ServerSettings& servers, const InstallerBuild& build,
                                             QObject* parent)
    : QObject(parent)
    , m_wizard(wizard)
    , m_sockVersion(sockVersion)
    , m_servers(servers)
    , m_build(build)
{
    // Pages and errors from the borrowed client both come back through these two slots, and either
    // one ends the check of a visit.
    m_sockVersion.setMaximumBodySize(kMaxVersionText);
    connect(&m_sockVersion, &HttpClient::pageReceived, this, &InstallerVersionCheck::sockVersion_PageReceived);
    connect(&m_sockVersion, &HttpClient::error, this, &InstallerVersionCheck::sockVersion_Error);
}

QUrl InstallerVersionCheck::address() const
{
    // The host and the stage come from the copies taken at construction, so later changes to the
    // caller's settings do not move the address.
    return ServerSettings::address(m_servers.webHost, m_build.finalStage ? u"/versioninfo/installerversion.txt"
                                                                         : u"/versioninfo/installerdevversion.txt");
}

void InstallerVersionCheck::start()
{
    m_sockVersion.cancel();
    // Recorded before the request goes out, so every answer is measured against the page the check
    // started on.
    m_page = m_wizard.currentPage();
    m_wizard.enableBack(0);
    m_wizard.enableContinue(0);
    m_wizard.showWheel(ProgressWheel::prgwCheckInstaller, true);
    m_wizard.showMessage(StatusLabel::txtInstallerVersionBodyText1,
                         StatusMessage::text(MessageKey::kCheckingInstallerVersion));
    // The second line is emptied so that the verdict of an earlier visit does not stay on screen
    // while the new check runs.
    m_wizard.showMessage(StatusLabel::txtInstallerVersionBodyText2, StatusMessage::empty());
    m_sockVersion.get(address());
    // Back works again at once; Continue waits for an answer.
    m_wizard.enableBack(-1);
}

bool InstallerVersionCheck::answersPageShown() const
{
    // Pages are compared by index. With the check started on page 3, an answer that arrives while
    // page 2 or 3 is shown is taken, and one that arrives while page 4 is shown is dropped.
    return m_wizard.currentPage() <= m_page;
}

void InstallerVersionCheck::sockVersion_PageReceived(const QUrl&, int status, const QByteArray& body)
{
    if (!answersPageShown())
        return;
    m_wizard.showWheel(ProgressWheel::prgwCheckInstaller, false);
    m_wizard.showMessage(StatusLabel::txtInstallerVersionBodyText1,
                         StatusMessage::completed(MessageKey::kCheckingInstallerVersion));
    // Only status 200 is read as a version; any other status falls through to the "couldn't check"
    // line and still completes the page.
    if (status == 200) {
        // The body's bytes as they are, one character each: no text
        // encoding is applied, and only ASCII digits and letters count.
        const LooseVersion published(QString::fromLatin1(body));
        const LooseVersion own(m_build.shortVersion);
        // A published version that orders above the installer's own returns early, so the page
        // stays uncompleted; an equal or lower one falls through to complete it.
        if (own.Operator_Compare(published) < 0) {
            m_wizard.showMessage(StatusLabel::txtInstallerVersionBodyText2,
                                 StatusMessage::text(MessageKey::kNewInstallerAvailable));
            return;
        }
        m_wizard.showMessage(StatusLabel::txtInstallerVersionBodyText2,
                             StatusMessage::text(MessageKey::kInstallerVersionUpToDate));
    } else {
        m_wizard.showMessage(StatusLabel::txtInstallerVersionBodyText2,
                             StatusMessage::text(MessageKey::kCouldntCheckInstallerVersion));
    }
    // The page shown now is the one completed, which is an earlier page when the user went back.
    m_wizard.setPanelCompleted(m_wizard.currentPage(), true);
    m_wizard.enableContinue(-1);
}

void InstallerVersionCheck::sockVersion_Error(const QString&)
{
    if (!answersPageShown())
        return;
    // The wheel and the first line stay as they are.
    m_wizard.showMessage(StatusLabel::txtInstallerVersionBodyText2,
                         StatusMessage::text(MessageKey::kCouldntCheckInstallerVersion));
    m_wizard.setPanelCompleted(m_wizard.currentPage(), true);
    m_wizard.enableContinue(-1);
}
