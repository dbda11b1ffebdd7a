// HttpClient: one HTTPS client of the installer: a GET into memory or into a file, with the answer's events.
#include "update/HttpClient.h"

#include "update/HttpProxy.h"
#include "update/ServerSettings.h"
#include "update/UpdatePrivate.h"

#include "zip/platform/FileDescriptor.h"

#include <QAuthenticator>
#include <QFile>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTcpSocket>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

struct HttpClient::Transfer {
    QUrl address;
    // The download's file, open while its body is written at received;
    // none: the body stays in memory.
    FileDescriptor file;
    QString filePath;
    QByteArray body;
    qint64 received = 0;
    int redirects = 0;
    // Sent once more on a new connection, after a kept-alive one closed
    // before any answer.
    bool resent = false;
};

namespace {

constexpr int kHttpsPort = 443;
// CONNECT requests on one connection to a proxy: one without credentials,
// then the credentials, in one step or in two (NTLM's handshake).
constexpr int kMaxTunnelRequests = 3;
// The most Qt's socket reads from a proxy in one step.
constexpr qint64 kTunnelReadStep = 64 * 1024;

// The bytes received so far on a TCP connection (the kernel's count, read
// or not); -1 when it cannot be had.
qint64 bytesReceived(qintptr descriptor)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (descriptor < 0 || ::getsockopt(int(descriptor), IPPROTO_TCP, TCP_INFO, &info, &size) != 0
        || size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return -1;
    return qint64(info.tcpi_bytes_received);
}

QString writeFailure(int error)
{
    return QStringLiteral("Writing the download failed: ") + UpdatePrivate::systemMessage(error);
}

QString tooLarge(qint64 limit)
{
    return QStringLiteral("The server's answer is larger than %1 bytes").arg(limit);
}

bool isRedirection(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// "GET /path?query HTTP/1.1" and the headers, as they go on the wire.
QByteArray requestFor(const QUrl& address, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QByteArray target = address.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (address.hasQuery())
        target += '?' + address.query(QUrl::FullyEncoded).toUtf8();
    QByteArray host = address.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (address.port(kHttpsPort) != kHttpsPort)
        host += ':' + QByteArray::number(address.port());
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    request += "Accept-Encoding: identity\r\n\r\n";
    return request;
}

} // namespace

HttpClient::HttpClient(const ServerSettings& servers, QObject* parent)
    : QObject(parent)
    , m_ssl(QSslConfiguration::defaultConfiguration())
{
    m_ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!servers.extraCaFile.isEmpty()) {
        // Naming the authorities replaces the system's default list, so it
        // is named too.
        m_ssl.setCaCertificates(QSslConfiguration::systemCaCertificates()
                                + QSslCertificate::fromPath(servers.extraCaFile, QSsl::Pem));
    }
    m_silence.setSingleShot(true);
    m_silence.setInterval(kDefaultTransferTimeout);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("The server sent nothing for %1 seconds").arg(m_silence.interval() / 1000.0)
             + throughProxy());
    });
}

HttpClient::~HttpClient()
{
    cancel();
}

void HttpClient::setRequestHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

void HttpClient::get(const QUrl& address)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->address = address;
    enqueue(std::move(transfer));
}

void HttpClient::get(const QUrl& address, const QString& file)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->address = address;
    transfer->filePath = file;
    // Created here (O_EXCL), never an existing file or a link planted there.
    transfer->file = FileDescriptor(
        ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!transfer->file.IsValid()) {
        const int why = errno;
        const QString reason = QStringLiteral("Creating the download file failed: ") + UpdatePrivate::systemMessage(why);
        QMetaObject::invokeMethod(
            this,
            [this, reason, why, cancelled = m_cancelled] {
                if (cancelled == m_cancelled)
                    emitError(reason, why);
            },
            Qt::QueuedConnection);
        return;
    }
    enqueue(std::move(transfer));
}

