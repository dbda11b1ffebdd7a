// Tests of HttpClient against the test server: answers with their status, bodies into memory and files, and every failure as an error.
#include "update/HttpClient.h"

#include "UpdateTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using namespace UpdateTest;

// A TLS server of the test's own on 127.0.0.1, under the test server's
// certificate, for answers nginx cannot be made to send: each request for
// a path is answered with the bytes given for it, written at once (so that
// they arrive in one read), and 404 for any other path.
class RawServer : public QObject {
public:
    RawServer(const TestServer& server, QMap<QByteArray, QByteArray> answers)
        : m_answers(std::move(answers))
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate::fromPath(server.certificateFile).value(0));
        QFile key(server.keyFile);
        if (key.open(QIODevice::ReadOnly))
            configuration.setPrivateKey(QSslKey(&key, QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_listener.setSslConfiguration(configuration);
        connect(&m_listener, &QSslServer::pendingConnectionAvailable, this, &RawServer::accept);
        m_listener.listen(QHostAddress::LocalHost);
    }

    ServerSettings settings(const TestServer& server) const
    {
        const QUrl host(QStringLiteral("https://127.0.0.1:%1").arg(m_listener.serverPort()));
        return ServerSettings{host, host, server.caFile};
    }
    // The paths requested, in order.
    const QStringList& requested() const { return m_requested; }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                QByteArray& buffer = m_buffers[socket];
                buffer += socket->readAll();
                for (qsizetype end; (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
                    const QByteArray path = buffer.left(end).split(' ').value(1);
                    buffer.remove(0, end + 4);
                    m_requested.append(QString::fromLatin1(path));
                    socket->write(m_answers.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
                }
            });
        }
    }

    QSslServer m_listener;
    QMap<QByteArray, QByteArray> m_answers;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QStringList m_requested;
};

class HttpClientTest : public ServerTest {
protected:
    // One request to its end: the client's events, in order.
    struct Outcome {
        QList<int> statuses;
        QByteArray body;
        QString file;
        QString error;
        bool credentialsRefused = false; // HttpClient::proxyRefusedCredentials
        QList<qint64> progress; // bytes received so far, per event
        QByteArray progressData;
    };

    Outcome run(HttpClient& client, const std::function<void()>& send)
    {
        Outcome outcome;
        bool ended = false;
        QObject context;
        QObject::connect(&client, &HttpClient::pageReceived, &context, [&](const QUrl&, int status, const QByteArray& body) {
            outcome.statuses.append(status);
            outcome.body = body;
            ended = true;
        });
        QObject::connect(&client, &HttpClient::fileReceived, &context, [&](const QUrl&, int status, const QString& file) {
            outcome.statuses.append(status);
            outcome.file = file;
            ended = true;
        });
        QObject::connect(&client, &HttpClient::receiveProgress, &context, [&](qint64 received, qint64, const QByteArray& data) {
            outcome.progress.append(received);
            outcome.progressData += data;
        });
        QObject::connect(&client, &HttpClient::error, &context, [&](const QString& reason) {
            outcome.error = reason;
            ended = true;
        });
        send();
        EXPECT_TRUE(waitUntil([&] { return ended; }));
        EXPECT_EQ(client.requestsInFlight(), 0);
        return outcome;
    }

    QUrl at(QStringView path, const ServerSettings& settings) const
    {
        return ServerSettings::address(settings.downloadHost, path);
    }

    // The same settings under another host name.
    static ServerSettings onHost(ServerSettings settings, const QString& host)
    {
        settings.webHost.setHost(host);
        settings.downloadHost.setHost(host);
        return settings;
    }

    QString proxyAt(int port, const QString& credentials = {}) const
    {
        return QStringLiteral("http://") + (credentials.isEmpty() ? QString() : credentials + u'@')
            + QStringLiteral("127.0.0.1:%1").arg(port);
    }

    // The user and password of the proxy that asks for them, as an address
    // holds them.
    QString rightCredentials() const { return account(server->proxyUser, true); }

    // A proxy account's user name and password as an address holds them:
    // percent-encoded, or as they are.
    QString account(const QString& user, bool encoded) const
    {
        const QString password = server->proxyAccounts.value(user);
        if (!encoded)
            return user + u':' + password;
        return QString::fromUtf8(QUrl::toPercentEncoding(user) + ':' + QUrl::toPercentEncoding(password));
    }

