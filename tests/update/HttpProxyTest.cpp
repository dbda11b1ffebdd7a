// Tests of HttpProxy: which hosts no_proxy names, and the proxy a variable's value names.
#include "update/HttpProxy.h"

#include "UpdateTestSupport.h"

namespace {

struct ExclusionCase {
    const char* name;
    const char* noProxy;
    const char* host;
    bool excluded;
};

TEST(HttpProxy, NoProxyNamesHostsAsCurlReadsIt)
{
    const ExclusionCase cases[] = {
        {"nothing", "", "example.org", false},
        {"every host", " * ", "example.org", true},
        {"the host itself", "example.org", "example.org", true},
        {"a host below it", "example.org", "download.example.org", true},
        {"a name that only ends the same", "example.org", "badexample.org", false},
        {"a name that only begins the same", "example.org", "example.org.evil.net", false},
        {"a leading dot", ".example.org", "example.org", true},
        {"a leading dot, below", ".example.org", "download.example.org", true},
        {"a leading star", "*.example.org", "download.example.org", true},
        {"in a list, with blanks", "localhost, example.org ,10.0.0.1", "download.example.org", true},
        {"not in the list", "localhost,example.net", "example.org", false},
        {"case", "Example.ORG", "download.EXAMPLE.org", true},
        {"a final dot", "example.org.", "download.example.org", true},
        {"a final dot on the host", "example.org", "example.org.", true},
        {"an IPv4 address", "127.0.0.1", "127.0.0.1", true},
        {"another IPv4 address", "127.0.0.1", "127.0.0.2", false},
        {"an IPv4 range", "10.0.0.0/8", "10.20.30.40", true},
        {"outside the range", "10.0.0.0/8", "11.0.0.1", false},
        {"a name is not an address in the range", "10.0.0.0/8", "10.example.org", false},
        {"an IPv6 address in brackets", "[::1]", "::1", true},
        {"an IPv6 range", "fd00::/8", "fd12:3456::1", true},
        {"names are not resolved", "localhost", "127.0.0.1", false},
        {"a lone dot names nothing", ".", "example.org", false},
    };
    for (const ExclusionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HttpProxy::excludes(QString::fromUtf8(c.noProxy), QString::fromUtf8(c.host)), c.excluded);
    }
}

struct VariableCase {
    const char* name;
    const char* value;
    std::optional<QNetworkProxy> proxy;
};

TEST(HttpProxy, AVariableNamesAnHttpProxyWithItsCredentials)
{
    const QNetworkProxy plain(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example.org"), 3128);
    const VariableCase cases[] = {
        {"http://", "http://proxy.example.org:3128", plain},
        {"no scheme", "proxy.example.org:3128", plain},
        {"blanks around", "  http://proxy.example.org:3128/ ", plain},
        {"scheme and host in capitals", "HTTP://PROXY.example.org:3128", plain},
        {"no port", "http://proxy.example.org",
         QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example.org"), 1080)},
        {"percent-encoded credentials", "http://us%40er:p%40ss%3Aw%2Frd@proxy.example.org:3128",
         QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example.org"), 3128, QStringLiteral("us@er"),
                       QStringLiteral("p@ss:w/rd"))},
        {"credentials without a scheme", "user:secret@10.0.0.1:8080",
         QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("10.0.0.1"), 8080, QStringLiteral("user"),
                       QStringLiteral("secret"))},
        {"empty", "", std::nullopt},
        {"an HTTPS proxy", "https://proxy.example.org:443", std::nullopt},
        {"a SOCKS proxy", "socks5://proxy.example.org:1080", std::nullopt},
        {"no host", "http://:3128", std::nullopt},
        {"a port that is none", "http://proxy.example.org:proxy", std::nullopt},
    };
    for (const VariableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QNetworkProxy> proxy = HttpProxy::fromVariable(QString::fromUtf8(c.value));
        ASSERT_EQ(proxy.has_value(), c.proxy.has_value());
        if (!proxy)
            continue;
        EXPECT_EQ(proxy->type(), c.proxy->type());
        EXPECT_EQ(proxy->hostName(), c.proxy->hostName());
        EXPECT_EQ(proxy->port(), c.proxy->port());
        EXPECT_EQ(proxy->user(), c.proxy->user());
        EXPECT_EQ(proxy->password(), c.proxy->password());
    }
}

} // namespace