void HttpClient::cancel()
{
    ++m_cancelled;
    m_silence.stop();
    m_requestSent = false;
    dropConnection();
    for (const auto& transfer : m_queue)
        removeFile(*transfer);
    m_queue.clear();
}

void HttpClient::enqueue(std::unique_ptr<Transfer> transfer)
{
    m_queue.push_back(std::move(transfer));
    if (m_queue.size() == 1) {
        // Started from the event loop, so every event of a request comes
        // after the call that made it, as with any asynchronous client.
        QMetaObject::invokeMethod(this, &HttpClient::startNext, Qt::QueuedConnection);
    }
}

void HttpClient::startNext()
{
    // A connection being made sends the request once it is secure.
    if (m_queue.empty() || m_requestSent || (m_socket && !m_socketEncrypted))
        return;
    const QUrl& address = m_queue.front()->address;
    if (address.scheme() != u"https" || address.host().isEmpty()) {
        fail(QStringLiteral("Only HTTPS addresses are fetched: ") + address.toDisplayString());
        return;
    }
    m_silence.start();
    if (m_socket && m_socketHost == address.host() && m_socketPort == address.port(kHttpsPort)
        && m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socketReused = true;
        sendRequest();
        return;
    }
    connectTo(address, CredentialsOffer::WhenAsked);
}

void HttpClient::connectTo(const QUrl& address, CredentialsOffer offer)
{
    dropConnection();
    const HttpProxy::Route route = HttpProxy::forAddress(address);
    if (route.unusable)
        return fail(unusableProxy(*route.unusable));
    m_socket = new QSslSocket(this);
    m_socket->setSslConfiguration(m_ssl);
    m_socket->setPeerVerifyName(address.host());
    m_socketHost = address.host();
    m_socketPort = address.port(kHttpsPort);
    m_socketReused = false;
    m_socketEncrypted = false;
    m_socketProxy = route.proxy;
    m_socket->setProxy(proxyForSocket(offer));
    connect(m_socket, &QSslSocket::proxyAuthenticationRequired, this,
            [this](const QNetworkProxy&, QAuthenticator* authenticator) { proxyAsks(authenticator); });
    connect(m_socket, &QSslSocket::connected, this, &HttpClient::stopWatchingTunnel);
    connect(m_socket, &QSslSocket::encrypted, this, [this] {
        m_socketEncrypted = true;
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        sendRequest();
    });
    connect(m_socket, &QSslSocket::readyRead, this, &HttpClient::socketReadyRead);
    connect(m_socket, &QSslSocket::errorOccurred, this, &HttpClient::socketEnded);
    connect(m_socket, &QSslSocket::disconnected, this, &HttpClient::socketEnded);
    // Certificate errors are never ignored: the handshake fails and
    // errorOccurred follows.
    m_socket->connectToHostEncrypted(m_socketHost, quint16(m_socketPort));
    if (m_socketProxy.type() == QNetworkProxy::HttpProxy)
        watchTunnel();
}

QNetworkProxy HttpClient::proxyForSocket(CredentialsOffer offer)
{
    // Qt's socket sends the proxy's user and password itself when the
    // proxy asks for them, in the form the scheme the proxy asks for needs
    // (HttpProxy::latin1Carrying), which is known only once it has asked.
    QNetworkProxy proxy = m_socketProxy;
    const QString user = HttpProxy::latin1Carrying(proxy.user());
    const QString password = HttpProxy::latin1Carrying(proxy.password());
    m_offerWhenAsked = false;
    if (proxy.type() == QNetworkProxy::Socks5Proxy) {
        proxy.setUser(user);
        proxy.setPassword(password);
    } else if (offer == CredentialsOffer::WhenAsked && (user != proxy.user() || password != proxy.password())) {
        // Not ASCII: the socket gets none. For Basic and Digest it then
        // asks for them (proxyAsks); for NTLM, which needs the text
        // itself, it never asks, and the tunnel is made again with them
        // (tunnelStep).
        proxy.setUser({});
        proxy.setPassword({});
        m_offerWhenAsked = true;
    }
    return proxy;
}

