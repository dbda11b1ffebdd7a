// HttpProxy: the proxy a connection to an HTTPS address goes through, as the system's settings and the environment say.
#include "update/HttpProxy.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QStringList>

namespace {

// A variable and its value, trimmed.
struct Variable {
    const char* name = nullptr;
    QString value;
};

// The first of the variables that is set and not empty.
Variable firstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QString value = qEnvironmentVariable(name).trimmed();
        if (!value.isEmpty())
            return {name, value};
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

// Whether text is a URL's scheme: a letter, then letters, digits, "+", "-"
// and ".". Anything else before "://" belongs to the user or password.
bool isScheme(QStringView text)
{
    if (text.isEmpty() || !text.front().isLetter() || text.front().unicode() > 0x7f)
        return false;
    for (const QChar c : text) {
        if (c.unicode() > 0x7f || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

HttpProxy::Route unreadable()
{
    return {QNetworkProxy::NoProxy, HttpProxy::Unusable{}};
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

HttpProxy::Route HttpProxy::fromVariable(QStringView value)
{
    QStringView rest = value.trimmed();
    if (rest.isEmpty())
        return {};
    QString scheme = QStringLiteral("http");
    if (const qsizetype end = rest.indexOf(u"://"); end >= 0 && isScheme(rest.left(end))) {
        scheme = rest.left(end).toString().toLower();
        rest = rest.mid(end + 3);
    }
    // The user and password run to the last "@": an "@" of theirs that is
    // not encoded never makes a part of them the host.
    QStringView userInfo;
    if (const qsizetype at = rest.lastIndexOf(u'@'); at >= 0) {
        userInfo = rest.left(at);
        rest = rest.mid(at + 1);
    }
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == u'/' || rest[i] == u'?' || rest[i] == u'#') {
            rest = rest.left(i);
            break;
        }
    }
    const QUrl url(QStringLiteral("http://") + rest.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() == 0)
        return unreadable();
    const quint16 port = quint16(url.port(kDefaultPort));

    QNetworkProxy::ProxyType type = QNetworkProxy::NoProxy;
    if (scheme == u"http")
        type = QNetworkProxy::HttpProxy;
    else if (scheme == u"socks5" || scheme == u"socks5h" || scheme == u"socks")
        type = QNetworkProxy::Socks5Proxy; // which lets the proxy resolve the host, as socks5h asks
    else
        return {QNetworkProxy::NoProxy, Unusable{scheme, url.host(), port, {}}};

    const qsizetype colon = userInfo.indexOf(u':');
    const auto decoded = [](QStringView part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
    const QString user = decoded(colon < 0 ? userInfo : userInfo.left(colon));
    const QString password = colon < 0 ? QString() : decoded(userInfo.mid(colon + 1));
    return {QNetworkProxy(type, url.host(), port, user, password), std::nullopt};
}

HttpProxy::Route HttpProxy::forAddress(const QUrl& address)
{
    if (excludes(firstSet({"no_proxy", "NO_PROXY"}).value, address.host()))
        return {};
    // The first is the one to use; a direct connection may follow it as a
    // fallback, which is not taken: a proxy that fails is an error.
    const QNetworkProxy system =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(address)).value(0, QNetworkProxy::NoProxy);
    const bool spoken = system.type() == QNetworkProxy::HttpProxy || system.type() == QNetworkProxy::Socks5Proxy;
    const Variable set = firstSet({"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"});
    // From a value of the variables it reads (all but all_proxy) whose user
    // or password holds an "@" of its own, the factory may take a part of
    // them for the host.
    const bool readBySystem = set.name && qstrnicmp(set.name, "all_", 4) != 0;
    const bool misread = readBySystem && set.value.count(u'@') > 1;
    if (spoken && !system.hostName().isEmpty() && system.port() != 0 && !misread)
        return {system, std::nullopt};
    if (!set.value.isEmpty()) {
        Route route = fromVariable(set.value);
        if (route.unusable)
            route.unusable->variable = QString::fromLatin1(set.name);
        return route;
    }
    // The desktop's settings, with no port or no host.
    if (spoken && !system.hostName().isEmpty()) {
        QNetworkProxy proxy = system;
        proxy.setPort(kDefaultPort);
        return {proxy, std::nullopt};
    }
    if (spoken)
        return unreadable();
    return {};
}
