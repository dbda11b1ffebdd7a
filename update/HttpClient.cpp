// HttpClient: one HTTPS client of the installer: a GET into memory or into a file, with the answer's events.
#include "update/HttpClient.h"

#include "update/ServerSettings.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTimer>

struct HttpClient::Transfer {
    QUrl address;
    std::unique_ptr<QFile> file; // none: the body stays in memory
    QByteArray body;
    qint64 received = 0;
    // Why the client ended the transfer itself; empty while it runs.
    QString failure;
    QTimer silence;
};

namespace {

// Errors that Qt raises for an answer that did arrive, for its HTTP status
// (404 and the like): these are answers, delivered with their status.
bool isStatusError(QNetworkReply::NetworkError code)
{
    return code == QNetworkReply::NoError || code == QNetworkReply::ProtocolInvalidOperationError
        || (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError)
        || (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

qint64 announcedLength(const QNetworkReply* reply)
{
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known ? length : -1;
}

QString tooLarge(qint64 limit)
{
    return QStringLiteral("The server's answer is larger than %1 bytes").arg(limit);
}

} // namespace

HttpClient::HttpClient(const ServerSettings& servers, QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_ssl(QSslConfiguration::defaultConfiguration())
{
    m_ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!servers.extraCaFile.isEmpty()) {
        // Naming the authorities replaces the system's default list, so it
        // is named too.
        m_ssl.setCaCertificates(QSslConfiguration::systemCaCertificates()
                                + QSslCertificate::fromPath(servers.extraCaFile, QSsl::Pem));
    }
}

HttpClient::~HttpClient()
{
    for (auto& [reply, transfer] : m_transfers) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        if (transfer->file)
            transfer->file->remove();
    }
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
    send(address, std::move(transfer));
}

void HttpClient::get(const QUrl& address, const QString& file)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->address = address;
    transfer->file = std::make_unique<QFile>(file);
    // NewOnly: created here, never an existing file or a link planted there.
    if (!transfer->file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const QString reason = QStringLiteral("Creating the download file failed: ") + transfer->file->errorString();
        QMetaObject::invokeMethod(this, [this, reason] { emit error(reason); }, Qt::QueuedConnection);
        return;
    }
    send(address, std::move(transfer));
}

void HttpClient::send(const QUrl& address, std::unique_ptr<Transfer> transfer)
{
    QNetworkRequest request(address);
    for (const auto& [name, value] : m_headers)
        request.setRawHeader(name, value);
    request.setSslConfiguration(m_ssl);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QNetworkReply* reply = m_manager->get(request);
    Transfer& t = *transfer;
    m_transfers.emplace(reply, std::move(transfer));

    t.silence.setSingleShot(true);
    t.silence.setInterval(m_timeout);
    connect(&t.silence, &QTimer::timeout, this, [this, reply, seconds = m_timeout.count() / 1000.0] {
        fail(reply, QStringLiteral("The server sent nothing for %1 seconds").arg(seconds));
    });
    t.silence.start();

    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const qint64 length = announcedLength(reply);
        if (m_maximumBodySize > 0 && length > m_maximumBodySize)
            fail(reply, tooLarge(m_maximumBodySize));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readBody(reply); });
    // Queued: an abort from within one of this client's own handlers
    // finishes the transfer only after that handler has returned.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); }, Qt::QueuedConnection);
}

void HttpClient::readBody(QNetworkReply* reply)
{
    const auto it = m_transfers.find(reply);
    if (it == m_transfers.end() || !it->second->failure.isEmpty())
        return;
    Transfer& t = *it->second;
    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;
    t.silence.start();
    if (m_maximumBodySize > 0 && t.received + data.size() > m_maximumBodySize)
        return fail(reply, tooLarge(m_maximumBodySize));
    t.received += data.size();
    if (t.file) {
        if (t.file->write(data) != data.size())
            return fail(reply, QStringLiteral("Writing the download failed: ") + t.file->errorString());
    } else {
        t.body += data;
    }
    emit receiveProgress(t.received, announcedLength(reply), data);
}

void HttpClient::fail(QNetworkReply* reply, const QString& reason)
{
    const auto it = m_transfers.find(reply);
    if (it == m_transfers.end() || !it->second->failure.isEmpty())
        return;
    it->second->failure = reason;
    it->second->silence.stop();
    reply->abort();
}

void HttpClient::finished(QNetworkReply* reply)
{
    const auto it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    readBody(reply); // whatever arrived with the end
    std::unique_ptr<Transfer> t = std::move(it->second);
    m_transfers.erase(it);
    reply->deleteLater();
    t->silence.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (t->failure.isEmpty()) {
        if (!status.isValid() || !isStatusError(reply->error())) {
            t->failure = reply->errorString();
        } else if (t->file) {
            t->file->close();
            if (t->file->error() != QFileDevice::NoError)
                t->failure = QStringLiteral("Writing the download failed: ") + t->file->errorString();
        }
    }
    if (!t->failure.isEmpty()) {
        if (t->file) {
            t->file->close();
            t->file->remove();
        }
        emit error(t->failure);
        return;
    }
    if (t->file)
        emit fileReceived(t->address, status.toInt(), t->file->fileName());
    else
        emit pageReceived(t->address, status.toInt(), t->body);
}
