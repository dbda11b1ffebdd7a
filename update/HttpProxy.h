// HttpProxy: the proxy a connection to an HTTPS address goes through, as the system's settings and the environment say.
#ifndef UPDATE_HTTPPROXY_H
#define UPDATE_HTTPPROXY_H

#include <QNetworkProxy>
#include <QStringView>
#include <QUrl>

#include <optional>

// A user behind a company's proxy reaches the servers only through it. The
// proxy for an address is the one Qt's system proxy factory gives for it
// (the desktop's settings and the variables https_proxy and http_proxy, as
// Qt reads them on the platform), and what the factory leaves out is read
// here as curl reads it:
// - no_proxy (or NO_PROXY) naming the address's host: no proxy, whatever
//   the factory says;
// - all_proxy (or ALL_PROXY), and a proxy given without "http://", when the
//   factory gives none: the first set of https_proxy, HTTPS_PROXY,
//   http_proxy, all_proxy, ALL_PROXY.
// The environment is read at each call, so a connection made later sees a
// change.
namespace HttpProxy {

// The proxy for a connection to address: an HTTP proxy (a CONNECT tunnel)
// or a SOCKS 5 proxy, with the user and password it was given, if any; or
// QNetworkProxy::NoProxy.
QNetworkProxy forAddress(const QUrl& address);

// Whether a no_proxy value names host. "*" names every host; otherwise the
// value is a list of names separated by commas, each naming that host and
// every host below it ("example.org", ".example.org" and "*.example.org"
// all name "example.org" and "www.example.org"), an IP address, or a range
// of them ("10.0.0.0/8", "fd00::/8"). Case, blanks around a name and a
// final "." do not matter.
bool excludes(QStringView noProxy, QStringView host);

// The proxy that a proxy variable's value names: "http://" (or no scheme),
// the host, optionally ":port" (1080 when left out, as curl takes it) and
// "user:password@" before the host, percent-encoded. None for an empty
// value or another kind of proxy.
std::optional<QNetworkProxy> fromVariable(QStringView value);

} // namespace HttpProxy

#endif // UPDATE_HTTPPROXY_H
