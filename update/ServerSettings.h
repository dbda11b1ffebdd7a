// ServerSettings: the web host, the download host and the certificate authorities the installer trusts.
#ifndef UPDATE_SERVERSETTINGS_H
#define UPDATE_SERVERSETTINGS_H

#include <QString>
#include <QUrl>

// Both servers are reached over HTTPS only. The build decides them (the CMake
// cache variables QMD_WEB_HOST, QMD_DOWNLOAD_HOST and QMD_EXTRA_CA_FILE,
// read in ServerSettings.cpp and nowhere else); nothing at run time changes
// them. Tests make their own, pointing at their server.
struct ServerSettings {
    // "https://" and the host (with its port, when not 443), and optionally a
    // path that every address begins with; no "/" at the end.
    QUrl webHost;      // the installer's version text
    QUrl downloadHost; // the manifest and the library files
    // A PEM file of certificate authorities trusted beside the system's;
    // empty: the system's alone.
    QString extraCaFile;

    // The settings this build was made with.
    static ServerSettings build();

    // The address of an already encoded absolute path ("/manifest.xml.zip")
    // on the host.
    static QUrl address(const QUrl& host, QStringView encodedPath);
};

#endif // UPDATE_SERVERSETTINGS_H
