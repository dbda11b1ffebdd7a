// ServerSettings: the web host, the download host and the certificate authorities the installer trusts.
#include "update/ServerSettings.h"

// The one home of the build's server settings (update/CMakeLists.txt passes
// them to this file only).
#ifndef QMD_WEB_HOST
#error "QMD_WEB_HOST is set by update/CMakeLists.txt"
#endif

namespace {

QUrl httpsHost(const char* host)
{
    return QUrl(QStringLiteral("https://") + QString::fromUtf8(host), QUrl::StrictMode);
}

} // namespace

ServerSettings ServerSettings::build()
{
    return {httpsHost(QMD_WEB_HOST), httpsHost(QMD_DOWNLOAD_HOST), QString::fromUtf8(QMD_EXTRA_CA_FILE)};
}

QUrl ServerSettings::address(const QUrl& host, QStringView encodedPath)
{
    QByteArray base = host.toEncoded(QUrl::FullyEncoded);
    while (base.endsWith('/'))
        base.chop(1);
    return QUrl::fromEncoded(base + encodedPath.toUtf8(), QUrl::StrictMode);
}
