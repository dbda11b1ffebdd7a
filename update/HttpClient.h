// HttpClient: one HTTPS client of the installer: a GET into memory or into a file, with the answer's events.
#ifndef UPDATE_HTTPCLIENT_H
#define UPDATE_HTTPCLIENT_H

#include "update/HttpResponseParser.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <deque>
#include <memory>

class QAuthenticator;
class QSslSocket;
class QTcpSocket;
struct ServerSettings;
namespace HttpProxy {
struct Unusable;
}

// Every request is HTTPS and the server's certificate (and its name) is
// always validated, against the system's authorities and the build's extra
// one (ServerSettings); a certificate that does not validate ends the
// request in error(), and no error is ever ignored.
//
// Each connection goes through the proxy that HttpProxy gives for its
// address, decided when the connection is made: an HTTP proxy tunnels it
// with CONNECT, a SOCKS 5 proxy connects it to the address's host by name.
// A proxy that asks for credentials gets the user and password given with
// it once, whatever the scheme (a handshake of several steps, as NTLM's,
// is one offer): as UTF-8 bytes for Basic, Digest and SOCKS 5, as curl
// sends them, and for NTLM an answer computed from their UTF-16, as its
// standard says. When it asks again, or when none were given, the request
// ends in error(), with proxyRefusedCredentials() set. A proxy whose
// answers to CONNECT run over kMaxTunnelAnswers ends it in error() too,
// and so does a proxy that is set but cannot be used (a kind the client
// does not speak, a setting that cannot be read): no connection is made
// around it. Every such reason names the proxy's host and port, or the
// variable that sets it; the credentials are never shown or logged. The
// certificate is still the address's own server's, validated against the
// address's host name through the tunnel.
//
// HTTP/1.1 over one QSslSocket on the client's own thread, kept alive from
// one request to the next while the server allows it (a connection the
// server closed while idle is opened again, and a request sent on it that
// got no answer at all is sent once more). A request waits for the one
// before it: one is on the wire at a time. Redirections to another HTTPS
// address are followed, at most kMaxRedirects. Bodies come as they are sent
// ("Accept-Encoding: identity"); HttpResponseParser reads the answer.
//
// Events, on the thread that owns the client (the user-interface thread):
// - pageReceived: an answer whose body was kept in memory, with its HTTP
//   status, whatever the status;
// - fileReceived: an answer whose body was written to the file as it came,
//   with its HTTP status, whatever the status;
// - receiveProgress: bytes of a body arrived (so far, total or -1 when the
//   server did not say, and the bytes themselves);
// - error: no answer (no connection, a proxy that cannot be reached or
//   refuses the credentials, a certificate that does not validate, a
//   transfer cut short or silent for longer than the transfer timeout, an
//   answer that is not HTTP, a body over the size limit, a file that cannot
//   be written), with a reason text. A file of a failed request is removed.
// Several requests may be queued; each ends in exactly one of pageReceived,
// fileReceived and error, in the order they were made.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{60000};
    static constexpr int kMaxRedirects = 5;
    // The bytes an HTTP proxy may send on one connection before the tunnel
    // is made: its answers to CONNECT, with their bodies.
    static constexpr qint64 kMaxTunnelAnswers = 256 * 1024;

    explicit HttpClient(const ServerSettings& servers, QObject* parent = nullptr);
    ~HttpClient() override;

    // Sent with every request from now on.
    void setRequestHeader(const QByteArray& name, const QByteArray& value);
    // How long a transfer may go without receiving anything.
    void setTransferTimeout(std::chrono::milliseconds timeout) { m_silence.setInterval(timeout); }
    // The largest body accepted; a longer one ends in error(). 0: no limit.
    void setMaximumBodySize(qint64 bytes) { m_maximumBodySize = bytes; }

    // GET, the body into memory.
    void get(const QUrl& address);
    // GET, the body into file, which is created and must not exist yet.
    void get(const QUrl& address, const QString& file);

    int requestsInFlight() const { return int(m_queue.size()); }
    // Drops every request made so far, the one on the wire too, and its
    // connection: none of them ends in an event, and a download's file is
    // removed. Requests made after it go as usual.
    void cancel();

    // While error() is emitted because a download's file could not be
    // created or written: the system's errno why (a full disk, a read-only
    // file system, ...); 0 for every other error.
    int writeError() const { return m_writeError; }
    // While error() is emitted because the request's proxy refused the
    // user name and password given for it, or asked for them when none
    // were given: true, a cause that holds for every request through that
    // proxy; false for every other error.
    bool proxyRefusedCredentials() const { return m_proxyRefusedCredentials; }

