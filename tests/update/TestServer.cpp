// The tests' HTTPS server (scripts/test-server) and its proxy as the tests see them, and a site of their own on it; no test framework.
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <optional>

namespace UpdateTest {

// Reads the server's description once, on first call, from the folder named in the handle file;
// every later call returns a pointer to that same object, or null when the handle could not be
// opened or no port was written.
const TestServer* TestServer::find()
{
    // A function-local static is initialised only once, so a null result is kept too: a server
    // that starts after the first call is never seen.
    static const std::optional<TestServer> server = []() -> std::optional<TestServer> {
        QFile handle(QStringLiteral(QMD_TEST_SERVER_HANDLE));
        if (!handle.open(QIODevice::ReadOnly))
            return std::nullopt;
        TestServer found;
        found.state = QString::fromUtf8(handle.readAll().trimmed());
        found.root = found.state + QStringLiteral("/root");
        found.caFile = found.state + QStringLiteral("/ca.pem");
        auto number = [&](const char* name) {
            QFile file(found.state + u'/' + QLatin1String(name));
            // A missing or unreadable file gives 0, and so does text that is not a number, since
            // toInt returns 0 when parsing fails.
            return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
        };
        found.port = number("port");
        found.untrustedPort = number("untrusted-port");
        found.closedPort = number("closed-port");
        found.proxyPort = number("proxy-port");
        found.authProxyPort = number("auth-proxy-port");
        found.ntlmProxyPort = number("ntlm-proxy-port");
        found.ntlmCloseProxyPort = number("ntlm-close-proxy-port");
        found.ntlmBasicProxyPort = number("ntlm-basic-proxy-port");
        found.digestProxyPort = number("digest-proxy-port");
        found.endlessProxyPort = number("endless-proxy-port");
        found.socksProxyPort = number("socks-proxy-port");
        found.socksAuthProxyPort = number("socks-auth-proxy-port");
        found.onceProxyPort = number("once-proxy-port");
        QFile credentials(found.state + QStringLiteral("/proxy-credentials"));
        if (credentials.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(credentials.readAll().trimmed());
            // The split is at the first colon only, so "user:pa:ss" gives user "user" and password
            // "pa:ss".
            found.proxyUser = text.section(u':', 0, 0);
            found.proxyPassword = text.section(u':', 1);
        }
        QFile accounts(found.state + QStringLiteral("/proxy-accounts"));
        if (accounts.open(QIODevice::ReadOnly)) {
            // Each non-empty line is split like the credentials above: name before the first
            // colon, password after it.
            for (const QString& line : QString::fromUtf8(accounts.readAll()).split(u'\n', Qt::SkipEmptyParts))
                found.proxyAccounts.insert(line.section(u':', 0, 0), line.section(u':', 1));
        }
        found.certificateFile = found.state + QStringLiteral("/server.pem");
        found.keyFile = found.state + QStringLiteral("/server-key.pem");
        // Only the main port decides whether a server counts as found; any of the other ports may
        // stay 0.
        if (found.port == 0)
            return std::nullopt;
        return found;
    }();
    // The pointer refers into the static, so it stays valid for the rest of the process.
    return server ? &*server : nullptr;
}

QString TestServer::accessLog() const
{
    QFile file(state + QStringLiteral("/access.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList TestServer::proxyLog() const
{
    QFile file(state + QStringLiteral("/proxy.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// m_path is read from m_dir, so m_dir must be declared before m_path in the class, or m_path would
// be taken from an unbuilt member.
Site::Site(const TestServer& server)
    : m_server(server)
    , m_dir(server.root + QStringLiteral("/site-XXXXXX"))
    , m_path(m_dir.path())
{
}

// Missing parent folders are made first; the path is returned even when the open fails, so a
// caller gets no sign of a failed write.
QString Site::write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = m_path + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

QStringList Site::requests() const
{
    // Keeping only lines holding "/<site folder>/" leaves out requests to other sites on the same
    // server; a site in "site-ab12Cd" keeps a line for "/site-ab12Cd/manifest".
    const QString marker = u'/' + QFileInfo(m_path).fileName() + u'/';
    QStringList lines;
    for (const QString& line : m_server.accessLog().split(u'\n')) {
        if (line.contains(marker))
            lines.append(line);
    }
    return lines;
}

// The site folder's name becomes the URL path, the same address fills both address fields, and the
// server's CA file goes with them.
ServerSettings Site::settingsOn(int port, const char* host) const
{
    const QUrl address(
        QStringLiteral("https://%1:%2/%3").arg(QLatin1String(host)).arg(port).arg(QFileInfo(m_path).fileName()));
    return ServerSettings{address, address, m_server.caFile};
}

void unsetProxyVariables()
{
    for (const char* name : kProxyVariables)
        qunsetenv(name);
}

// Gives a one-line text for a route: for an unusable one its variable, plus kind, host and port
// when a kind is set; otherwise "direct", or type, optional "user:password@", host and port, such
// as "http u:p@proxy:3128".
QString describe(const HttpProxy::Route& route)
{
    if (route.unusable) {
        const HttpProxy::Unusable& unusable = *route.unusable;
        // An empty kind marks a variable whose value could not be read at all.
        if (unusable.kind.isEmpty())
            return QStringLiteral("unreadable ") + unusable.variable;
        return QStringLiteral("unusable %1 %2:%3 %4").arg(unusable.kind, unusable.host).arg(unusable.port).arg(unusable.variable);
    }
    const QNetworkProxy& proxy = route.proxy;
    if (proxy.type() == QNetworkProxy::NoProxy)
        return QStringLiteral("direct");
    const QString type = proxy.type() == QNetworkProxy::HttpProxy ? QStringLiteral("http")
        : proxy.type() == QNetworkProxy::Socks5Proxy             ? QStringLiteral("socks5")
                                                                  : QStringLiteral("other");
    // The credentials are not put through arg(): a "%4" of theirs would be
    // taken for the port's place.
    QString credentials;
    if (!proxy.user().isEmpty() || !proxy.password().isEmpty())
        credentials = proxy.user() + u':' + proxy.password() + u'@';
    return type + u' ' + credentials + proxy.hostName() + u':' + QString::number(proxy.port());
}

QString runMakeServerTree(const QString& library, const QString& out, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QMD_SOURCE_DIR "/scripts/make-server-tree"), QStringList{library, out} + arguments);
    // Waits at most 120000 ms; a process still running is killed when the QProcess is destroyed on
    // return.
    if (!process.waitForFinished(120000))
        return QStringLiteral("make-server-tree did not finish");
    // A crash or a non-zero exit both count as failure, reported with the script's standard error.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("make-server-tree failed: ") + QString::fromUtf8(process.readAllStandardError());
    return {};
}

} // namespace UpdateTest
