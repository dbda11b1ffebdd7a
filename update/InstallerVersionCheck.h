// InstallerVersionCheck: the Installer Version page's work: is a newer installer published?
#ifndef UPDATE_INSTALLERVERSIONCHECK_H
#define UPDATE_INSTALLERVERSIONCHECK_H

#include "update/ServerSettings.h"
#include "update/UpdateInputs.h"

#include <QObject>

class HttpClient;
class WizardReport;

// Asks the web host for the newest published installer's version text and
// orders it against the installer's own (as loose versions). A newer one
// keeps the page uncompleted, so Continue stays disabled; an equal or older
// one, another status, or a request that fails (no connection, a certificate
// that does not validate) completes the page shown when the answer arrives:
// the check's own page, or one before it that the user went back to (which
// was completed already; the check's page then stays uncompleted, and
// entering it again checks again). A failed check never blocks the wizard,
// and nothing is retried.
//
// Only the latest request is answered: entering the page again drops the
// request still in flight, and an answer never completes a page after the
// check's own, which only that answer lets the user reach.
// User-interface thread.
class InstallerVersionCheck : public QObject {
    Q_OBJECT
public:
    // The largest version text accepted; a longer body counts as a failed check.
    static constexpr qint64 kMaxVersionText = 64 * 1024;

    // sockVersion is borrowed; its answers come here.
    InstallerVersionCheck(WizardReport& wizard, HttpClient& sockVersion, const ServerSettings& servers,
                          const InstallerBuild& build, QObject* parent = nullptr);

    // The page's work on entering it uncompleted: sends the request, after
    // dropping one still in flight from an earlier visit, whose answer would
    // come late and might find another page shown.
    void start();

    // "/versioninfo/installerversion.txt" on the web host for a final
    // build, "/versioninfo/installerdevversion.txt" for any other stage.
    QUrl address() const;

private:
    void sockVersion_PageReceived(const QUrl& address, int status, const QByteArray& body);
    void sockVersion_Error(const QString& reason);
    // Whether the page shown may take the answer: the check's own, or one
    // before it.
    bool answersPageShown() const;

    WizardReport& m_wizard;
    HttpClient& m_sockVersion;
    ServerSettings m_servers;
    InstallerBuild m_build;
    int m_page = -1; // the page the check was started on
};

#endif // UPDATE_INSTALLERVERSIONCHECK_H
