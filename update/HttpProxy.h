// HttpProxy: the proxy a connection to an HTTPS address goes through, as the system's settings and the environment say.
#ifndef UPDATE_HTTPPROXY_H
#define UPDATE_HTTPPROXY_H

#include <QNetworkProxy>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// A user behind a company's proxy reaches the servers only through it. The
// proxy for an address is read as curl reads the variables:
// - no_proxy (or NO_PROXY) naming the address's host: no proxy;
// - otherwise the first set of https_proxy, HTTPS_PROXY, http_proxy,
//   HTTP_PROXY, all_proxy and ALL_PROXY, read by fromVariable (a value that
//   is not UTF-8 cannot be read).
// Only when none of them is set is the proxy the one Qt's system proxy
// factory gives for the address: the desktop's settings (port kDefaultPort
// where they give none). The factory reads the variables too, but not as
// curl does: it leaves out all_proxy, a proxy without "http://", one spoken
// to over TLS and "socks5h://", gives port 0 for a proxy written without a
// port, and takes a "/", "?", "#" or "@" in the user or password for a
// mark of the address, so that a part of them becomes the host and the
// port (shown, and looked up). Its answer for a variable is never taken.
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
// password run to the last "@", so an "@", "/", "?" or "#" that is not
// encoded stays theirs, and so, as curl takes it, does a "%" that does not
// begin "%XX" ("50%off" is sent as "50%off"). They must be UTF-8 once
// decoded, and for a SOCKS 5 proxy at most 255 bytes each: otherwise the
// value cannot be read.
// Another scheme is a kind the client does not speak, and a value without
// a host or with a port that is none cannot be read: both are unusable
// (with no variable named). An empty value is a direct connection.
Route fromVariable(QStringView value);

// Qt's socket makes bytes of a proxy's user name and password with
// QString::toLatin1 for Basic, Digest and SOCKS 5: a character beyond
// Latin-1 goes as "?", and one within it as its one Latin-1 byte. curl, and
// the proxies its users set up, take them as UTF-8. For those schemes the
// socket is given this text instead, whose Latin-1 bytes are text's UTF-8
// bytes; NTLM computes its answer from the UTF-16 of the text itself. For
// text in ASCII the two are the same.
QString latin1Carrying(const QString& text);

} // namespace HttpProxy

#endif // UPDATE_HTTPPROXY_H
