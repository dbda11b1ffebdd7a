// HttpClient: one HTTPS client of the installer: a GET into memory or into a file, with the answer's events.
#ifndef UPDATE_HTTPCLIENT_H
#define UPDATE_HTTPCLIENT_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <unordered_map>

class QNetworkAccessManager;
class QNetworkReply;
struct ServerSettings;

// Every request is HTTPS and the server's certificate is always validated,
// against the system's authorities and the build's extra one (ServerSettings);
// a certificate that does not validate ends the request in error(), and no
// error is ever ignored.
//
// Events, on the thread that owns the client (the user-interface thread):
// - pageReceived: an answer whose body was kept in memory, with its HTTP
//   status, whatever the status;
// - fileReceived: an answer whose body was written to the file as it came,
//   with its HTTP status, whatever the status;
// - receiveProgress: bytes of a body arrived (so far, total or -1 when the
//   server did not say, and the bytes themselves);
// - error: no answer (no connection, a certificate that does not validate,
//   a transfer cut short or silent for longer than the transfer timeout, a
//   body over the size limit, a file that cannot be written), with a reason
//   text. A file of a failed request is removed.
// Several requests may be in flight; each ends in exactly one of
// pageReceived, fileReceived and error.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{60000};

    explicit HttpClient(const ServerSettings& servers, QObject* parent = nullptr);
    ~HttpClient() override;

    // Sent with every request from now on.
    void setRequestHeader(const QByteArray& name, const QByteArray& value);
    // How long a transfer may go without receiving anything.
    void setTransferTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // The largest body accepted; a longer one ends in error(). 0: no limit.
    void setMaximumBodySize(qint64 bytes) { m_maximumBodySize = bytes; }

    // GET, the body into memory.
    void get(const QUrl& address);
    // GET, the body into file, which is created and must not exist yet.
    void get(const QUrl& address, const QString& file);

    int requestsInFlight() const { return int(m_transfers.size()); }

signals:
    void pageReceived(const QUrl& address, int status, const QByteArray& body);
    void fileReceived(const QUrl& address, int status, const QString& file);
    void receiveProgress(qint64 received, qint64 total, const QByteArray& data);
    void error(const QString& reason);

private:
    struct Transfer;

    void send(const QUrl& address, std::unique_ptr<Transfer> transfer);
    void readBody(QNetworkReply* reply);
    void finished(QNetworkReply* reply);
    void fail(QNetworkReply* reply, const QString& reason);

    QNetworkAccessManager* m_manager;
    QSslConfiguration m_ssl;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    std::chrono::milliseconds m_timeout = kDefaultTransferTimeout;
    qint64 m_maximumBodySize = 0;
    std::unordered_map<QNetworkReply*, std::unique_ptr<Transfer>> m_transfers;
};

#endif // UPDATE_HTTPCLIENT_H