void HttpClient::proxyAsks(QAuthenticator* authenticator)
{
    // Left unanswered, the connection fails rather than offering refused
    // credentials again: the socket asks when the proxy refused those it
    // had (Basic, Digest, SOCKS 5), or when it had none.
    if (!m_offerWhenAsked)
        return;
    m_offerWhenAsked = false;
    authenticator->setUser(HttpProxy::latin1Carrying(m_socketProxy.user()));
    authenticator->setPassword(HttpProxy::latin1Carrying(m_socketProxy.password()));
}

void HttpClient::watchTunnel()
{
    // Qt's socket makes the tunnel on a connection of its own, below it,
    // which it neither shows nor bounds: it offers the credentials of a
    // scheme of several steps (NTLM) again and again for as long as the
    // proxy refuses them, without ever asking through
    // proxyAuthenticationRequired, and reads the head of an answer to its
    // end, however long. That connection is its HTTP proxy engine's socket;
    // after each step the engine takes on it (its slots run before these),
    // a CONNECT request it has queued and not yet sent is counted, and the
    // bytes the proxy has sent are checked, which the engine reads at most
    // kTunnelReadStep at a time.
    const QList<QTcpSocket*> sockets = m_socket->findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets) {
        if (socket->parent() && socket->parent()->inherits("QHttpSocketEngine"))
            m_tunnelConnection = socket;
    }
    if (!m_tunnelConnection)
        return;
    m_tunnelConnection->setReadBufferSize(kTunnelReadStep);
    connect(m_tunnelConnection, &QTcpSocket::connected, this, &HttpClient::tunnelStep);
    connect(m_tunnelConnection, &QTcpSocket::readyRead, this, &HttpClient::tunnelStep);
}

void HttpClient::tunnelStep()
{
    if (!m_tunnelConnection || m_tunnelCut)
        return;
    if (m_tunnelConnection->bytesToWrite() > 0) {
        ++m_tunnelRequests;
        if (m_offerWhenAsked && m_tunnelRequests == 2) {
            // The proxy asked for credentials, and the socket answered it
            // without asking for them: NTLM's handshake, begun without
            // them. It is never sent; the tunnel is made again, with them.
            return remakeTunnel();
        }
        if (m_tunnelRequests > kMaxTunnelRequests) {
            // The proxy asked for credentials once more after they were
            // offered (or after it learnt there were none): the request
            // Qt's socket has queued to offer them again is never sent.
            return cutTunnel(connectionFailure(QAbstractSocket::ProxyAuthenticationRequiredError, {}), true);
        }
    }
    if (bytesReceived(m_tunnelConnection->socketDescriptor()) > kMaxTunnelAnswers) {
        return cutTunnel(QStringLiteral("The proxy %1 answered the request for a tunnel with more than %2 KiB")
                             .arg(proxyName())
                             .arg(kMaxTunnelAnswers / 1024));
    }
}

void HttpClient::stopWatchingTunnel()
{
    if (!m_tunnelConnection)
        return;
    disconnect(m_tunnelConnection, nullptr, this, nullptr);
    m_tunnelConnection->setReadBufferSize(0);
    m_tunnelConnection = nullptr;
}

void HttpClient::cutTunnel(const QString& reason, bool credentialsRefused)
{
    // Not here: the engine's step is still on the stack, and ending the
    // socket deletes the engine. Posted events come before the socket's
    // next write, so the request it has queued is never sent.
    m_tunnelCut = true;
    QMetaObject::invokeMethod(
        this,
        [this, reason, credentialsRefused] {
            if (m_tunnelCut)
                fail(reason, 0, credentialsRefused);
        },
        Qt::QueuedConnection);
}

void HttpClient::remakeTunnel()
{
    // As cutTunnel, which this connection's request never follows.
    m_tunnelCut = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_tunnelCut && !m_queue.empty())
                connectTo(m_queue.front()->address, CredentialsOffer::WithTheProxy);
        },
        Qt::QueuedConnection);
}

