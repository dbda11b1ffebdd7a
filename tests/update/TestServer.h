// The tests' HTTPS server (scripts/test-server) and its proxy as the tests see them, and a site of their own on it; no test framework.
#ifndef TESTS_UPDATE_TESTSERVER_H
#define TESTS_UPDATE_TESTSERVER_H

#include "update/HttpProxy.h"
#include "update/ServerSettings.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace UpdateTest {

// The nginx that the CTest fixture update_server started.
class TestServer {
public:
    // None when no server runs (a test run outside CTest).
    static const TestServer* find();

    QString state;
    QString root;   // the served tree
    QString caFile; // the test CA
    int port = 0;
    int untrustedPort = 0;
    int closedPort = 0;
    // The proxies beside the server (scripts/connect-proxy): any client;
    // one that asks for an account's user name and password with Basic;
    // one that asks for them with NTLM; NTLM refusing every try, closing
    // after each refusal; NTLM and Basic both offered, every try refused;
    // Digest; an answer to CONNECT whose header never ends; a SOCKS 5 proxy
    // without authentication and one that asks for an account's user name
    // and password; and one that lets the first tunnel to each host
    // through and refuses the later ones (502 for a host named "gone-...").
    int proxyPort = 0;
    int authProxyPort = 0;
    int ntlmProxyPort = 0;
    int ntlmCloseProxyPort = 0;
    int ntlmBasicProxyPort = 0;
    int digestProxyPort = 0;
    int endlessProxyPort = 0;
    int socksProxyPort = 0;
    int socksAuthProxyPort = 0;
    int onceProxyPort = 0;
    // The first account; its password holds "@", ":" and "/".
    QString proxyUser;
    QString proxyPassword;
    // Every account, by user name: the first, and those whose user names
    // or passwords hold letters beyond ASCII ("ivan", "josé") and "/", "#"
    // and "?" ("alice"). Never shown: a test names its rows instead.
    QMap<QString, QString> proxyAccounts;
    // The server's certificate and key, for a server of a test's own that the
    // test CA vouches for.
    QString certificateFile;
    QString keyFile;

    QString accessLog() const;
    // One line for each CONNECT a proxy was asked for: "PROXY-PORT CONNECT
    // HOST:PORT STATUS", after "PROXY-PORT OFFER HOST:PORT KIND" when it
    // carried credentials ("basic", "digest", "ntlm-negotiate",
    // "ntlm-authenticate"; for SOCKS 5 "PROXY-PORT OFFER - password");
    // and "PROXY-PORT ENDLESS HOST:PORT BYTES" once a client has left the
    // endless header.
    QStringList proxyLog() const;
};

// A folder of the served tree for one test, with the settings that point
// the engine at it; removed with the object.
class Site {
public:
    explicit Site(const TestServer& server);

    const QString& path() const { return m_path; }
    // Both hosts on the test server, below this site.
    ServerSettings settings() const { return settingsOn(m_server.port); }
    // The same site behind a certificate the test CA did not sign.
    ServerSettings untrustedSettings() const { return settingsOn(m_server.untrustedPort); }
    // A server that is down.
    ServerSettings closedSettings() const { return settingsOn(m_server.closedPort); }
    // The same site under a name that resolves nowhere but through the
    // test server's proxy (kProxiedHost).
    ServerSettings proxiedSettings() const { return settingsOn(m_server.port, kProxiedHost); }

    static constexpr const char* kProxiedHost = "quillmandrel.invalid";

    // Writes bytes to relative below the site, making the folders on the way;
    // the file's path.
    QString write(const QString& relative, const QByteArray& bytes) const;
    // The server's access-log lines of requests for this site.
    QStringList requests() const;

private:
    ServerSettings settingsOn(int port, const char* host = "127.0.0.1") const;

    const TestServer& m_server;
    QTemporaryDir m_dir;
    QString m_path;
};

// The variables that name a proxy, as curl and Qt's network access read them.
inline constexpr const char* kProxyVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                                                  "all_proxy",   "ALL_PROXY",   "no_proxy",   "NO_PROXY"};
// Unsets every one of them: the tests choose their proxies, none unless a
// test names one. The processes they start inherit this.
void unsetProxyVariables();

// How a connection is made, as tests compare it: "direct"; "http HOST:PORT"
// or "socks5 HOST:PORT", with "USER:PASSWORD@" before the host when they
// are given (as they are, not encoded); "unusable KIND HOST:PORT VARIABLE";
// "unreadable VARIABLE" (an empty variable: the system's settings).
QString describe(const HttpProxy::Route& route);

// Runs scripts/make-server-tree library out [arguments]: empty when it
// succeeded, otherwise what went wrong.
QString runMakeServerTree(const QString& library, const QString& out, const QStringList& arguments = {});

} // namespace UpdateTest

#endif // TESTS_UPDATE_TESTSERVER_H