    // The proxy's log lines since before, for the server of settings.
    QStringList newProxyLines(const QStringList& before, const ServerSettings& settings) const
    {
        return server->proxyLog().mid(before.size()).filter(
            QStringLiteral(" %1:%2 ").arg(settings.downloadHost.host()).arg(settings.downloadHost.port()));
    }

    // The proxied settings under a name of their own, which only the proxy
    // resolves and no certificate holds: for a request that goes no
    // further than the proxy, whose log lines are then told apart from
    // those of tests running beside this one.
    ServerSettings uniquelyProxied() const
    {
        static int serial = 0;
        return onHost(site->proxiedSettings(), QStringLiteral("request-%1-%2.invalid")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(++serial));
    }

    // One request in a process of its own whose proxy variables are exactly
    // variables (runProxyDriver), with this transfer timeout; into file
    // when one is named.
    Outcome runWith(const ProxyVariables& variables, const QUrl& address, const QString& file = {},
                    std::chrono::milliseconds timeout = 10s) const
    {
        QStringList arguments{QStringLiteral("get"), address.toString(QUrl::FullyEncoded), server->caFile,
                              QString::number(timeout.count())};
        if (!file.isEmpty())
            arguments.append(file);
        const QByteArray output = runProxyDriver(arguments, variables);
        const qsizetype end = output.indexOf('\n');
        const QByteArray first = output.left(end);
        const QByteArray rest = end < 0 ? QByteArray() : output.mid(end + 1);
        Outcome outcome;
        if (first.startsWith("status ")) {
            outcome.statuses.append(first.mid(7).toInt());
            outcome.body = rest;
        } else if (first == "error" || first == "error credentials") {
            outcome.error = QString::fromUtf8(rest);
            outcome.credentialsRefused = first == "error credentials";
        } else {
            ADD_FAILURE() << "the proxy driver wrote: " << output.toStdString();
        }
        return outcome;
    }

    QTemporaryDir downloads;
};

TEST_F(HttpClientTest, AnAnswerComesWithItsStatusWhateverTheStatus)
{
    site->write(QStringLiteral("versioninfo/a.txt"), "2.7.1\n");
    HttpClient client(site->settings());
    Outcome ok = run(client, [&] { client.get(at(u"/versioninfo/a.txt", site->settings())); });
    EXPECT_EQ(ok.statuses, QList<int>{200});
    EXPECT_EQ(ok.body, "2.7.1\n");
    EXPECT_EQ(ok.error, QString());

    Outcome missing = run(client, [&] { client.get(at(u"/versioninfo/none.txt", site->settings())); });
    EXPECT_EQ(missing.statuses, QList<int>{404});
    EXPECT_EQ(missing.error, QString());
}

TEST_F(HttpClientTest, AFileBodyIsWrittenAsItArrives)
{
    QByteArray content;
    for (int i = 0; i < 300000; ++i)
        content += char('a' + i % 26);
    site->write(QStringLiteral("repository/big.obj.zip"), content);
    HttpClient client(site->settings());
    const QString target = downloads.filePath(QStringLiteral("download"));
    Outcome outcome = run(client, [&] { client.get(at(u"/repository/big.obj.zip", site->settings()), target); });
    EXPECT_EQ(outcome.statuses, QList<int>{200});
    EXPECT_EQ(outcome.file, target);
    EXPECT_EQ(readFile(target), content);
    ASSERT_FALSE(outcome.progress.isEmpty());
    EXPECT_EQ(outcome.progress.last(), content.size());
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_EQ(outcome.progressData, content);

    // A 404 page is a body too, written like any other.
    const QString missing = downloads.filePath(QStringLiteral("missing"));
    Outcome notFound = run(client, [&] { client.get(at(u"/repository/none.zip", site->settings()), missing); });
    EXPECT_EQ(notFound.statuses, QList<int>{404});
    EXPECT_TRUE(exists(missing));
}

TEST_F(HttpClientTest, EveryRequestCarriesTheUserAgent)
{
    site->write(QStringLiteral("ua.txt"), "x");
    HttpClient client(site->settings());
    client.setRequestHeader("User-Agent", "Quillmandrel Installer 2.7.0 Linux");
    run(client, [&] { client.get(at(u"/ua.txt", site->settings())); });
    const QStringList requests = site->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().endsWith(QStringLiteral("\"Quillmandrel Installer 2.7.0 Linux\"")));
}

