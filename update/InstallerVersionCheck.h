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
// that does not validate) completes the page shown when the answer arrives.
// A failed check never blocks the wizard, and nothing is retried.
// User-interface thread.
class InstallerVersionCheck : public QObject {
    Q_OBJECT
public:
    // The largest version text accepted; a longer body counts as a failed check.
    static constexpr qint64 kMaxVersionText = 64 * 1024;

    // sockVersion is borrowed; its answers come here.
    InstallerVersionCheck(WizardReport& wizard, HttpClient& sockVersion, const ServerSettings& servers,
                          const InstallerBuild& build, QObject* parent = nullptr);

    // The page's work on entering it uncompleted: sends the request. An
    // earlier request still in flight is left to finish; its answer is
    // handled like any other.
    void start();

    // "/versioninfo/installerversion.txt" on the web host for a final
    // build, "/versioninfo/installerdevversion.txt" for any other stage.
    QUrl address() const;

private:
    void sockVersion_PageReceived(const QUrl& address, int status, const QByteArray& body);
    void sockVersion_Error(const QString& reason);

    WizardReport& m_wizard;
    HttpClient& m_sockVersion;
    ServerSettings m_servers;
    InstallerBuild m_build;
};

#endif // UPDATE_INSTALLERVERSIONCHECK_H