void HttpClient::sendRequest()
{
    if (m_queue.empty() || !m_socket)
        return;
    m_parser.reset();
    m_requestSent = true;
    m_answerStarted = false;
    m_socket->write(requestFor(m_queue.front()->address, m_headers));
}

void HttpClient::socketReadyRead()
{
    if (!m_socket)
        return;
    const QByteArray data = m_socket->readAll();
    if (data.isEmpty())
        return;
    if (m_queue.empty() || !m_requestSent) {
        // Nothing was asked: the connection is not to be trusted.
        dropConnection();
        return;
    }
    m_silence.start();
    m_answerStarted = true;
    const bool wasHead = m_parser.headComplete();
    const bool parsed = m_parser.feed(data, [this](QByteArrayView body) { receiveBody(body); });
    // receiveBody may have ended the transfer, with its one event; whatever
    // the parser made of the bytes after that is no longer this request's,
    // and the next one waits for the event loop.
    if (m_queue.empty() || !m_requestSent)
        return;
    if (!parsed)
        return fail(m_parser.error());
    if (!wasHead && m_parser.headComplete() && m_maximumBodySize > 0
        && m_parser.contentLength() > m_maximumBodySize)
        return fail(tooLarge(m_maximumBodySize));
    if (m_parser.complete())
        answerComplete();
}

void HttpClient::receiveBody(QByteArrayView data)
{
    if (m_queue.empty() || !m_requestSent || data.isEmpty())
        return;
    Transfer& t = *m_queue.front();
    if (m_maximumBodySize > 0 && t.received + data.size() > m_maximumBodySize)
        return fail(tooLarge(m_maximumBodySize));
    if (t.file.IsValid()) {
        if (const int why = t.file.WriteAt(std::uint64_t(t.received), data.data(), std::size_t(data.size())))
            return fail(writeFailure(why), why);
    } else {
        t.body += data;
    }
    t.received += data.size();
    emit receiveProgress(t.received, m_parser.contentLength(), data.toByteArray());
}

void HttpClient::socketEnded()
{
    if (!m_socket)
        return;
    const QAbstractSocket::SocketError code = m_socket->error();
    const QString reason = code == QAbstractSocket::RemoteHostClosedError || code == QAbstractSocket::UnknownSocketError
        ? QString()
        : connectionFailure(code, m_socket->errorString());
    const bool reused = m_socketReused;
    const bool wasEncrypted = m_socketEncrypted;
    dropConnection();
    if (m_queue.empty())
        return; // an idle connection the server closed
    if (!m_requestSent) {
        // A connection being made for the first request failed (no server,
        // a certificate that does not validate); or a kept-alive one closed
        // while the next request waited for the event loop, which opens a
        // new one.
        if (!wasEncrypted) {
            fail(reason.isEmpty()
                     ? connectionFailure(code, QStringLiteral("The connection was closed before it was made secure"))
                     : reason,
                 0, code == QAbstractSocket::ProxyAuthenticationRequiredError);
        }
        return;
    }
    Transfer& t = *m_queue.front();
    // A kept-alive connection the server closed as the request went out:
    // nothing was answered, so the request goes once more, on a new one.
    if (reused && !m_answerStarted && !t.resent) {
        t.resent = true;
        m_requestSent = false;
        connectTo(t.address, CredentialsOffer::WhenAsked);
        return;
    }
    if (m_parser.closed())
        return answerComplete();
    fail(reason.isEmpty() ? m_parser.error() : reason);
}

QString HttpClient::connectionFailure(QAbstractSocket::SocketError code, const QString& text) const
{
    if (m_socketProxy.type() == QNetworkProxy::NoProxy)
        return text;
    const QString proxy = proxyName();
    if (code == QAbstractSocket::ProxyAuthenticationRequiredError) {
        return m_socketProxy.user().isEmpty()
            ? QStringLiteral("The proxy %1 asks for a user name and password").arg(proxy)
            : QStringLiteral("The proxy %1 refused the user name and password given for it").arg(proxy);
    }
    return text + throughProxy();
}

