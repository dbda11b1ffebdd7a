// The proxy a connection takes, or one request through it, as a process of its own whose environment the test sets before it starts.
//
// Usage: update_proxy_driver route URL
//          writes how a connection to URL is made (UpdateTest::describe)
//        update_proxy_driver get URL CA_FILE TIMEOUT_MS [FILE]
//          one GET of URL into memory (or into FILE, which must not exist),
//          with the test CA and that transfer timeout; writes "status N"
//          and the body on the lines after it, or "error" and the reason
//          ("error credentials" when the proxy refused the credentials, or
//          asked for them when none were given: HttpClient::
//          proxyRefusedCredentials)
//
// The proxy variables are read by Qt's proxy lookup on a thread of its own:
// a test that changed them while that thread lives would race with it. Set
// for the process before it starts, they never change while it runs.
#include "TestServer.h"

#include "update/HttpClient.h"
#include "update/HttpProxy.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == u"route") {
        std::fputs(qPrintable(UpdateTest::describe(HttpProxy::forAddress(QUrl(args[2])))), stdout);
        return 0;
    }
    if ((args.size() != 5 && args.size() != 6) || args[1] != u"get") {
        std::fprintf(stderr, "usage: update_proxy_driver route URL | get URL CA_FILE TIMEOUT_MS [FILE]\n");
        return 2;
    }
    const QUrl address(args[2]);
    HttpClient client(ServerSettings{address, address, args[3]});
    client.setTransferTimeout(std::chrono::milliseconds(args[4].toInt()));
    const auto answered = [](int status, const QByteArray& body) {
        std::printf("status %d\n", status);
        std::fwrite(body.constData(), 1, size_t(body.size()), stdout);
        QCoreApplication::quit();
    };
    QObject::connect(&client, &HttpClient::pageReceived, [&](const QUrl&, int status, const QByteArray& body) {
        answered(status, body);
    });
    QObject::connect(&client, &HttpClient::fileReceived,
                     [&](const QUrl&, int status, const QString&) { answered(status, {}); });
    QObject::connect(&client, &HttpClient::error, [&](const QString& reason) {
        std::printf("%s\n%s", client.proxyRefusedCredentials() ? "error credentials" : "error", qPrintable(reason));
        QCoreApplication::quit();
    });
    if (args.size() == 6)
        client.get(address, args[5]);
    else
        client.get(address);
    return application.exec();
}
