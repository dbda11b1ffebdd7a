// HttpProxy: the proxy a connection to an HTTPS address goes through, as the system's settings and the environment say.
#include "update/HttpProxy.h"

#include "update/UpdatePrivate.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QStringDecoder>
#include <QStringList>

namespace {

// The text bytes stand for, when they are UTF-8 (a byte order mark at the
// start kept as a character, as every other).
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// A variable and its value, trimmed; a value that is not UTF-8 is no
// value that can be read.
struct Variable {
    const char* name = nullptr;
    QString value;
    bool readable = true;
};

// The first of the variables that is set and not empty.
Variable firstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QByteArray bytes = qgetenv(name).trimmed();
        if (bytes.isEmpty())
            continue;
        const std::optional<QString> value = utf8Text(bytes);
        return {name, value.value_or(QString()), value.has_value()};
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

// The user name or password a part of the user info stands for: each
// "%XX" decoded, and every other "%" kept as written, as curl sends it
// ("50%off" is the password "50%off", "%%41" is "%A"). None when the bytes
// are not UTF-8: no text would stand for them, and none other than the one
// written is ever sent.
std::optional<QString> decoded(QStringView part)
{
    const QByteArray bytes = part.toUtf8();
    QByteArray result;
    result.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = bytes[i] == '%' && i + 2 < bytes.size() ? UpdatePrivate::hexValue(bytes[i + 1]) : -1;
        const int low = high >= 0 ? UpdatePrivate::hexValue(bytes[i + 2]) : -1;
        if (low < 0) {
            result += bytes[i];
            continue;
        }
        result += char(high << 4 | low);
        i += 2;
    }
    return utf8Text(result);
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
    const std::optional<QString> user = decoded(colon < 0 ? userInfo : userInfo.left(colon));
    const std::optional<QString> password = decoded(colon < 0 ? QStringView() : userInfo.mid(colon + 1));
    if (!user || !password)
        return unreadable();
    // SOCKS 5 gives each of them a length of one byte: a longer one would go
    // cut or garbled, never as written.
    if (type == QNetworkProxy::Socks5Proxy && (user->toUtf8().size() > 255 || password->toUtf8().size() > 255))
        return unreadable();
    return {QNetworkProxy(type, url.host(), port, *user, *password), std::nullopt};
}

HttpProxy::Route HttpProxy::forAddress(const QUrl& address)
{
    if (excludes(firstSet({"no_proxy", "NO_PROXY"}).value, address.host()))
        return {};
    // A variable that is set is read here, whatever the system's factory
    // would make of it: the factory (libproxy's, on Debian) takes a "/",
    // "?" or "#" of the user or password for the end of the host, and so
    // a part of them for the host and the port.
    if (const Variable set =
            firstSet({"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"});
        set.name) {
        Route route = set.readable ? fromVariable(set.value) : unreadable();
        if (route.unusable)
            route.unusable->variable = QString::fromLatin1(set.name);
        return route;
    }
    // The desktop's settings. The first proxy is the one to use; a direct
    // connection may follow it as a fallback, which is not taken: a proxy
    // that fails is an error.
    const QNetworkProxy system =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(address)).value(0, QNetworkProxy::NoProxy);
    if (system.type() != QNetworkProxy::HttpProxy && system.type() != QNetworkProxy::Socks5Proxy)
        return {};
    if (system.hostName().isEmpty())
        return unreadable();
    if (system.port() != 0)
        return {system, std::nullopt};
    QNetworkProxy proxy = system;
    proxy.setPort(kDefaultPort);
    return {proxy, std::nullopt};
}

QString HttpProxy::latin1Carrying(const QString& text)
{
    return QString::fromLatin1(text.toUtf8());
}