QString HttpClient::proxyName() const
{
    // The proxy's host and port only: its user and password are never shown.
    return m_socketProxy.hostName() + u':' + QString::number(m_socketProxy.port());
}

QString HttpClient::throughProxy() const
{
    if (m_socketProxy.type() == QNetworkProxy::NoProxy)
        return {};
    return QStringLiteral(" (through the proxy %1)").arg(proxyName());
}

QString HttpClient::unusableProxy(const HttpProxy::Unusable& proxy)
{
    if (!proxy.kind.isEmpty()) {
        return QStringLiteral("The proxy %1:%2 is of a kind the installer does not support (%3://)")
            .arg(proxy.host)
            .arg(proxy.port)
            .arg(proxy.kind);
    }
    // Nothing of the value: it may hold the user and password.
    if (!proxy.variable.isEmpty())
        return QStringLiteral("The proxy set in %1 cannot be read").arg(proxy.variable);
    return QStringLiteral("The proxy of the system's settings cannot be read");
}

void HttpClient::answerComplete()
{
    const int status = m_parser.status();
    const bool keep = m_parser.keepAlive();
    m_requestSent = false;
    if (!keep)
        dropConnection();
    Transfer& current = *m_queue.front();
    if (isRedirection(status) && !m_parser.location().isEmpty()) {
        const QUrl next = current.address.resolved(QUrl::fromEncoded(m_parser.location()));
        // Followed only to another HTTPS address, and only so often.
        if (next.scheme() == u"https" && current.redirects < kMaxRedirects) {
            ++current.redirects;
            current.address = next;
            current.body.clear();
            current.received = 0;
            if (current.file.IsValid() && ::ftruncate(current.file.Get(), 0) != 0) {
                const int why = errno;
                return fail(writeFailure(why), why);
            }
            startNext();
            return;
        }
    }
    m_silence.stop();
    std::unique_ptr<Transfer> t = takeCurrent();
    if (t->file.IsValid()) {
        if (const int why = t->file.Close(); why != 0) {
            removeFile(*t);
            emit error(writeFailure(why));
            return;
        }
        emit fileReceived(t->address, status, t->filePath);
    } else {
        emit pageReceived(t->address, status, t->body);
    }
}

void HttpClient::fail(const QString& reason, int writeError, bool credentialsRefused)
{
    if (m_queue.empty())
        return;
    m_silence.stop();
    m_requestSent = false;
    dropConnection();
    std::unique_ptr<Transfer> t = takeCurrent();
    removeFile(*t);
    emitError(reason, writeError, credentialsRefused);
}

void HttpClient::emitError(const QString& reason, int writeError, bool credentialsRefused)
{
    m_writeError = writeError;
    m_proxyRefusedCredentials = credentialsRefused;
    emit error(reason);
    m_writeError = 0;
    m_proxyRefusedCredentials = false;
}

void HttpClient::removeFile(Transfer& transfer)
{
    if (transfer.filePath.isEmpty())
        return;
    transfer.file.Close();
    ::unlink(QFile::encodeName(transfer.filePath).constData());
}

std::unique_ptr<HttpClient::Transfer> HttpClient::takeCurrent()
{
    std::unique_ptr<Transfer> t = std::move(m_queue.front());
    m_queue.pop_front();
    // The next one waits for the event loop, after this one's event.
    if (!m_queue.empty())
        QMetaObject::invokeMethod(this, &HttpClient::startNext, Qt::QueuedConnection);
    return t;
}

void HttpClient::dropConnection()
{
    m_tunnelCut = false;
    m_tunnelRequests = 0;
    stopWatchingTunnel();
    if (!m_socket)
        return;
    QSslSocket* socket = m_socket;
    m_socket = nullptr;
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}
