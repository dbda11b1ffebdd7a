// Tests of HttpProxy: which hosts no_proxy names, the proxy a variable's value names, and the one a connection takes.
#include "update/HttpProxy.h"

#include "UpdateTestSupport.h"

#include <QProcess>

#include <stdlib.h>

namespace {

using namespace UpdateTest;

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
    const char* route; // as describe() gives it
};

// The user and password run to the last "@"; a kind of proxy the client
// does not speak, or a value it cannot read, is never a direct connection.
TEST(HttpProxy, AVariableNamesAProxyWithItsCredentials)
{
    const VariableCase cases[] = {
        {"http://", "http://proxy.example.org:3128", "http proxy.example.org:3128"},
        {"no scheme", "proxy.example.org:3128", "http proxy.example.org:3128"},
        {"blanks around", "  http://proxy.example.org:3128/ ", "http proxy.example.org:3128"},
        {"scheme and host in capitals", "HTTP://PROXY.example.org:3128", "http proxy.example.org:3128"},
        {"no port", "http://proxy.example.org", "http proxy.example.org:1080"},
        {"percent-encoded credentials", "http://us%40er:p%40ss%3Aw%2Frd@proxy.example.org:3128",
         "http us@er:p@ss:w/rd@proxy.example.org:3128"},
        {"credentials without a scheme", "user:secret@10.0.0.1:8080", "http user:secret@10.0.0.1:8080"},
        {"an IPv6 address", "http://[fd00::1]:3128", "http fd00::1:3128"},
        {"an @ in the password that is not encoded", "http://jane:pass@word:more@proxy.corp",
         "http jane:pass@word:more@proxy.corp:1080"},
        {"an @ in the user name that is not encoded", "http://john.doe@corp.example:S3cret@proxy.corp:3128",
         "http john.doe@corp.example:S3cret@proxy.corp:3128"},
        {"a / in the password that is not encoded", "http://jane:pa/ss@proxy.corp:3128",
         "http jane:pa/ss@proxy.corp:3128"},
        {"a :// in the password without a scheme", "jane:pa://ss@proxy.corp:3128", "http jane:pa://ss@proxy.corp:3128"},
        {"a # and a ? in the password that are not encoded", "http://jane:p#ss?w@proxy.corp:3128",
         "http jane:p#ss?w@proxy.corp:3128"},
        {"letters beyond ASCII", "http://ivan:пароль€@proxy.corp:3128", "http ivan:пароль€@proxy.corp:3128"},
        {"letters beyond ASCII, percent-encoded", "http://jos%C3%A9:%D0%BF%D0%B0%D1%80%D0%BE%D0%BB%D1%8C%E2%82%AC@proxy.corp",
         "http josé:пароль€@proxy.corp:1080"},
        {"a % written as %25", "http://alice:100%25@proxy.corp:3128", "http alice:100%@proxy.corp:3128"},
        {"an encoded / in the password", "http://bob:a%2Fb@proxy.corp:3128", "http bob:a/b@proxy.corp:3128"},
        // A "%" that begins no "%XX" is a "%", as curl sends it.
        {"a % that begins no %XX", "http://alice:p@ss:w%rd#1@proxy.corp:3128",
         "http alice:p@ss:w%rd#1@proxy.corp:3128"},
        {"a % before letters that are not hex digits", "http://bob:50%off@proxy.corp:3128",
         "http bob:50%off@proxy.corp:3128"},
        {"a % that ends the password", "http://bob:100%@proxy.corp:3128", "http bob:100%@proxy.corp:3128"},
        {"a % with one digit", "http://alice:pass%4@proxy.corp:3128", "http alice:pass%4@proxy.corp:3128"},
        {"a % with one digit, then a letter", "http://bob:%4G@proxy.corp:3128", "http bob:%4G@proxy.corp:3128"},
        {"a % before a letter beyond ASCII", "http://bob:%é1@proxy.corp:3128", "http bob:%é1@proxy.corp:3128"},
        {"a % before a %XX", "http://bob:%%41@proxy.corp:3128", "http bob:%A@proxy.corp:3128"},
        {"a % beside a %XX", "http://bob:50%off%2Fyear@proxy.corp:3128", "http bob:50%off/year@proxy.corp:3128"},
        {"a % that ends the user name", "http://alice%:secret@proxy.corp:3128", "http alice%:secret@proxy.corp:3128"},
        {"a % that ends the user name, without a password", "http://alice%@proxy.corp:3128",
         "http alice%:@proxy.corp:3128"},
        // A password is never sent other than as written: bytes that are
        // not UTF-8 cannot be read.
        {"percent-encoded bytes that are not UTF-8", "http://jos%E9:secret@proxy.corp:3128", "unreadable "},
        {"not UTF-8 beside a % that begins no %XX", "http://jos%E9:50%off@proxy.corp:3128", "unreadable "},
        {"empty", "", "direct"},
        {"a SOCKS 5 proxy", "socks5://proxy.example.org:1080", "socks5 proxy.example.org:1080"},
        {"a SOCKS 5 proxy without a port", "socks5://proxy.example.org", "socks5 proxy.example.org:1080"},
        {"a SOCKS 5 proxy that resolves the host", "socks5h://user:secret@proxy.example.org:1081",
         "socks5 user:secret@proxy.example.org:1081"},
        {"socks://", "SOCKS://proxy.example.org:1080", "socks5 proxy.example.org:1080"},
        {"an HTTPS proxy", "https://proxy.example.org:443", "unusable https proxy.example.org:443 "},
        {"an HTTPS proxy without a port", "https://jane:secret@proxy.example.org",
         "unusable https proxy.example.org:1080 "},
        {"a SOCKS 4 proxy", "socks4a://proxy.example.org:1080", "unusable socks4a proxy.example.org:1080 "},
        {"no host", "http://:3128", "unreadable "},
        {"no host after the credentials", "http://jane:secret@", "unreadable "},
        {"a port that is none", "http://proxy.example.org:proxy", "unreadable "},
        {"port 0", "http://proxy.example.org:0", "unreadable "},
    };
    for (const VariableCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(HttpProxy::fromVariable(QString::fromUtf8(c.value))), QString::fromUtf8(c.route));
    }
}

