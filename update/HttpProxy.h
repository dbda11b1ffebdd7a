// HttpProxy: the proxy a connection to an HTTPS address goes through, as the system's settings and the environment say.
#ifndef UPDATE_HTTPPROXY_H
#define UPDATE_HTTPPROXY_H

#include <QNetworkProxy>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// A user behind a company's proxy reaches the servers only through it. The
// proxy for an address is the one Qt's system proxy factory gives for it
// (the desktop's settings and the variables https_proxy and http_proxy, as
// Qt reads them on the platform) when that answer holds a host and a port;
// otherwise the variables are read here, as curl reads them:
// - no_proxy (or NO_PROXY) naming the address's host: no proxy, whatever
//   the factory says;
// - otherwise the first set of https_proxy, HTTPS_PROXY, http_proxy,
//   HTTP_PROXY, all_proxy and ALL_PROXY, read by fromVariable. The factory
//   leaves out all_proxy, a proxy without "http://", one spoken to over TLS
//   and "socks5h://"; it gives port 0 for a proxy written without a port,
//   and takes a part of the user and password for the host when they hold
//   an "@" that is not percent-encoded. Such a value is read here whatever
//   the factory made of it.
// A proxy that is set is never bypassed: one that cannot be used (a kind
// of proxy the client does not speak, a value that cannot be read) is
// Route::unusable, and no connection is made.
// The environment is read at each call, so a connection made later sees a
// change.
namespace HttpProxy {

// The default port of a proxy written without one, as curl takes it.
inline constexpr quint16 kDefaultPort = 1080;

// A proxy set for an address that the client cannot use. Neither field
// ever holds a part of the proxy's user or password.
struct Unusable {
    // The kind written, as its scheme ("https", "socks4"); empty when the
    // setting cannot be read at all.
    QString kind;
    // The proxy's host and port, when the setting could be read.
    QString host;
    quint16 port = 0;
    // The variable that holds the setting; empty for the system's settings.
    QString variable;
};

// How a connection is made.
struct Route {
    // An HTTP proxy (a CONNECT tunnel) or a SOCKS 5 proxy (which resolves
    // the address's host itself), with its host, its port and the user and
    // password it was given; QNetworkProxy::NoProxy for a direct
    // connection, or when unusable is set.
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    // Set when a proxy is set for the address that cannot be used: no
    // connection is made at all.
    std::optional<Unusable> unusable;
};

// How a connection to address is made.
Route forAddress(const QUrl& address);

// Whether a no_proxy value names host. "*" names every host; otherwise the
// value is a list of names separated by commas, each naming that host and
// every host below it ("example.org", ".example.org" and "*.example.org"
// all name "example.org" and "www.example.org"), an IP address, or a range
// of them ("10.0.0.0/8", "fd00::/8"). Case, blanks around a name and a
// final "." do not matter.
bool excludes(QStringView noProxy, QStringView host);

// The route that a proxy variable's value names: "http://" (or no scheme)
// for an HTTP proxy; "socks5://", "socks5h://" or "socks://" for a SOCKS 5
// proxy; then the host, optionally ":port" (kDefaultPort when left out)
// and "user:password@" before the host, percent-encoded. The user and
// password run to the last "@", so one that is not encoded stays theirs.
// Another scheme is a kind the client does not speak, and a value without
// a host or with a port that is none cannot be read: both are unusable
// (with no variable named). An empty value is a direct connection.
Route fromVariable(QStringView value);

} // namespace HttpProxy

#endif // UPDATE_HTTPPROXY_H
