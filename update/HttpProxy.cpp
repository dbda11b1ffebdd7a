// HttpProxy: the proxy a connection to an HTTPS address goes through, as the system's settings and the environment say.
#include "update/HttpProxy.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QStringList>

namespace {

constexpr int kDefaultProxyPort = 1080;

// The first of the variables that is set and not empty.
QString firstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QString value = qEnvironmentVariable(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString withoutFinalDot(QString name)
{
    if (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

// Whether one element of no_proxy names host.
bool names(QString element, const QString& host, const QHostAddress& hostAddress)
{
    if (!hostAddress.isNull()) {
        if (element.startsWith(u'[') && element.endsWith(u']'))
            element = element.mid(1, element.size() - 2);
        if (element.contains(u'/')) {
            const QPair<QHostAddress, int> range = QHostAddress::parseSubnet(element);
            return !range.first.isNull() && hostAddress.isInSubnet(range);
        }
        const QHostAddress address(element);
        if (!address.isNull())
            return address.isEqual(hostAddress);
    }
    if (element.startsWith(u'*'))
        element.remove(0, 1);
    if (element.startsWith(u'.'))
        element.remove(0, 1);
    element = withoutFinalDot(element);
    if (element.isEmpty())
        return false;
    return host == element || host.endsWith(u'.' + element);
}

} // namespace

bool HttpProxy::excludes(QStringView noProxy, QStringView host)
{
    const QString trimmed = noProxy.trimmed().toString();
    if (trimmed == u"*")
        return true;
    const QString name = withoutFinalDot(host.toString().toLower());
    const QHostAddress address(name);
    for (const QString& element : trimmed.split(u',', Qt::SkipEmptyParts)) {
        if (names(element.trimmed().toLower(), name, address))
            return true;
    }
    return false;
}

std::optional<QNetworkProxy> HttpProxy::fromVariable(QStringView value)
{
    const QString text = value.trimmed().toString();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"http" || url.host().isEmpty())
        return std::nullopt;
    return QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(kDefaultProxyPort)), url.userName(),
                         url.password());
}

QNetworkProxy HttpProxy::forAddress(const QUrl& address)
{
    if (excludes(firstSet({"no_proxy", "NO_PROXY"}), address.host()))
        return QNetworkProxy::NoProxy;
    const QList<QNetworkProxy> system = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(address));
    // The first is the one to use; a direct connection may follow it as a
    // fallback, which is not taken: a proxy that fails is an error.
    if (!system.isEmpty()
        && (system.first().type() == QNetworkProxy::HttpProxy || system.first().type() == QNetworkProxy::Socks5Proxy))
        return system.first();
    return fromVariable(firstSet({"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"}))
        .value_or(QNetworkProxy(QNetworkProxy::NoProxy));
}