signals:
    void pageReceived(const QUrl& address, int status, const QByteArray& body);
    void fileReceived(const QUrl& address, int status, const QString& file);
    void receiveProgress(qint64 received, qint64 total, const QByteArray& data);
    void error(const QString& reason);

private:
    struct Transfer;

    void enqueue(std::unique_ptr<Transfer> transfer);
    // Sends the first queued request, on the kept-alive connection when it
    // leads to the same server.
    void startNext();
    void sendRequest();
    void socketReadyRead();
    // The connection ended or failed (error and disconnection both come
    // here, once).
    void socketEnded();
    // The reason a connection failed, text, with the proxy it went through.
    QString connectionFailure(QAbstractSocket::SocketError code, const QString& text) const;
    // "HOST:PORT" of the connection's proxy.
    QString proxyName() const;
    // " (through the proxy HOST:PORT)", or nothing for a direct connection.
    QString throughProxy() const;
    static QString unusableProxy(const HttpProxy::Unusable& proxy);
    // How Qt's socket is given the credentials of an HTTP proxy: with the
    // proxy, which it offers as they are; or only when the proxy asks for
    // them, which it does for Basic and Digest alone.
    enum class CredentialsOffer { WithTheProxy, WhenAsked };
    void connectTo(const QUrl& address, CredentialsOffer offer);
    // The proxy for Qt's socket, its credentials in the form the socket
    // needs (HttpProxy::latin1Carrying).
    QNetworkProxy proxyForSocket(CredentialsOffer offer);
    void proxyAsks(QAuthenticator* authenticator);
    // Watches the connection to an HTTP proxy that Qt's socket makes the
    // tunnel on, until the tunnel is made.
    void watchTunnel();
    // After each step Qt's socket took on that connection.
    void tunnelStep();
    void stopWatchingTunnel();
    // Ends the request once the step in progress has returned.
    void cutTunnel(const QString& reason, bool credentialsRefused = false);
    // Makes the tunnel again once the step in progress has returned, with
    // the credentials given with the proxy.
    void remakeTunnel();
    void receiveBody(QByteArrayView data);
    void answerComplete();
    // Ends the request on the wire in error(); writeError: the system's
    // errno when its file could not be written, which writeError() gives
    // while error() is emitted, and credentialsRefused what
    // proxyRefusedCredentials() gives then.
    void fail(const QString& reason, int writeError = 0, bool credentialsRefused = false);
    void emitError(const QString& reason, int writeError, bool credentialsRefused = false);
    // Closes and removes a transfer's file, if it has one.
    static void removeFile(Transfer& transfer);
    // Drops the connection, which is never used again.
    void dropConnection();
    std::unique_ptr<Transfer> takeCurrent();

    QSslConfiguration m_ssl;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_maximumBodySize = 0;
    int m_writeError = 0;
    bool m_proxyRefusedCredentials = false;
    // Counts cancel(): an event posted for a request before it is dropped.
    quint64 m_cancelled = 0;
    std::deque<std::unique_ptr<Transfer>> m_queue; // the first is on the wire
    QSslSocket* m_socket = nullptr;
    QNetworkProxy m_socketProxy; // the connection's, or NoProxy, its credentials as given
    // The credentials of m_socketProxy wait for the proxy to ask for them.
    bool m_offerWhenAsked = false;
    // The connection to an HTTP proxy below m_socket, until the tunnel is
    // made; the CONNECT requests queued on it so far; set once the request
    // is to end.
    QPointer<QTcpSocket> m_tunnelConnection;
    int m_tunnelRequests = 0;
    bool m_tunnelCut = false;
    QString m_socketHost;
    int m_socketPort = 0;
    bool m_socketEncrypted = false;
    // The connection has carried a whole answer before the current request.
    bool m_socketReused = false;
    bool m_requestSent = false;
    bool m_answerStarted = false;
    HttpResponseParser m_parser;
    QTimer m_silence;
};

#endif // UPDATE_HTTPCLIENT_H