// SOCKS 5 gives the user name and the password a length of one byte each:
// a longer one would go cut, never as written, so the value cannot be read.
// An HTTP proxy takes them at any length.
TEST(HttpProxy, ASocks5UserNameOrPasswordOver255BytesCannotBeRead)
{
    const QString longest(255, u'p');
    const QString letters(128, u'\u00e9'); // 256 bytes of UTF-8
    const struct {
        const char* name;
        QString value;
        QString route;
    } cases[] = {
        {"a password of 255 bytes", "socks5://u:" + longest + "@proxy.example.org",
         "socks5 u:" + longest + "@proxy.example.org:1080"},
        {"a password of 256 bytes", "socks5://u:x" + longest + "@proxy.example.org", "unreadable "},
        {"a user name of 256 bytes in 128 letters", "socks5h://" + letters + ":p@proxy.example.org", "unreadable "},
        {"percent-encoded to 256 bytes", "socks5://u:%41" + longest + "@proxy.example.org", "unreadable "},
        // A "%" that begins no "%XX" is one byte, as it is sent.
        {"255 bytes with a % as written", "socks5://u:%" + longest.mid(1) + "@proxy.example.org",
         "socks5 u:%" + longest.mid(1) + "@proxy.example.org:1080"},
        {"256 bytes with a % as written", "socks5://u:%" + longest + "@proxy.example.org", "unreadable "},
        {"an HTTP proxy's password of 256 bytes", "http://u:x" + longest + "@proxy.example.org",
         "http u:x" + longest + "@proxy.example.org:1080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(HttpProxy::fromVariable(c.value)), c.route);
    }
}

struct RouteCase {
    const char* name;
    ProxyVariables variables;
    const char* route; // as describe() gives it
};

// Qt's system proxy factory reads the variables too, and gets some wrong:
// a variable that is set is read as fromVariable reads it, whatever the
// factory would make of it. Each case runs in a process of its own, its
// variables set before it starts.
TEST(HttpProxy, AVariableIsReadAsCurlReadsItAndASetProxyIsNeverBypassed)
{
    const QString https = QStringLiteral("https://proxy.example.org:8443");
    const RouteCase cases[] = {
        {"nothing set", {}, "direct"},
        {"https_proxy", {{"https_proxy", QStringLiteral("http://proxy.example.org:3128")}},
         "http proxy.example.org:3128"},
        {"https_proxy with credentials", {{"https_proxy", QStringLiteral("http://us%40er:s%3Acret@proxy.example.org:3128")}},
         "http us@er:s:cret@proxy.example.org:3128"},
        {"all_proxy", {{"all_proxy", QStringLiteral("http://proxy.example.org:3128")}}, "http proxy.example.org:3128"},
        {"no_proxy names the host", {{"https_proxy", https}, {"no_proxy", QStringLiteral("example.org")}}, "direct"},
        // No port: the factory gives port 0.
        {"https_proxy without a port", {{"https_proxy", QStringLiteral("http://proxy.example.org")}},
         "http proxy.example.org:1080"},
        {"HTTPS_PROXY without a port", {{"HTTPS_PROXY", QStringLiteral("http://proxy.example.org")}},
         "http proxy.example.org:1080"},
        {"http_proxy without a port", {{"http_proxy", QStringLiteral("http://proxy.example.org")}},
         "http proxy.example.org:1080"},
        {"HTTP_PROXY without a port", {{"HTTP_PROXY", QStringLiteral("http://proxy.example.org")}},
         "http proxy.example.org:1080"},
        {"socks5 without a port", {{"https_proxy", QStringLiteral("socks5://proxy.example.org")}},
         "socks5 proxy.example.org:1080"},
        // Kinds the factory leaves out.
        {"socks5h", {{"https_proxy", QStringLiteral("socks5h://proxy.example.org:1081")}},
         "socks5 proxy.example.org:1081"},
        {"socks5h in all_proxy", {{"all_proxy", QStringLiteral("socks5h://proxy.example.org:1081")}},
         "socks5 proxy.example.org:1081"},
        {"an HTTPS proxy", {{"https_proxy", https}}, "unusable https proxy.example.org:8443 https_proxy"},
        {"an HTTPS proxy before all_proxy",
         {{"https_proxy", https}, {"all_proxy", QStringLiteral("http://other.example.org:3128")}},
         "unusable https proxy.example.org:8443 https_proxy"},
        {"an HTTPS proxy in HTTP_PROXY", {{"HTTP_PROXY", https}}, "unusable https proxy.example.org:8443 HTTP_PROXY"},
        {"a SOCKS 4 proxy", {{"http_proxy", QStringLiteral("socks4://proxy.example.org")}},
         "unusable socks4 proxy.example.org:1080 http_proxy"},
        {"no host", {{"https_proxy", QStringLiteral("http://:3128")}}, "unreadable https_proxy"},
        // The factory takes a part of them for the host.
        {"an @ in the password", {{"https_proxy", QStringLiteral("http://jane:pass@word:more@proxy.corp")}},
         "http jane:pass@word:more@proxy.corp:1080"},
        {"an @ in the password, and a port",
         {{"https_proxy", QStringLiteral("http://jane:pass@word:8080@proxy.corp:3128")}},
         "http jane:pass@word:8080@proxy.corp:3128"},
        {"an @ in the user name", {{"https_proxy", QStringLiteral("http://john.doe@corp.example:S3cret@proxy.corp")}},
         "http john.doe@corp.example:S3cret@proxy.corp:1080"},
        // It takes "alice" for the host and 12 for the port, and the
        // values read as curl reads them are never its.
        {"a / in the password", {{"https_proxy", QStringLiteral("http://alice:12/34@proxy.corp:3128")}},
         "http alice:12/34@proxy.corp:3128"},
        {"a / in the password, HTTP_PROXY", {{"HTTP_PROXY", QStringLiteral("http://alice:12/34@proxy.corp:3128")}},
         "http alice:12/34@proxy.corp:3128"},
        {"a # in the password", {{"HTTPS_PROXY", QStringLiteral("http://alice:12#34@proxy.corp:3128")}},
         "http alice:12#34@proxy.corp:3128"},
        {"a ? in the password", {{"http_proxy", QStringLiteral("http://alice:12?34@proxy.corp:3128")}},
         "http alice:12?34@proxy.corp:3128"},
        {"a / in the user name", {{"https_proxy", QStringLiteral("http://corp/alice:S3cret@proxy.corp:3128")}},
         "http corp/alice:S3cret@proxy.corp:3128"},
        {"a % that begins no %XX", {{"https_proxy", QStringLiteral("http://alice:p@ss:w%rd#1@proxy.corp:3128")}},
         "http alice:p@ss:w%rd#1@proxy.corp:3128"},
        {"a % that begins no %XX, and no other mark", {{"https_proxy", QStringLiteral("http://bob:50%off@proxy.corp:3128")}},
         "http bob:50%off@proxy.corp:3128"},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QString::fromUtf8(runProxyDriver({QStringLiteral("route"), QStringLiteral("https://download.example.org/x")},
                                                   c.variables)),
                  QString::fromUtf8(c.route));
    }
}

// A value that is not UTF-8 (a password written in Latin-1) has no text
// that would send it as written: it cannot be read.
TEST(HttpProxy, AValueThatIsNotUtf8CannotBeRead)
{
    QProcess driver;
    // The variable as bytes, in the child, which inherits this environment
    // (without proxy variables) when none is set for it.
    driver.setChildProcessModifier([] { ::setenv("https_proxy", "http://jos\xe9:S3cret@proxy.example.org:3128", 1); });
    driver.start(QStringLiteral(QMD_PROXY_DRIVER), {QStringLiteral("route"), QStringLiteral("https://download.example.org/x")});
    ASSERT_TRUE(driver.waitForFinished(60000));
    EXPECT_EQ(driver.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(driver.readAllStandardOutput()), QStringLiteral("unreadable https_proxy"));
}

} // namespace