TEST_F(HttpClientTest, NoAnswerIsAnErrorAndLeavesNoFile)
{
    site->write(QStringLiteral("file.zip"), "x");
    QByteArray large(300000, 'x');
    site->write(QStringLiteral("large.zip"), large);
    site->write(QStringLiteral("cut.zip.drop"), large.left(1000));
    site->write(QStringLiteral("silent.zip.stall"), {});

    struct Case {
        const char* name;
        ServerSettings settings;
        const char16_t* path;
        const char* reason; // a part of the reason text
        std::chrono::milliseconds timeout = 10s;
    };
    const Case cases[] = {
        {"server down", site->closedSettings(), u"/file.zip", "refused"},
        {"certificate from another CA", site->untrustedSettings(), u"/file.zip", "certificate"},
        // The server cuts the body one second after it last sent anything.
        {"body cut midway", site->settings(), u"/cut.zip", "closed"},
        {"server stalls", site->settings(), u"/silent.zip", "sent nothing for 0.5 seconds", 500ms},
        {"body over the limit", site->settings(), u"/large.zip", "larger than 100000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient client(c.settings);
        client.setTransferTimeout(c.timeout);
        client.setMaximumBodySize(100000);
        const QString target = downloads.filePath(QString::fromLatin1(c.name));
        Outcome outcome = run(client, [&] { client.get(at(c.path, c.settings), target); });
        EXPECT_EQ(outcome.statuses, QList<int>());
        EXPECT_FALSE(outcome.error.isEmpty());
        EXPECT_TRUE(outcome.error.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << qPrintable(outcome.error);
        EXPECT_FALSE(exists(target));
    }
}

TEST_F(HttpClientTest, OneConnectionCarriesRequestAfterRequest)
{
    site->write(QStringLiteral("a.txt"), "a");
    HttpClient client(site->settings());
    for (int i = 0; i < 5; ++i) {
        const QString target = downloads.filePath(QStringLiteral("a-%1").arg(i));
        EXPECT_EQ(run(client, [&] { client.get(at(u"/a.txt", site->settings()), target); }).statuses, QList<int>{200});
    }
    // Each log line begins with the connection's serial number.
    QSet<QString> connections;
    for (const QString& line : site->requests())
        connections.insert(line.section(u' ', 0, 0));
    EXPECT_EQ(site->requests().size(), 5);
    EXPECT_EQ(connections.size(), 1);
}

TEST_F(HttpClientTest, RedirectionsAreFollowedAFewTimesAndChunkedBodiesRead)
{
    site->write(QStringLiteral("versioninfo/a.txt"), "2.7.1\n");
    HttpClient client(site->settings());
    Outcome moved = run(client, [&] { client.get(at(u"/redirect/versioninfo/a.txt", site->settings())); });
    EXPECT_EQ(moved.statuses, QList<int>{200});
    EXPECT_EQ(moved.body, "2.7.1\n");

    // A loop ends with the last redirection as the answer.
    Outcome loop = run(client, [&] { client.get(at(u"/loop/a.txt", site->settings())); });
    EXPECT_EQ(loop.statuses, QList<int>{302});
    EXPECT_EQ(site->requests().filter(QStringLiteral("/loop/a.txt")).size(), HttpClient::kMaxRedirects + 1);

    const QString target = downloads.filePath(QStringLiteral("chunked"));
    Outcome chunked = run(client, [&] { client.get(at(u"/chunked", site->settings()), target); });
    EXPECT_EQ(chunked.statuses, QList<int>{200});
    EXPECT_EQ(readFile(target), "first piece, second piece");
    EXPECT_EQ(chunked.progress.last(), 25);
}

TEST_F(HttpClientTest, AnExistingFileIsNeverWrittenThrough)
{
    site->write(QStringLiteral("file.zip"), "new");
    const QString target = writeFile(downloads.path(), QStringLiteral("taken"), "old");
    HttpClient client(site->settings());
    Outcome outcome = run(client, [&] { client.get(at(u"/file.zip", site->settings()), target); });
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(readFile(target), "old");
}

// The proxy's address comes from the environment as curl and Qt's own
// network access read it. The server's address does not resolve, so an
// answer shows the request went through the proxy; a no_proxy that names
// the host sends it past a proxy that is down, so an answer shows it went
// direct. Each request runs in a process of its own, its variables set
// before it starts.
TEST_F(HttpClientTest, EveryRequestGoesThroughTheProxyTheEnvironmentNames)
{
    site->write(QStringLiteral("versioninfo/a.txt"), "2.7.1\n");
    const ServerSettings proxied = site->proxiedSettings();
    const QString down = proxyAt(server->closedPort);
    const QString socks = QStringLiteral("127.0.0.1:%1").arg(server->socksProxyPort);
    struct Case {
        const char* name;
        ProxyVariables variables;
        ServerSettings settings;
        int throughPort; // the proxy's port, or 0 for a direct connection
    };
    const Case cases[] = {
        {"https_proxy", {{"https_proxy", proxyAt(server->proxyPort)}}, proxied, server->proxyPort},
        {"HTTPS_PROXY", {{"HTTPS_PROXY", proxyAt(server->proxyPort)}}, proxied, server->proxyPort},
        {"http_proxy alone", {{"http_proxy", proxyAt(server->proxyPort)}}, proxied, server->proxyPort},
        {"all_proxy alone", {{"all_proxy", proxyAt(server->proxyPort)}}, proxied, server->proxyPort},
        {"ALL_PROXY alone", {{"ALL_PROXY", proxyAt(server->proxyPort)}}, proxied, server->proxyPort},
        {"https_proxy before all_proxy", {{"https_proxy", proxyAt(server->proxyPort)}, {"all_proxy", down}}, proxied,
         server->proxyPort},
        {"without http://", {{"https_proxy", QStringLiteral("127.0.0.1:%1").arg(server->proxyPort)}}, proxied,
         server->proxyPort},
        {"credentials with the proxy",
         {{"https_proxy", proxyAt(server->authProxyPort, rightCredentials())}},
         proxied,
         server->authProxyPort},
        // The password holds "@", ":" and "/": the user and password run to
        // the last "@".
        {"credentials with an @ that is not encoded",
         {{"https_proxy", proxyAt(server->authProxyPort, server->proxyUser + u':' + server->proxyPassword)}},
         proxied,
         server->authProxyPort},
        // A handshake of three requests, the credentials in the last.
        {"credentials an NTLM proxy takes", {{"https_proxy", proxyAt(server->ntlmProxyPort, rightCredentials())}},
         proxied, server->ntlmProxyPort},
        // The proxy resolves the name, which resolves nowhere here.
        {"socks5", {{"https_proxy", QStringLiteral("socks5://") + socks}}, proxied, server->socksProxyPort},
        {"socks5h", {{"https_proxy", QStringLiteral("socks5h://") + socks}}, proxied, server->socksProxyPort},
        {"socks5h in ALL_PROXY", {{"ALL_PROXY", QStringLiteral("socks5h://") + socks}}, proxied, server->socksProxyPort},
        {"no_proxy names the host", {{"https_proxy", down}, {"no_proxy", QStringLiteral("localhost,127.0.0.1")}},
         site->settings(), 0},
        {"NO_PROXY names the host's range", {{"https_proxy", down}, {"NO_PROXY", QStringLiteral("127.0.0.0/8")}},
         site->settings(), 0},
        {"no_proxy names every host", {{"https_proxy", down}, {"all_proxy", down}, {"no_proxy", QStringLiteral("*")}},
         site->settings(), 0},
        {"no proxy at all", {}, site->settings(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = server->proxyLog();
        const Outcome outcome = runWith(c.variables, at(u"/versioninfo/a.txt", c.settings));
        EXPECT_EQ(outcome.error, QString());
        EXPECT_EQ(outcome.statuses, QList<int>{200});
        EXPECT_EQ(outcome.body, "2.7.1\n");
        if (c.throughPort != 0) {
            EXPECT_TRUE(newProxyLines(before, c.settings)
                            .contains(QStringLiteral("%1 CONNECT %2:%3 200")
                                          .arg(c.throughPort)
                                          .arg(QLatin1String(Site::kProxiedHost))
                                          .arg(server->port)));
        }
    }
}

// A user name and password beyond ASCII, or holding "/", "#" and "?", or a
// "%" that begins no "%XX", are the proxy's as written, whether
// percent-encoded or not, whatever the scheme: Basic, Digest and SOCKS 5
// get their UTF-8 bytes, as curl sends them, and NTLM an answer computed
// from their UTF-16; each proxy checks exactly that. https_proxy is a
// variable Qt's system factory reads too.
TEST_F(HttpClientTest, CredentialsBeyondAsciiGoAsEachSchemeTakesThem)
{
    site->write(QStringLiteral("versioninfo/a.txt"), "2.7.1\n");
    const ServerSettings proxied = site->proxiedSettings();
    struct Scheme {
        const char* name;
        const char* prefix;
        int port;
    };
    const Scheme schemes[] = {
        {"Basic", "http://", server->authProxyPort},
        {"Digest", "http://", server->digestProxyPort},
        {"NTLM", "http://", server->ntlmProxyPort},
        {"SOCKS 5", "socks5h://", server->socksAuthProxyPort},
    };
    // Cyrillic and "€"; Latin-1 letters in both; "/", "#" and "?"; "50%off".
    for (const QString& user :
         {QStringLiteral("ivan"), QStringLiteral("josé"), QStringLiteral("alice"), QStringLiteral("bob")}) {
        ASSERT_TRUE(server->proxyAccounts.contains(user));
        for (const Scheme& scheme : schemes) {
            for (const bool encoded : {false, true}) {
                SCOPED_TRACE(std::string(scheme.name) + ", " + user.toStdString() + (encoded ? ", percent-encoded" : ""));
                const QStringList before = server->proxyLog();
                const QString proxy = QLatin1String(scheme.prefix) + account(user, encoded)
                    + QStringLiteral("@127.0.0.1:%1").arg(scheme.port);
                const Outcome outcome = runWith({{"https_proxy", proxy}}, at(u"/versioninfo/a.txt", proxied));
                EXPECT_EQ(outcome.error, QString());
                EXPECT_EQ(outcome.statuses, QList<int>{200});
                EXPECT_EQ(outcome.body, "2.7.1\n");
                EXPECT_TRUE(newProxyLines(before, proxied)
                                .contains(QStringLiteral("%1 CONNECT %2:%3 200")
                                              .arg(scheme.port)
                                              .arg(QLatin1String(Site::kProxiedHost))
                                              .arg(server->port)));
            }
        }
    }
}

// A proxy that cannot carry the request ends it in a clear error, at once,
// that names it; the credentials it was given are not in it.
TEST_F(HttpClientTest, AProxyThatFailsIsAClearError)
{
    site->write(QStringLiteral("file.zip"), "x");
    const ServerSettings proxied = site->proxiedSettings();
    ServerSettings unreachable = site->closedSettings();
    unreachable.downloadHost.setHost(QString::fromLatin1(Site::kProxiedHost));
    struct Case {
        const char* name;
        QString proxy;
        ServerSettings settings;
        const char* reason; // a part of the reason text
    };
    const Case cases[] = {
        {"wrong password", proxyAt(server->authProxyPort, QStringLiteral("installer:not%20it")), uniquelyProxied(),
         "refused the user name and password"},
        {"no credentials for a proxy that asks", proxyAt(server->authProxyPort), uniquelyProxied(),
         "asks for a user name and password"},
        // The user and password run to the last "@", so no part of them is
        // taken for the host, shown or looked up.
        {"a wrong password with an @ that is not encoded",
         proxyAt(server->authProxyPort, QStringLiteral("jane:pa55@w0rd:m0re")), uniquelyProxied(),
         "refused the user name and password"},
        {"a user name with an @ that is not encoded",
         proxyAt(server->authProxyPort, QStringLiteral("john.doe@corp.example:S3cret")), uniquelyProxied(),
         "refused the user name and password"},
        // Qt's system factory took "alice" for the host and 12 for the port.
        {"a wrong password with a slash that is not encoded",
         proxyAt(server->authProxyPort, QStringLiteral("alice:12/34")), uniquelyProxied(),
         "refused the user name and password"},
        {"a wrong password with a hash that is not encoded",
         proxyAt(server->authProxyPort, QStringLiteral("alice:12#34")), uniquelyProxied(),
         "refused the user name and password"},
        {"a wrong password with a question mark that is not encoded",
         proxyAt(server->authProxyPort, QStringLiteral("alice:12?34")), uniquelyProxied(),
         "refused the user name and password"},
        {"proxy down", proxyAt(server->closedPort), proxied, "refused"},
        {"server unreachable from the proxy", proxyAt(server->proxyPort), unreachable, "proxy"},
        {"SOCKS proxy down", QStringLiteral("socks5h://127.0.0.1:%1").arg(server->closedPort), proxied, "refused"},
        // The certificate is checked against the name asked for, through
        // the tunnel as without it.
        {"certificate for another name", proxyAt(server->proxyPort), onHost(proxied, QStringLiteral("other.invalid")),
         "host name"},
        {"certificate from another CA", proxyAt(server->proxyPort),
         onHost(site->untrustedSettings(), QString::fromLatin1(Site::kProxiedHost)), "certificate"},
        // A header that never ends: what the client keeps of it is
        // bounded, and the reason is the proxy's, not silence.
        {"an answer to CONNECT that never ends", proxyAt(server->endlessProxyPort), proxied,
         "answered the request for a tunnel with more than 256 KiB"},
    };
    const char* secrets[] = {"installer", "not it", "jane", "pa55", "w0rd",
                             "m0re", "john.doe", "corp.example", "S3cret", "alice"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = server->proxyLog();
        const QString target = downloads.filePath(QString::fromLatin1(c.name));
        const Outcome outcome =
            runWith({{"https_proxy", c.proxy}}, at(u"/file.zip", c.settings), target, std::chrono::milliseconds(5s));
        EXPECT_EQ(outcome.statuses, QList<int>());
        EXPECT_TRUE(outcome.error.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << qPrintable(outcome.error);
        EXPECT_TRUE(outcome.error.contains(QStringLiteral("proxy 127.0.0.1:"))) << qPrintable(outcome.error);
        // A refusal of the credentials is a kind of its own, which holds
        // for every request; the other failures are not.
        EXPECT_EQ(outcome.credentialsRefused, QLatin1String(c.reason).contains(QLatin1String("user name and password")));
        for (const char* secret : secrets)
            EXPECT_FALSE(outcome.error.contains(QLatin1String(secret))) << qPrintable(outcome.error);
        EXPECT_FALSE(exists(target));
        // Refused credentials are not offered again and again: one try
        // without them, one with them. Only this row's proxy's lines count,
        // as other tests tunnel to the same host through other proxies.
        const QString proxyPort = c.proxy.section(u':', -1);
        EXPECT_LE(newProxyLines(before, c.settings)
                      .filter(QRegularExpression(QStringLiteral("^%1 .* 407$").arg(proxyPort)))
                      .size(),
                  2);
    }

    // The endless header's proxy wrote until the client left, which was
    // long before it had sent 64 MiB.
    QString endless;
    ASSERT_TRUE(waitUntil([&] {
        const QStringList lines = server->proxyLog().filter(QStringLiteral("%1 ENDLESS ").arg(server->endlessProxyPort));
        endless = lines.value(lines.size() - 1);
        return !endless.isEmpty();
    }));
    EXPECT_LT(endless.section(u' ', 3).toLongLong(), 64LL << 20) << qPrintable(endless);
}

// However a proxy asks for credentials, they are offered once for a
// request: a handshake of several steps (NTLM's) is one offer, and when
// the proxy asks again the request ends with its refusal, also when it
// closes the connection after each refusal, when none were given, and when
// it offers NTLM and Basic together. Basic alone still gets one try.
TEST_F(HttpClientTest, CredentialsAreOfferedOnceForARequestWhateverTheScheme)
{
    const QString wrong = QStringLiteral("someone:else");
    // Beyond ASCII: NTLM's handshake is begun once more, without them
    // (a request more), on the connection that learns the scheme.
    const QString wrongBeyondAscii = QStringLiteral("ivan:%D0%BD%D0%B5%D1%82");
    const auto socks = [&](const QString& credentials) {
        return QStringLiteral("socks5h://") + credentials + QStringLiteral("127.0.0.1:%1").arg(server->socksAuthProxyPort);
    };
    struct Case {
        const char* name;
        QString proxy;
        const char* reason; // a part of the reason text
        int requests = 3;   // CONNECT requests at most
    };
    const Case cases[] = {
        {"NTLM, wrong credentials", proxyAt(server->ntlmProxyPort, wrong), "refused the user name and password"},
        {"NTLM, no credentials", proxyAt(server->ntlmProxyPort), "asks for a user name and password"},
        {"NTLM, the connection closed after each refusal", proxyAt(server->ntlmCloseProxyPort, rightCredentials()),
         "refused the user name and password"},
        {"NTLM, closed after each refusal, no credentials", proxyAt(server->ntlmCloseProxyPort),
         "asks for a user name and password"},
        {"NTLM and Basic offered", proxyAt(server->ntlmBasicProxyPort, rightCredentials()),
         "refused the user name and password"},
        {"NTLM and Basic offered, no credentials", proxyAt(server->ntlmBasicProxyPort),
         "asks for a user name and password"},
        {"Basic, wrong credentials", proxyAt(server->authProxyPort, wrong), "refused the user name and password"},
        {"NTLM, wrong credentials beyond ASCII", proxyAt(server->ntlmProxyPort, wrongBeyondAscii),
         "refused the user name and password", 4},
        {"NTLM, closed after each refusal, credentials beyond ASCII",
         proxyAt(server->ntlmCloseProxyPort, wrongBeyondAscii), "refused the user name and password", 4},
        {"NTLM and Basic offered, credentials beyond ASCII", proxyAt(server->ntlmBasicProxyPort, wrongBeyondAscii),
         "refused the user name and password", 4},
        {"Basic, wrong credentials beyond ASCII", proxyAt(server->authProxyPort, wrongBeyondAscii),
         "refused the user name and password"},
        {"Digest, wrong credentials", proxyAt(server->digestProxyPort, wrong), "refused the user name and password"},
        {"Digest, wrong credentials beyond ASCII", proxyAt(server->digestProxyPort, wrongBeyondAscii),
         "refused the user name and password"},
        {"Digest, no credentials", proxyAt(server->digestProxyPort), "asks for a user name and password"},
        {"SOCKS 5, wrong credentials", socks(wrong + u'@'),
         "refused the user name and password"},
        {"SOCKS 5, wrong credentials beyond ASCII", socks(wrongBeyondAscii + u'@'),
         "refused the user name and password"},
        {"SOCKS 5, no credentials", socks({}),
         "asks for a user name and password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = server->proxyLog();
        const ServerSettings settings = uniquelyProxied();
        const Outcome outcome =
            runWith({{"https_proxy", c.proxy}}, at(u"/versioninfo/a.txt", settings), {}, std::chrono::milliseconds(5s));
        EXPECT_EQ(outcome.statuses, QList<int>());
        EXPECT_TRUE(outcome.error.contains(QLatin1String(c.reason))) << qPrintable(outcome.error);
        EXPECT_TRUE(outcome.error.contains(QStringLiteral("proxy 127.0.0.1:"))) << qPrintable(outcome.error);
        EXPECT_TRUE(outcome.credentialsRefused);
        const QStringList lines = newProxyLines(before, settings);
        // At most: one request without credentials, then a handshake of
        // two steps, of which the second holds them.
        EXPECT_LE(lines.filter(QStringLiteral(" CONNECT ")).size(), c.requests) << qPrintable(lines.join(u'\n'));
        EXPECT_LE(lines.filter(QRegularExpression(QStringLiteral(" OFFER .* (basic|digest|ntlm-authenticate)$"))).size(), 1)
            << qPrintable(lines.join(u'\n'));
        EXPECT_EQ(lines.filter(QStringLiteral(" 200")), QStringList());
    }
}

// A proxy that is set is never gone around: one of a kind the client does
// not speak, or whose setting cannot be read, ends the request with a
// reason that names it (or the variable, whose value may hold the
// password), and nothing reaches the server, which a direct connection
// would reach.
TEST_F(HttpClientTest, AProxyThatCannotBeUsedIsNeverBypassed)
{
    site->write(QStringLiteral("versioninfo/a.txt"), "2.7.1\n");
    const QString open = QStringLiteral("127.0.0.1:%1").arg(server->proxyPort);
    struct Case {
        const char* name;
        ProxyVariables variables;
        QString reason;
    };
    const Case cases[] = {
        {"an HTTPS proxy", {{"https_proxy", QStringLiteral("https://") + open}},
         QStringLiteral("The proxy %1 is of a kind the installer does not support (https://)").arg(open)},
        {"an HTTPS proxy before all_proxy",
         {{"https_proxy", QStringLiteral("https://") + open}, {"all_proxy", QStringLiteral("http://") + open}},
         QStringLiteral("The proxy %1 is of a kind the installer does not support (https://)").arg(open)},
        {"a SOCKS 4 proxy", {{"all_proxy", QStringLiteral("socks4://") + open}},
         QStringLiteral("The proxy %1 is of a kind the installer does not support (socks4://)").arg(open)},
        {"a setting without a host", {{"HTTPS_PROXY", QStringLiteral("http://jane:S3cret@:3128")}},
         QStringLiteral("The proxy set in HTTPS_PROXY cannot be read")},
        // A password is never sent other than as written.
        {"percent-encoded bytes that are not UTF-8", {{"all_proxy", QStringLiteral("http://jos%E9:S3cret@") + open}},
         QStringLiteral("The proxy set in all_proxy cannot be read")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype requested = site->requests().size();
        const Outcome outcome = runWith(c.variables, at(u"/versioninfo/a.txt", site->settings()));
        EXPECT_EQ(outcome.statuses, QList<int>());
        EXPECT_EQ(outcome.error, c.reason);
        EXPECT_EQ(site->requests().size(), requested);
    }
}

// An answer the client gives up midway ends its own request alone, in one
// error, however the bytes after the failure read; the request queued
// behind it is still sent and answered.
TEST_F(HttpClientTest, EachQueuedRequestEndsInOneEventOfItsOwn)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nC8\r\n" + QByteArray(200, 'x');
    QByteArray interim;
    for (int i = 0; i < 1000; ++i)
        interim += "HTTP/1.1 100 Continue\r\n\r\n";
    RawServer raw(*server, {
                               {"/over-then-broken", chunked + "\r\nnot a chunk size\r\n\r\n"},
                               {"/over-then-whole", chunked + "\r\n0\r\n\r\n"},
                               {"/endless-interim", interim},
                               {"/ok", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
                           });
    const ServerSettings settings = raw.settings(*server);
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        // Over the client's limit, then not HTTP, in the same read.
        {"/over-then-broken", "larger than 100 bytes"},
        {"/over-then-whole", "larger than 100 bytes"},
        {"/endless-interim", "more than 8 interim answers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpClient client(settings);
        client.setMaximumBodySize(100);
        QStringList events;
        QObject context;
        QObject::connect(&client, &HttpClient::pageReceived, &context,
                         [&](const QUrl& address, int status, const QByteArray& body) {
                             events << QStringLiteral("%1 %2 %3").arg(address.path()).arg(status).arg(QString::fromUtf8(body));
                         });
        QObject::connect(&client, &HttpClient::error, &context, [&](const QString& reason) { events << reason; });
        const qsizetype requestedBefore = raw.requested().size();
        client.get(at(QString::fromLatin1(c.path), settings));
        client.get(at(u"/ok", settings));
        // A third request, made once both have ended: any stray event of the
        // first two would come before its own.
        ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }));
        client.get(at(u"/ok", settings));
        ASSERT_TRUE(waitUntil([&] { return client.requestsInFlight() == 0; }));
        ASSERT_EQ(events.size(), 3) << qPrintable(events.join(u'\n'));
        EXPECT_TRUE(events[0].contains(QLatin1String(c.reason))) << qPrintable(events[0]);
        EXPECT_EQ(events.mid(1), (QStringList{"/ok 200 ok", "/ok 200 ok"}));
        EXPECT_EQ(raw.requested().mid(requestedBefore), (QStringList{c.path, "/ok", "/ok"}));
    }
}

// cancel() drops every request made so far, the one the server keeps
// waiting on the wire, those queued behind it and one whose file could not
// even be made: none ends in an event, and a download's file is removed. A
// request made afterwards is answered as usual.
TEST_F(HttpClientTest, CancelDropsEveryRequestWithoutAnEvent)
{
    site->write(QStringLiteral("answer.txt"), "the answer");
    site->write(QStringLiteral("waiting.txt"), "never sent");
    site->write(QStringLiteral("waiting.txt.stall"), {});
    const QString download = downloads.path() + QStringLiteral("/waiting.txt");
    const QString existing = downloads.path() + QStringLiteral("/existing.txt");
    QFile(existing).open(QIODevice::WriteOnly);
    HttpClient client(site->settings());
    QStringList events;
    QObject context;
    QObject::connect(&client, &HttpClient::pageReceived, &context,
                     [&](const QUrl& address, int status, const QByteArray& body) {
                         events << QStringLiteral("%1 %2 %3").arg(address.path()).arg(status).arg(QString::fromUtf8(body));
                     });
    QObject::connect(&client, &HttpClient::fileReceived, &context,
                     [&](const QUrl& address, int, const QString&) { events << address.path(); });
    QObject::connect(&client, &HttpClient::error, &context, [&](const QString& reason) { events << reason; });

    client.get(at(u"/waiting.txt", site->settings()), download);
    client.get(at(u"/answer.txt", site->settings()));
    // Long enough for the first request to be on the wire.
    waitUntil([] { return false; }, 500ms);
    ASSERT_TRUE(QFileInfo::exists(download));
    ASSERT_EQ(client.requestsInFlight(), 2);
    // Its failure is told from the event loop, which it does not reach.
    client.get(at(u"/answer.txt", site->settings()), existing);
    client.cancel();
    EXPECT_EQ(client.requestsInFlight(), 0);
    EXPECT_FALSE(QFileInfo::exists(download));
    EXPECT_TRUE(QFileInfo::exists(existing)); // never the client's

    client.get(at(u"/answer.txt", site->settings()));
    ASSERT_TRUE(waitUntil([&] { return client.requestsInFlight() == 0; }));
    waitUntil([] { return false; }, 300ms);
    EXPECT_EQ(events, QStringList{at(u"/answer.txt", site->settings()).path() + QStringLiteral(" 200 the answer")});
}

} // namespace
